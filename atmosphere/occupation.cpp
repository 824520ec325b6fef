// Occupation probabilities after the charged-perturber formula: each factor
// reduces a level's LTE population and marks how far the level is dissolved.

#include "atmosphere/occupation.hpp"

#include <cmath>
#include <string>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"

namespace korvane {

// Every constant of the formula is a 32-bit value widened to 64 bits.
double wn(double XN, double A, int ID, double Z) {
  const double NE = modelp.ELEC(ID);
  // The two branches meet at n = 3, where 16/3 * 3 / 4^2 = 1; n = 4 gives about 0.853.
  const double K = XN <= 3.009999990463257 ? 1.0 : 5.333333492279053 * XN / (1 + XN) / (1 + XN);
  const double XN2 = XN * XN;
  // Falls as ne^(-2/3) and n^-4, so dense gas and high levels give small values. NE must be
  // positive, since its logarithm is taken.
  const double BETA =
      K * (Z * 858999968759808.0 * Z * Z) / (XN2 * XN2) * std::exp(-0.6666666865348816 * std::log(NE));
  const double X = std::exp(3.1500000953674316 * std::log(1 + A));
  const double C1 = 0.14020000398159027 * (X + 4 * (Z - 1) * A * A * A);
  const double C2 = 0.12849999964237213 * X;
  const double F = C1 * BETA * BETA * BETA / (1 + C2 * BETA * std::sqrt(BETA));
  // Maps F onto 0..1: for small BETA, F goes as BETA^3 and the level dissolves; for large BETA it
  // grows as BETA^1.5 and the result nears 1.
  return F / (1 + F);
}

// Needs ELEC and TEMP of the depth already set. The two tables are filled first because the level
// loop copies from them.
void wnstor(int ID) {
  const double NE = modelp.ELEC(ID);
  const double T = modelp.TEMP(ID);
  const double A = std::exp(0.1666666716337204 * std::log(NE)) * 0.09000000357627869 / std::sqrt(T);
  for (int n = 1; n <= MQNUM; ++n) {
    modelp.OCCHYD(n, ID) = wn(n, A, ID, 1);
    modelp.OCCHE2(n, ID) = wn(n, A, ID, 2);
  }
  for (int I = 1; I <= basnum.NLEVEL; ++I) {
    modelp.OCCPRB(I, ID) = 1;
    // Such levels keep probability 1, and their NQUANT is not checked.
    if (levpar.IFWOP(I) <= 0) continue;
    const int N = levpar.NQUANT(I);
    const int Z = ionpar.IZ(levpar.IEL(I));
    // Only charges 1 and 2 index the tables by N; higher charges evaluate the formula directly.
    if ((Z == 1 || Z == 2) && (N < 1 || N > MQNUM)) {
      stop_run("wnstor: level " + std::to_string(I) + " (" + std::string(printp.LEVLAB(I).trimmed()) +
               ") has NQUANT = " + std::to_string(N) + ", outside 1.." + std::to_string(MQNUM) +
               " of the occupation-probability tables");
    }
    if (Z == 1) {
      modelp.OCCPRB(I, ID) = modelp.OCCHYD(N, ID);
    } else if (Z == 2) {
      modelp.OCCPRB(I, ID) = modelp.OCCHE2(N, ID);
    } else {
      modelp.OCCPRB(I, ID) = wn(N, A, ID, Z);
    }
  }
}

}  // namespace korvane
