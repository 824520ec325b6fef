// Dissolved edges and merged levels of the continuum opacity.
#include "continuum/dissolved_levels.hpp"

#include <cmath>
#include <string>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "continuum/records.hpp"
#include "control/records.hpp"

namespace korvane {

namespace {

// Field quantities of a depth: X = (1 + a)^3.15 and a^3, with
// a = 0.09 ne^(1/6) / sqrt(T).
struct FieldTerms {
  double X;
  double A3;
};

FieldTerms field_terms(int ID) {
  const double LNE = std::log(modelp.ELEC(ID));
  const double NES = std::exp(LNE * 0.16666666666666666);
  const double ACOR = double(0.09f) * NES / std::sqrt(modelp.TEMP(ID));
  return {std::exp(std::log(1 + ACOR) * double(3.15f)), ACOR * ACOR * ACOR};
}

// The constant DWCF of charge Z from the field terms.
double charge_factor(const FieldTerms& f, int Z) { return double(0.1402f) * (f.X + (Z - 1) * 4 * f.A3); }

}  // namespace

void dwnfr0(int ID) {
  dwnpar.DWNE23(ID) = std::exp(std::log(modelp.ELEC(ID)) * double(-0.6666667f));
  const FieldTerms f = field_terms(ID);
  dwnpar.DWCD(ID) = double(0.1285f) * f.X;
  for (int Z = 1; Z <= 2; ++Z) {
    dwnpar.DWZCUB(Z) = Z * Z * Z;
    dwnpar.DWCF(Z, ID) = charge_factor(f, Z);
  }
}

void dwnfr1(double FR, double FR0, int ID, int IZ, double& DW) {
  if (FR >= FR0) {
    DW = 1;
    return;
  }
  if (IZ < 1) {
    stop_run("dwnfr1: a dissolved edge needs an ion of positive charge, the level's ion has IZ = " +
             std::to_string(IZ));
  }
  // Effective quantum number of a level whose edge would lie at FR.
  const double XN = double(5.734152e7f) * IZ / std::sqrt(FR0 - FR);
  const double K = XN <= double(3.01f) ? 1.0 : XN * double(5.333333f) / ((1 + XN) * (1 + XN));
  // The record holds charges 1 and 2; higher charges get the same formula here.
  double ZCUB = 0;
  double CF = 0;
  if (IZ <= 2) {
    ZCUB = dwnpar.DWZCUB(IZ);
    CF = dwnpar.DWCF(IZ, ID);
  } else {
    ZCUB = double(IZ) * IZ * IZ;
    CF = charge_factor(field_terms(ID), IZ);
  }
  const double XN2 = XN * XN;
  const double BETA = auxhyd.BERGFC * (dwnpar.DWNE23(ID) * K * (ZCUB * 8.59e14) / (XN2 * XN2));
  const double B3 = BETA * BETA * BETA;
  const double F = B3 * CF / (1 + dwnpar.DWCD(ID) * std::sqrt(B3));
  DW = 1 - F / (1 + F);
}

double sgmerg(int II, int ID, double FR) {
  const int K = mrgpar.IMER(II);
  if (K < 1 || K > MMERG || II < 2) {
    stop_run("sgmerg: level " + std::to_string(II) +
             " is flagged as merged but has no merged-level number or no level before it");
  }
  const int IZ = ionpar.IZ(levpar.IEL(II));
  const double CH = IZ * IZ;
  levpar.G(II) = mrgpar.GMER(K, ID);
  const double EX = CH * double(157802.78f) / modelp.TEMP(ID);
  // The merged level covers the quantum numbers above that of the level before it.
  const int N0 = levpar.NQUANT(II - 1) + 1;
  if (N0 < 1) {
    stop_run("sgmerg: the level before merged level " + std::to_string(II) +
             " has a negative principal quantum number");
  }
  double SUM = 0;
  for (int n = N0; n <= MQNUM; ++n) {
    const double XN2 = double(n) * n;
    if (FR >= CH * double(3.28805e15f) / XN2) SUM += modelp.OCCHYD(n, ID) * std::exp(EX / XN2) / (XN2 * n);
  }
  // Nothing open at FR: 0, also for a merged weight of 0.
  if (SUM == 0) return 0;
  return CH * CH * 5.63e29 / (levpar.G(II) * (FR * FR * FR)) * SUM;
}

}  // namespace korvane
