// Additional continuum sources switched by keywords, with their LTE emission.
#include "continuum/additional_sources.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "atmosphere/records.hpp"
#include "common/memo.hpp"
#include "common/records.hpp"
#include "continuum/cia.hpp"
#include "continuum/negative_hydrogen.hpp"
#include "continuum/photodissociation.hpp"
#include "control/records.hpp"

namespace korvane {

namespace {

constexpr double kLightAng = double(2.997925e18f);  // c in Angstrom/s at 32-bit precision

// Rayleigh cross-sections (cm^2) per atom or molecule; above its limit
// frequency each law keeps the value it has there.
double rayleigh_h1(double FR) {
  const double WL = kLightAng / std::min(FR, double(2.463e15f));
  const double X = 1 / (WL * WL);
  return X * X * (double(5.799e-13f) + X * (double(1.422e-6f) + double(2.784f) * X));
}

double rayleigh_he1(double FR) {
  const double WL = kLightAng / std::min(FR, double(5.15e15f));
  const double Y = WL * WL;
  const double C = 1 + (double(2.44e5f) + double(5.94e10f) / (Y - double(2.9e5f))) / Y;
  return double(5.484e-14f) / Y / Y * (C * C);
}

double rayleigh_h2(double FR) {
  const double WL = kLightAng / std::min(FR, double(2.922e15f));
  const double Y = WL * WL;
  const double Z = 1 / (Y * Y);
  return Z * (double(8.14e-13f) + double(1.28e-6f) / Y + double(1.61f) * Z);
}

// H2+ absorption per H I ground-state atom and proton (cm^5), 0 where the fit's exponent is below -150.
double h2plus(double FR, double T) {
  const double x = double(1e-15f) * FR;
  const double E =
      double(1.602e-12f) *
      (x * (x * (x * (x * (double(0.1224f) - double(0.01351f) * x) - double(0.423f)) + double(1.028f)) -
            double(2.409f)) -
       double(0.007342f));
  const double S1 = E / 1.38054e-16;
  const double u = std::log(FR);
  const double S2 =
      u * (u * (u * (double(0.39207f) - double(0.0031672f) * u) - double(18.2496f)) + double(377.97f)) -
      double(3023.3f);
  const double q = S2 - S1 / T;
  return q > -150 ? std::exp(q) : 0;
}

// He- free-free absorption per He I atom and electron (cm^5) before
// stimulated emission; its coefficients of the frequency are worked out
// once per frequency.
double heminus_ff(double FR, double T) {
  static Memo<1, std::array<double, 3>, 512> by_frequency;
  const auto& [A, B, C] = by_frequency.get({FR}, [FR](std::array<double, 3>& k) {
    const double nu = FR;
    k[0] = 3.397e-46 + (7.039e-15 / nu - 5.216e-31) / nu;
    k[1] = (1.067e-26 + 8.135e-11 / nu) / nu - 4.116e-42;
    k[2] = 5.081e-37 + (-8.724e-23 - 5.659e-8 / nu) / nu;
  });
  return A * T + B + C / T;
}

// The LTE H- population per H I ground-state atom and electron (Saha), a
// quantity of the temperature alone, worked out once per temperature.
double hminus_saha(double T) {
  static Memo<1, double, 4> by_temperature;
  return by_temperature.get({T}, [T](double& v) {
    const double T32 = 1 / T / std::sqrt(T);
    v = T32 * double(1.0353e-16f) * std::exp(double(8762.9f) / T);
  });
}

}  // namespace

void opadd(int /*IMODE*/, int ID, double FR, double& ABAD, double& EMAD, double& SCAD) {
  ABAD = EMAD = SCAD = 0;
  double AB0 = 0;  // sources still to take the stimulated-emission factor
  double AB1 = 0;  // sources that include it
  const double T = modelp.TEMP(ID);
  const double ANE = modelp.ELEC(ID);
  const double HKT = 4.79928144e-11 / T;
  const double ANH = modelp.DENS(ID) / (inppar.YTOT(ID) * inppar.WMM(ID));  // hydrogen nuclei in all forms
  const double ANHE = modelp.POPNU(ID, 1, 2);                               // N/U of He I
  const Opcpar& sw = opcpar;
  const bool molecules = molflg.IFMOL > 0;
  const bool cool = molecules && T < molflg.TMOLIM;

  if (auxind.IATH > 0) {
    auxind.N0H = ionpar.NFIRST(auxind.IELH);
    auxind.NKH = atopar.NKA(auxind.IATH);
    const double N1 = modelp.LEVPOP(auxind.N0H, ID);  // H I ground level
    const double NP = modelp.LEVPOP(auxind.NKH, ID);  // protons
    // Mended: scattering on neutral hydrogen only, not on all hydrogen
    // nuclei: the law is that of the H I ground state, and protons do not
    // Rayleigh-scatter (near Lyman alpha the law is twice Thomson's).
    if (sw.IRSCT != 0) SCAD = rayleigh_h1(FR) * N1;
    if (sw.IOPHMI != 0) {
      // LTE H- density from the H I ground level.
      const double SB = sbfhmi(FR) * (hminus_saha(T) * N1 * ANE);
      const double SF = sffhmi(N1, FR, T) * ANE;
      AB0 = SF + SB;
    }
    if (sw.IRSCHE != 0) SCAD += rayleigh_he1(FR) * ANHE;
    if (sw.IRSCH2 != 0 && molecules) SCAD += rayleigh_h2(FR) * molpar.AH2MOL(ID);
    if (sw.IOPH2P > 0 && cool && FR < double(3.28e15f)) AB0 += h2plus(FR, T) * N1 * NP;
  }

  if (sw.IOPHEM > 0) AB0 += heminus_ff(FR, T) * ANHE * ANE;

  if (cool) {
    const double AH2 = molpar.AH2MOL(ID);
    double OP = 0;
    if (sw.IOPH2M != 0) {
      h2minus(T, AH2, ANE, FR, OP);
      AB1 += OP;
    }
    if (sw.IOPCH > 0) AB0 += molpar.ACHMOL(ID) * sbfch(FR, T);
    if (sw.IOPOH > 0) AB0 += molpar.AOHMOL(ID) * sbfoh(FR, T);
    if (sw.IOH2H2 > 0) {
      cia_h2h2(T, AH2, FR, OP);
      AB1 += OP;
    }
    if (sw.IOH2HE > 0) {
      cia_h2he(T, AH2, ANHE, FR, OP);
      AB1 += OP;
    }
    if (sw.IOH2H1 > 0) {
      cia_h2h(T, AH2, ANH, FR, OP);
      AB1 += OP;
    }
    if (sw.IOHHE > 0) {
      cia_hhe(T, ANH, ANHE, FR, OP);
      AB1 += OP;
    }
  }

  const double X = std::exp(-HKT * FR);
  const double X1 = 1 - X;
  const double F15 = double(1e-15f) * FR;
  ABAD = AB0 * X1 + AB1;
  EMAD = 0.014743 * (F15 * F15 * F15) * X * (AB0 + AB1 / X1);
}

}  // namespace korvane
