#!/usr/bin/env python3
"""Writes the model atmosphere of the example: a grey atmosphere of hydrogen
and helium in hydrostatic equilibrium, in the Kurucz model layout that
korvane reads with model input key 0.

Temperature: the grey (Hopf) law T^4 = 3/4 Teff^4 (tau + q(tau)) on a
Rosseland optical-depth scale.  Pressure: dP/dtau = g / kappa_R, with the
Rosseland mean of hydrogen bound-free (levels n = 1..8, as in the example's
model atom) and free-free absorption, the bound-free edges of the He I and
He II ground states, helium free-free and electron scattering, in LTE with
Saha ionisation of H and He.  Radiation pressure is left out (it is below
one per cent of gravity here).  The model is not in radiative equilibrium
with a non-grey opacity: it is a plausible input, not a converged model.

Usage: make_model.py [output [logg]]   (defaults: hot_star/fort.8 next to this
file, log g = 4; tests/fixtures/hot_star_logg3/fort.8 is the same model with
log g = 3)
"""

import math
import os
import sys

TEFF = 15000.0
LOGG = 4.0
YHE = 10 ** (10.93 - 12)  # He/H by number, the built-in default of the program
NDEPTH = 71  # the reader drops the first depth: 70 remain
LOGTAU = (-6.0, 1.5)

K = 1.38054e-16  # Boltzmann constant, erg/K
H = 6.6256e-27  # Planck constant, erg s
AMU = 1.67333e-24  # mass unit of the program, g
EV = 1.6021e-12  # erg
MASS_H, MASS_HE = 1.008, 4.003
CHI_H, CHI_HE1, CHI_HE2 = 13.595 * EV, 24.58 * EV, 54.4 * EV
SAHA = 2.4147e15  # (2 pi m_e k / h^2)^(3/2), cm^-3 K^-3/2
RYD = 3.28805e15  # hydrogen Rydberg frequency, Hz
SIGMA_E = 6.6516e-25  # Thomson cross-section, cm^2
NLEV_H = 8

# Rosseland weights on x = h nu / k T: x^4 e^x / (e^x - 1)^2 dx, trapezoid rule.
_X = [0.01 * (4000.0 ** (i / 399.0)) for i in range(400)]
_W = []
for i, x in enumerate(_X):
    lo = _X[i - 1] if i > 0 else x
    hi = _X[i + 1] if i < len(_X) - 1 else x
    _W.append(0.5 * (hi - lo) * x ** 4 * math.exp(-x) / (1.0 - math.exp(-x)) ** 2)
_WSUM = sum(_W)


def hopf_temperature(tau):
    q = 0.7104 - 0.1331 * math.exp(-3.4488 * tau)
    return TEFF * (0.75 * (tau + q)) ** 0.25


def h_partition(t):
    return sum(2.0 * n * n * math.exp(-CHI_H * (1.0 - 1.0 / n ** 2) / (K * t)) for n in range(1, NLEV_H + 1))


def ionisation(t, ne):
    """Fractions of H I, H II and of He I, He II, He III at T and ne."""
    f = SAHA * t ** 1.5 / ne
    r_h = 2.0 * (1.0 / h_partition(t)) * f * math.exp(-CHI_H / (K * t))
    r_he1 = 2.0 * (2.0 / 1.0) * f * math.exp(-CHI_HE1 / (K * t))
    r_he2 = 2.0 * (1.0 / 2.0) * f * math.exp(-CHI_HE2 / (K * t))
    h1 = 1.0 / (1.0 + r_h)
    he1 = 1.0 / (1.0 + r_he1 + r_he1 * r_he2)
    return h1, 1.0 - h1, he1, he1 * r_he1, he1 * r_he1 * r_he2


def electron_density(p, t):
    """Electron density that conserves charge at gas pressure p and T (bisection in log ne)."""
    ntot = p / (K * t)
    lo, hi = math.log(ntot * 1e-12), math.log(ntot * 0.999)
    for _ in range(100):
        ne = math.exp(0.5 * (lo + hi))
        nh = (ntot - ne) / (1.0 + YHE)
        _, h2, _, he2, he3 = ionisation(t, ne)
        if ne > nh * (h2 + YHE * (he2 + 2.0 * he3)):
            hi = math.log(ne)
        else:
            lo = math.log(ne)
    ne = math.exp(0.5 * (lo + hi))
    return ne, (ntot - ne) / (1.0 + YHE)


def rosseland(p, t):
    """Electron density, mass density and the Rosseland mean opacity per gram."""
    ne, nh = electron_density(p, t)
    h1, h2, he1, he2, he3 = ionisation(t, ne)
    rho = nh * (MASS_H + YHE * MASS_HE) * AMU
    u = h_partition(t)
    pops = [nh * h1 * 2.0 * n * n * math.exp(-CHI_H * (1.0 - 1.0 / n ** 2) / (K * t)) / u
            for n in range(1, NLEV_H + 1)]
    nhe1, nhe2 = nh * YHE * he1, nh * YHE * he2
    ions = nh * (h2 + YHE * (he2 + 4.0 * he3))  # sum of Z^2 n_ion for free-free
    scatter = SIGMA_E * ne
    inv = 0.0
    for x, w in zip(_X, _W):
        nu = x * K * t / H
        stim = 1.0 - math.exp(-x)
        nu3 = nu ** 3
        kappa = 3.69e8 / (nu3 * math.sqrt(t)) * ne * ions
        for n, pop in enumerate(pops, start=1):
            if nu >= RYD / (n * n):
                kappa += pop * 2.815e29 / (n ** 5 * nu3)
        if nu >= CHI_HE1 / H:
            kappa += nhe1 * 7.4e-18 * (CHI_HE1 / (H * nu)) ** 2
        if nu >= 4.0 * RYD:
            kappa += nhe2 * 2.815e29 * 16.0 / nu3
        inv += w / (kappa * stim + scatter)
    return ne, rho, _WSUM / inv / rho


def build():
    g = 10.0 ** LOGG
    ltau = [LOGTAU[0] + (LOGTAU[1] - LOGTAU[0]) * i / (NDEPTH - 1) for i in range(NDEPTH)]

    def rhs(lt, lp):
        """d ln P / d ln tau = tau g / (kappa_R P)."""
        tau = 10.0 ** lt
        p = math.exp(lp)
        return tau * g / (rosseland(p, hopf_temperature(tau))[2] * p) * math.log(10.0)

    # Top: P = tau g / kappa_R with the opacity of that pressure.
    tau0 = 10.0 ** ltau[0]
    p = 1.0
    for _ in range(50):
        p = tau0 * g / rosseland(p, hopf_temperature(tau0))[2]
    lp = math.log(p)
    depths = []
    for i, lt in enumerate(ltau):
        if i > 0:
            steps = 4
            dl = (lt - ltau[i - 1]) / steps
            x = ltau[i - 1]
            for _ in range(steps):
                k1 = rhs(x, lp)
                k2 = rhs(x + 0.5 * dl, lp + 0.5 * dl * k1)
                k3 = rhs(x + 0.5 * dl, lp + 0.5 * dl * k2)
                k4 = rhs(x + dl, lp + dl * k3)
                lp += dl * (k1 + 2 * k2 + 2 * k3 + k4) / 6.0
                x += dl
        t = hopf_temperature(10.0 ** lt)
        p = math.exp(lp)
        ne, rho, kappa = rosseland(p, t)
        depths.append((p / g, t, p, ne, kappa))
    return depths


def write(path, depths):
    header = [
        "TEFF%8s GRAVITY %8.5f LTE" % ("%.0f." % TEFF, LOGG),
        "TITLE GREY H-HE ATMOSPHERE IN HYDROSTATIC EQUILIBRIUM (examples/make_model.py)",
        " OPACITY: H BF N=1-8 AND FF, HE I AND HE II GROUND BF, HE FF, ELECTRON SCATTERING",
        " TEMPERATURE: GREY HOPF LAW ON THE ROSSELAND SCALE, LOG TAU %.1f TO %.1f" % LOGTAU,
        " CONVECTION OFF",
        " ABUNDANCE HE/H = %.5f BY NUMBER, NO METALS" % YHE,
    ]
    header += [" (RESERVED)"] * (22 - len(header))
    lines = header + ["READ DECK6%3d RHOX,T,P,XNE,ABROSS" % len(depths)]
    for m, t, p, ne, kappa in depths:
        lines.append("%15.8E %9.1f %13.6E %13.6E %10.3E" % (m, t, p, ne, kappa))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    global LOGG
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "hot_star", "fort.8")
    if len(sys.argv) > 2:
        LOGG = float(sys.argv[2])
    write(out, build())


if __name__ == "__main__":
    main()
