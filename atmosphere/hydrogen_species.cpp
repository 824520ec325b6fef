// Coefficients of the hydrogen species and the closed-form hydrogen balance
// at a fixed electron density, shared by the electron-density iteration and
// the grid-point state.
#include <cmath>

#include "atmosphere/electron_density.hpp"

namespace korvane {

HydrogenCoefficients hydrogen_coefficients(double T) {
  // Powers of ten go through the 32-bit value of ln 10.
  constexpr double LN10 = 2.3025851249694824;
  const double THET = 5040.4 / T;
  const double TK = 1.38054e-16 * T;
  HydrogenCoefficients H;
  H.QM = 1.0353e-16 / T / std::sqrt(T) * std::exp(8762.900390625 / T);
  H.QH0 = std::exp((15.382869720458984 + 1.5 * std::log10(T) - 13.595000267028809 * THET) * LN10);
  if (T <= 16000) {
    H.QP = TK *
           std::exp((THET * (2.794276714324951 + (0.07919680327177048 - 0.024790743365883827 * THET) * THET) -
                     11.206997871398926) *
                    LN10);
    H.Q2 =
        TK *
        std::exp((THET * (4.925164222717285 + (0.0032687659841030836 * THET - 0.05619127303361893) * THET) -
                  12.5335054397583) *
                 LN10);
  }
  return H;
}

bool closed_form_start(const HydrogenCoefficients& H, double T, double Q, double ANE, double G2, double A,
                       double D, double& F1, double& FE) {
  if (T > 16000) {
    F1 = 1 / A;
    FE = Q + D / A;
    return true;
  }
  const double E = H.QP * G2 / H.Q2;
  const double B = 2 * (1 + E);
  const double GG = H.Q2 * ANE;
  const double C1 = B * (GG * B + D * A) - E * A * A;
  const double C2 = A * (2 * E + B * Q) - D * B;
  const double C3 = -E - B * Q;
  const double DISC = C2 * C2 - 4 * C1 * C3;
  if (DISC < 0) return false;
  F1 = 0.5 * (std::sqrt(DISC) - C2) / C1;
  FE = Q + F1 * D + E * (1 - A * F1) / B;
  return true;
}

}  // namespace korvane
