// Dissolved edges (per-depth constants, dissolved fraction) and merged levels.
#include "continuum/dissolved_levels.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "common/stop.hpp"
#include "continuum_fixture.hpp"

namespace korvane {
namespace {

using test::kRyd;

// The dissolved fraction written out from its physics: the occupation
// probability of a hydrogen-like level of charge Z at the effective quantum
// number of frequency FR, with the field constants of the depth.
double dissolved_fraction(double FR, double FR0, double ne, double T, int Z, double bergfc) {
  const double XN = double(5.734152e7f) * Z / std::sqrt(FR0 - FR);
  const double K = XN <= 3.01 ? 1.0 : XN * double(5.333333f) / ((1 + XN) * (1 + XN));
  const double a = double(0.09f) * std::pow(ne, 1.0 / 6) / std::sqrt(T);
  const double X = std::pow(1 + a, double(3.15f));
  const double CF = double(0.1402f) * (X + 4.0 * (Z - 1) * a * a * a);
  const double CD = double(0.1285f) * X;
  const double beta = bergfc * std::pow(ne, double(-0.6666667f)) * K * Z * Z * Z * 8.59e14 / std::pow(XN, 4);
  const double F = std::pow(beta, 3) * CF / (1 + CD * std::pow(beta, 1.5));
  return 1 - F / (1 + F);
}

class DissolvedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::reset_continuum();
    modelp.ELEC(3) = 1e15;
    modelp.TEMP(3) = 12000;
    dwnfr0(3);
  }
};

TEST_F(DissolvedTest, DepthConstants) {
  const double ne = 1e15, T = 12000;
  const double a = double(0.09f) * std::pow(ne, 1.0 / 6) / std::sqrt(T);
  const double X = std::pow(1 + a, double(3.15f));
  EXPECT_NEAR(dwnpar.DWNE23(3) / std::pow(ne, -2.0 / 3), 1, 1e-6);
  EXPECT_NEAR(dwnpar.DWCD(3), double(0.1285f) * X, 1e-14);
  EXPECT_EQ(dwnpar.DWZCUB(1), 1);
  EXPECT_EQ(dwnpar.DWZCUB(2), 8);
  // For Z = 1 the a^3 term vanishes; for Z = 2 it adds 4 a^3.
  EXPECT_NEAR(dwnpar.DWCF(1, 3), double(0.1402f) * X, 1e-14);
  EXPECT_NEAR(dwnpar.DWCF(2, 3), double(0.1402f) * (X + 4 * a * a * a), 1e-14);
}

TEST_F(DissolvedTest, FractionAtAndBelowTheEdge) {
  const double FR0 = kRyd / 4;  // n = 2 of hydrogen
  double DW = -1;
  dwnfr1(FR0, FR0, 3, 1, DW);
  EXPECT_EQ(DW, 1);
  dwnfr1(2 * FR0, FR0, 3, 1, DW);
  EXPECT_EQ(DW, 1);
  // Just below the edge the level is as good as dissolved; far below not at all.
  dwnfr1(FR0 * (1 - 1e-9), FR0, 3, 1, DW);
  EXPECT_GT(DW, 0.999);
  dwnfr1(0.3 * FR0, FR0, 3, 1, DW);
  EXPECT_LT(DW, 1e-4);
  // Monotonic in between.
  double prev = 1;
  for (double f = 0.999; f > 0.5; f -= 0.01) {
    dwnfr1(f * FR0, FR0, 3, 1, DW);
    EXPECT_LE(DW, prev);
    EXPECT_GE(DW, 0);
    prev = DW;
  }
}

TEST_F(DissolvedTest, FractionFollowsTheOccupationFormulaForEveryCharge) {
  // Charges 1 and 2 take their constants from the record; 3 and more the
  // same formula at the depth (their constants are not in the record).
  for (int Z : {1, 2, 3, 5}) {
    const double FR0 = kRyd * Z * Z / 9;
    // Effective quantum numbers on both sides of the K = 1 threshold (3.01).
    for (double XN : {2.5, 3.0, 4.0, 8.0, 15.0}) {
      const double FR = FR0 - std::pow(double(5.734152e7f) * Z / XN, 2);
      if (FR <= 0) continue;
      double DW = -1;
      dwnfr1(FR, FR0, 3, Z, DW);
      EXPECT_NEAR(DW, dissolved_fraction(FR, FR0, 1e15, 12000, Z, 1), 1e-9) << "Z " << Z << " n* " << XN;
    }
  }
}

TEST_F(DissolvedTest, ZeroFieldFactorKeepsTheFullCrossSection) {
  auxhyd.BERGFC = 0;
  double DW = -1;
  dwnfr1(0.2 * kRyd, kRyd, 3, 1, DW);
  EXPECT_EQ(DW, 1);
}

// The opacity leaves out the fraction of a level without a cross-section
// at a point when the depth's constants (BERGFC DWNE23 Z^3, DWCF, DWCD each
// at most 1e60) keep it finite for charges 1 and 2 and edges up to 1e17 Hz:
// the fraction is finite over the whole of that range, at the bounds too,
// and not beyond them.
TEST_F(DissolvedTest, FractionIsFiniteWithinTheBoundsOfItsConstants) {
  struct Constants {
    double bergfc, ne23, cf, cd;
  };
  for (const Constants c : {Constants{1, 1e-10, 0.14, 0.13}, Constants{1e30, 1e30 / 8, 1e60, 1e60},
                            Constants{1e60 / 8, 1, 1e60, 0}, Constants{1, 1e60 / 8, 0, 1e60}}) {
    auxhyd.BERGFC = c.bergfc;
    dwnpar.DWNE23(3) = c.ne23;
    dwnpar.DWCD(3) = c.cd;
    for (int Z = 1; Z <= 2; ++Z) dwnpar.DWCF(Z, 3) = c.cf;
    for (const double FR0 : {1e3, 1e10, kRyd, 1e17}) {
      for (const int Z : {1, 2}) {
        for (double x = 1e-300; x < 1; x *= 7.3) {
          for (const double FR : {FR0 * x, FR0 * (1 - x), std::nextafter(FR0, 0.0)}) {
            if (!(FR > 0 && FR < FR0)) continue;
            double DW = -1;
            dwnfr1(FR, FR0, 3, Z, DW);
            ASSERT_TRUE(std::isfinite(DW)) << c.bergfc << " " << FR0 << " " << Z << " " << FR;
          }
        }
      }
    }
  }
  // Beyond them BETA^3 overflows and the fraction is not a number.
  auxhyd.BERGFC = 1e200;
  double DW = 0;
  dwnfr1(0.5 * kRyd, kRyd, 3, 1, DW);
  EXPECT_TRUE(std::isnan(DW)) << DW;
}

TEST_F(DissolvedTest, NegativeIonIsRefused) {
  double DW = -1;
  EXPECT_THROW(dwnfr1(1e14, 2e14, 3, 0, DW), Stop);
}

// Merged level 4 of a hydrogen-like ion of charge IZ, after a level with n = 3.
class MergedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::reset_continuum();
    levpar.NQUANT(3) = 3;
    levpar.IEL(4) = 2;
    levpar.IFWOP(4) = -1;
    mrgpar.IMER(4) = 1;
    mrgpar.GMER(1, 5) = 42.5;
    modelp.TEMP(5) = 9000;
    for (int n = 1; n <= MQNUM; ++n) modelp.OCCHYD(n, 5) = 1 / (1 + 1e-4 * std::pow(n, 4));
  }
  // The merged cross-section written out level by level.
  static double by_levels(int IZ, double FR, double T, double g) {
    const double CH = IZ * IZ;
    double s = 0;
    for (int n = 4; n <= 80; ++n) {
      if (FR < CH * double(3.28805e15f) / (n * n)) continue;
      const double sigma_n = 2.815e29 * CH * CH / (std::pow(n, 5) * FR * FR * FR);
      s += sigma_n * 2 * n * n * std::exp(CH * double(157802.78f) / T / (n * n)) * modelp.OCCHYD(n, 5);
    }
    return s / g;
  }
};

TEST_F(MergedTest, SumOverTheLevelsItStandsFor) {
  for (int IZ : {1, 2}) {
    ionpar.IZ(2) = IZ;
    for (double f : {0.02, 0.05, 0.07, 0.2}) {
      const double FR = f * kRyd * IZ * IZ;
      levpar.G(4) = 0;
      const double s = sgmerg(4, 5, FR);
      EXPECT_EQ(levpar.G(4), 42.5);  // the weight of the depth
      EXPECT_NEAR(s / by_levels(IZ, FR, 9000, 42.5), 1, 1e-12) << IZ << " " << f;
    }
  }
}

// The one test of sgmerg that restates its formula: the order of its
// operations is kept so that spectra computed before are reproduced to the
// last digit.  The sum over the levels above checks what it computes.
TEST_F(MergedTest, InTheOrderOfItsFormula) {
  // CH^2 x 5.63e29 / (G x FR^3) x SUM with SUM formed as the routine's own
  // loop: a change in the order of the operations shows in the last bits.
  ionpar.IZ(2) = 2;
  for (int k = 0; k < 30; ++k) {
    const double FR = (0.05 + 0.031 * k) * kRyd * 4;
    const double EX = 4 * double(157802.78f) / 9000;
    double SUM = 0;
    for (int n = 4; n <= 80; ++n) {
      const double n2 = double(n) * n;
      if (FR >= 4 * double(3.28805e15f) / n2) SUM += modelp.OCCHYD(n, 5) * std::exp(EX / n2) / (n2 * n);
    }
    EXPECT_EQ(sgmerg(4, 5, FR), 4.0 * 4.0 * 5.63e29 / (42.5 * (FR * FR * FR)) * SUM) << FR;
  }
}

TEST_F(MergedTest, NothingBelowTheLastEdge) {
  ionpar.IZ(2) = 1;
  EXPECT_EQ(sgmerg(4, 5, 0.99 * kRyd / (80 * 80)), 0);
  EXPECT_GT(sgmerg(4, 5, 1.01 * kRyd / (80 * 80)), 0);
}

TEST_F(MergedTest, LevelWithoutMergedNumberIsRefused) {
  mrgpar.IMER(4) = 0;
  EXPECT_THROW(sgmerg(4, 5, 1e15), Stop);
}

}  // namespace
}  // namespace korvane
