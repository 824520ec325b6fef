// Electron density of one depth point from its temperature and total
// particle density, with the hydrogen species.
#pragma once

namespace korvane {

// Coefficients of the hydrogen species at one temperature: n(H-) = QM n(H) ne;
// QH0 the Saha factor of hydrogen without its partition functions;
// n(H2+) = QP n(H)^2 / ne and n(H2) = Q2 n(H)^2, both 0 above 16000 K.
struct HydrogenCoefficients {
  double QM = 0, QH0 = 0, QP = 0, Q2 = 0;
};
HydrogenCoefficients hydrogen_coefficients(double T);

// Neutral hydrogen atoms F1 and electrons FE per hydrogen nucleus in closed
// form at the electron density ANE, with Q the electrons per hydrogen
// nucleus of the other elements, G2 = n(H+)/n(H), A = 1 + G2 + n(H-)/n(H)
// and D = G2 - n(H-)/n(H). False when the quadratic has no real root.
bool closed_form_start(const HydrogenCoefficients& H, double T, double Q, double ANE, double G2, double A,
                       double D, double& F1, double& FE);

// Electron density ANE (cm^-3) at depth ID for temperature T (K) and total
// number density of free particles AN (cm^-3); fills hydato, hydmol and
// NERELA, and with hydrogen as reference atom the depth's WMM.
void eldens(int ID, double T, double AN, double& ANE);

}  // namespace korvane
