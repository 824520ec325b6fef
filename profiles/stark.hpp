// Atomic constants of hydrogenic lines and their approximate Stark profiles,
// in the reduced offset beta = delta lambda / (K_ij F0), F0 = 1.25e-9 ne^(2/3).
// The line being evaluated hands its Stark constant, Doppler width and
// frequency scale to the profiles through the work values of auxhyd.
#pragma once

#include <cmath>

#include "common/records.hpp"

namespace korvane {

// Line i -> j of hydrogen (IZZ other than 2) or He II (IZZ = 2): Stark constant
// XKIJ (Angstrom per unit field), centre wavelength WL0 (Angstrom; in air above
// AIRLIM), oscillator strengths of the shifted (FIJ) and unshifted (FIJ0) Stark
// components; for I >= 5 FIJ is the whole oscillator strength.
void stark0(int i, int j, int izz, double& xkij, double& wl0, double& fij, double& fij0);

// Junction DIV (in Doppler widths) between the Doppler core and the Stark wing
// of the line described by auxhyd.STDOP, and the parameter AD that selects the
// profile form in starka. DIV is left unchanged when STDOP < 5.821.
void divstr(double& ad, double& div);

// The root x of x^2 - 2.5 ln x = AD that joins the Doppler core
// of starka to its Stark wing, by at most STEPS Newton steps from the usual
// start value; a step that moves x by 1e-4 or less ends the iteration and
// the x before it is kept.
double junction(double ad, int steps);

// Holtsmark-type profile per unit beta with an optional Doppler core (AD > 1.26).
// FAC multiplies the Stark part: 2 for both wings, 1 when satellites are added.
inline double starka(double beta, double ad, double div, double fac) {
  const double stdop = auxhyd.STDOP;
  // 1.5 beta^-2.5, written with a square root: it is the bulk of every set.
  const auto wing = [beta, fac] { return fac * 1.5 / (beta * beta * std::sqrt(beta)); };
  if (ad > double(1.26f)) {
    const double xd = beta / stdop;
    if (xd <= div) return double(0.5641895f) * std::exp(-xd * xd) / stdop;
    return wing();
  }
  if (beta <= double(1.52f)) return fac * double(0.03983f);
  if (beta < double(8.325f)) {
    const double l = std::log(beta);
    return fac * double(0.03604741f) * std::exp(l * (double(0.4796232f) - double(0.5758228f) * l));
  }
  return wing();
}

// Profile per unit beta of an infrared line (lower level above 4) with impact
// and quasi-static parts. II and JJ are the squares of the quantum numbers.
double starkir(int ii, int jj, double t, double ane, double beta);

// Exponential integral E1(x), x > 0, by the rational approximations of
// Abramowitz and Stegun (5.1.53 for x <= 1, 5.1.56 above).
double expint(double x);

}  // namespace korvane
