// Photoionisation cross-sections by kind, Gaunt factors and table
// interpolation.
#include "continuum/cross_sections.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/records.hpp"
#include "common/stop.hpp"
#include "continuum/helium_photo.hpp"
#include "continuum/negative_hydrogen.hpp"
#include "continuum/special_fits.hpp"
#include "control/records.hpp"

namespace korvane {
namespace {

constexpr double kH = 6.625600372492502e-27;  // h as sigk holds it
constexpr double kC = 2.9979251057591583e18;  // c in Angstrom/s
constexpr double kNu1 = 3.28805e15;           // Lyman limit, Hz
constexpr double kVacuum = 9.999999843067494e17;
constexpr double kMb = double(1e-18f);  // the fits' megabarn

// Explicit ions: 1 H I (levels 1..8, hydrogen is atom 1), 2 He II, 3 He I
// (levels 9, 10) and 4 H- (level 11); level 12 is free for each test. Every
// level is hydrogenic of kind 1 until a test changes it; vacuum wavelengths.
class SigkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auxind = Auxind{};
    auxind.IATH = 1;
    auxind.IELH = 1;
    auxind.N0H = 1;
    auxind.IATHE = 2;
    auxind.IELHE1 = 3;
    auxind.IELHM = 4;
    inppar.AIRLIM = kVacuum;
    ionpar.IZ(1) = 1;
    ionpar.IZ(2) = 2;
    ionpar.IZ(3) = 1;
    ionpar.IZ(4) = 0;
    for (int i = 1; i <= 12; ++i) {
      set_level(i, kNu1 / (i * i), i, 1, 1, 1);
      dissol.DISFRQ(i) = 0;
      printp.LEVLAB(i) = "LEVEL";
    }
    set_level(9, 5.9451e15, 1, 2, 3, 1);   // He I ground level
    set_level(10, 1.1526e15, 2, 2, 3, 1);  // He I 2s 3S
    set_level(11, 1.8236e14, 1, 1, 4, 1);  // H-
  }

  static void set_level(int i, double edge, int n, int atom, int ion, int kind) {
    levpar.ENION(i) = kH * edge;
    levpar.NQUANT(i) = n;
    levpar.IAT(i) = atom;
    levpar.IEL(i) = ion;
    trapar.BFKIND(i) = kind;
    trapar.BFPAR1(i) = trapar.BFPAR2(i) = trapar.BFPAR3(i) = trapar.BFPAR4(i) = 0;
  }

  // The edge frequency exactly as sigk forms it (no air correction in vacuum runs).
  static double edge(int i) { return levpar.ENION(i) / kH; }
};

// The one test of sigk that restates a formula: the order of its operations
// is kept so that spectra computed before are reproduced to the last digit.
// Threshold values and scalings are checked independently below.
TEST_F(SigkTest, KindSevenInTheOrderOfItsFormula) {
  // gntk x 2.815e29 / FR^3 x Z^2 x Z^2 / n^5, left to right: the rounding of
  // another order differs in the last bits at some of these frequencies.
  set_level(12, kNu1 * 4 / 9, 3, 2, 2, 7);  // He II n = 3
  for (int k = 0; k < 40; ++k) {
    const double FR = edge(12) * (1 + 0.037 * k);
    const double expected = gntk(3, FR / 4) * 2.815e29 / (FR * FR * FR) * 4.0 * 4.0 / 243.0;
    EXPECT_EQ(sigk(FR, 12, 0), expected) << FR;
  }
}

TEST_F(SigkTest, HydrogenAtThresholdByKind) {
  struct Case {
    int level, kind;
    double expected, halfunit;  // cm^2, to three significant digits
  };
  const std::vector<Case> cases = {{1, 1, 6.31e-18, 5e-21},
                                   {1, 0, 7.92e-18, 5e-21},
                                   {1, 7, 6.26e-18, 5e-21},
                                   {2, 1, 1.39e-17, 5e-20},
                                   {3, 1, 2.16e-17, 5e-20}};
  for (const auto& c : cases) {
    trapar.BFKIND(c.level) = c.kind;
    EXPECT_NEAR(sigk(edge(c.level), c.level, 0), c.expected, c.halfunit)
        << "n = " << c.level << " kind " << c.kind;
  }
}

TEST_F(SigkTest, HydrogenicIonScalesFromHydrogen) {
  // A hydrogenic cross-section of charge Z at frequency nu is hydrogen's at
  // nu / Z^2 divided by Z^2: He II n = 3 against H n = 3, kinds 0, 1 and 7.
  set_level(12, kNu1 * 4 / 9, 3, 2, 2, 0);
  for (int kind : {0, 1, 7}) {
    trapar.BFKIND(12) = trapar.BFKIND(3) = kind;
    for (double x : {1.0, 1.3, 2.0, 5.0}) {
      const double FR = x * edge(12);
      EXPECT_NEAR(sigk(FR, 12, 0) / (sigk(FR / 4, 3, 0) / 4), 1, 1e-6) << "kind " << kind << ", x " << x;
    }
  }
}

TEST_F(SigkTest, KramersScalesAsNAtTheEdgeAndAsInverseCubeAbove) {
  trapar.BFKIND(1) = 0;
  trapar.BFKIND(5) = 0;
  const double s1 = sigk(edge(1), 1, 0);
  EXPECT_NEAR(sigk(edge(5), 5, 0) / s1, 5.0, 1e-12);
  EXPECT_NEAR(sigk(2 * edge(1), 1, 0) / s1, 1.0 / 8, 1e-14);
  EXPECT_NEAR(sigk(3.7 * edge(1), 1, 0) / s1, 1 / (3.7 * 3.7 * 3.7), 1e-14);
  // Z^4 / n^5 at fixed frequency: a He II level of n = 2 against hydrogen n = 1.
  set_level(12, 4 * kNu1 / 4, 2, 2, 2, 0);
  EXPECT_NEAR(sigk(2 * kNu1, 12, 0) / sigk(2 * kNu1, 1, 0), 16.0 / 32.0, 1e-14);
  // With Gaunt factors taken at nu / Z^2, the He II ground level at 4 nu(Lyman)
  // has 1/Z^2 of the hydrogen value at nu(Lyman).
  set_level(12, 4 * kNu1, 1, 2, 2, 1);
  trapar.BFKIND(1) = 1;
  EXPECT_NEAR(sigk(4 * kNu1, 12, 0) / sigk(kNu1, 1, 0), 0.25, 1e-14);
}

TEST_F(SigkTest, BelowTheEdgeZeroUnlessModeOne) {
  trapar.BFKIND(1) = 0;
  EXPECT_EQ(sigk(0.99 * edge(1), 1, 0), 0.0);
  EXPECT_GT(sigk(0.99 * edge(1), 1, 1), 0.0);
  levpar.ENION(1) = 0;
  EXPECT_EQ(sigk(2 * kNu1, 1, 1), 0.0);
}

TEST_F(SigkTest, KindOneRampsTheGauntFactorInBelowTheEdge) {
  const double fr0 = edge(2);
  const auto kramers = [](double fr) { return 2.815e29 / (fr * fr * fr) / 32; };
  const double g0 = gaunt(2, fr0);
  EXPECT_NEAR(sigk(0.975 * fr0, 2, 1) / kramers(0.975 * fr0), 1 + 0.5 * (g0 - 1), 1e-6);
  EXPECT_NEAR(sigk(0.94 * fr0, 2, 1) / kramers(0.94 * fr0), 1.0, 1e-14);
  EXPECT_NEAR(sigk(fr0, 2, 1) / kramers(fr0), g0, 1e-14);
}

TEST_F(SigkTest, BalmerEdgeMovesToItsAirWavelength) {
  // n = 2 of hydrogen: vacuum edge 3647.055 A, air edge 3646.016 A.
  EXPECT_NEAR(kC / edge(2), 3647.06, 0.005);
  const double between = kC / 3646.5;
  EXPECT_GT(sigk(between, 2, 0), 0.0);
  inppar.AIRLIM = 2000;
  EXPECT_EQ(sigk(between, 2, 0), 0.0);
  EXPECT_EQ(sigk(kC / 3646.03, 2, 0), 0.0);
  EXPECT_GT(sigk(kC / 3646.00, 2, 0), 0.0);
  // The Lyman edge (911.8 A) lies below the limit and keeps its vacuum value.
  EXPECT_GT(sigk(edge(1), 1, 0), 0.0);
  EXPECT_EQ(sigk(std::nextafter(edge(1), 0.0), 1, 0), 0.0);
}

TEST_F(SigkTest, PowerLawFitKindTwo) {
  set_level(12, 1e15, 1, 2, 3, 2);
  trapar.BFPAR1(12) = 2;
  trapar.BFPAR2(12) = 10;
  trapar.BFPAR3(12) = 0.5;
  // R = 1/2: 10 Mb x 1/4 x (0.5 x 0.5 + 0.5) = 1.875 Mb.
  EXPECT_NEAR(sigk(2e15, 12, 0), 1.875 * kMb, 1e-30);
  // Without an own edge the fit is evaluated below the edge under MODE 1: R = 2.
  EXPECT_NEAR(sigk(0.5e15, 12, 1), 10 * 4 * (0.5 * 2 + 0.5) * kMb, 1e-30);
  // BFPAR4 = 3000 A: own edge at 9.993e14 Hz, 0 below it in either mode.
  trapar.BFPAR4(12) = 3000;
  const double fe = kC / 3000;
  EXPECT_EQ(sigk(0.999 * fe, 12, 1), 0.0);
  EXPECT_NEAR(sigk(fe, 12, 1), 10 * kMb, 1e-30);
  // BFPAR4 = 2e15: the edge is that frequency.
  trapar.BFPAR4(12) = 2e15;
  EXPECT_EQ(sigk(1.9e15, 12, 1), 0.0);
  EXPECT_NEAR(sigk(4e15, 12, 0), 1.875 * kMb, 1e-30);
}

TEST_F(SigkTest, FittedKindsThreeAndFour) {
  set_level(12, 1e15, 1, 2, 3, 3);
  trapar.BFPAR1(12) = 1;
  trapar.BFPAR2(12) = 4;
  trapar.BFPAR3(12) = 0.5;
  trapar.BFPAR4(12) = 0.25;
  // At the edge 4 Mb; at R = 1/2: 4 x 1/2 x ((0.75 x 0.5 + 0) x 0.5 + 0.25) = 0.875 Mb.
  EXPECT_NEAR(sigk(1e15, 12, 0), 4 * kMb, 1e-30);
  EXPECT_NEAR(sigk(2e15, 12, 0), 0.875 * kMb, 1e-30);

  set_level(12, 1e15, 1, 2, 3, 4);
  trapar.BFPAR1(12) = -40;
  trapar.BFPAR2(12) = 3;
  trapar.BFPAR3(12) = -0.5;
  EXPECT_DOUBLE_EQ(sigk(1e15, 12, 0), std::exp(-40.0));
  // ln(nu0/nu) = -1: exp(-40 - (3 + 0.5)).
  EXPECT_NEAR(sigk(1e15 * std::exp(1.0), 12, 0) / std::exp(-43.5), 1.0, 1e-12);
}

TEST_F(SigkTest, TabulatedFit) {
  set_level(12, 1e15, 1, 2, 3, 103);
  const double x[] = {0, 0.1, 0.3};
  const double s[] = {1, 0.8, 0};  // log10 Mb
  for (int k = 1; k <= 3; ++k) {
    topcs.XFIT(k, 12) = x[k - 1];
    topcs.SFIT(k, 12) = s[k - 1];
  }
  // X = 0.05: log10 sigma = 0.9; X = 0.5: the last interval extended, -0.8.
  EXPECT_NEAR(sigk(1e15 * std::pow(10.0, 0.05), 12, 0), 7.943282e-18, 1e-23);
  EXPECT_NEAR(sigk(1e15 * std::pow(10.0, 0.5), 12, 0), 0.1584893e-18, 1e-24);
  EXPECT_NEAR(sigk(1e15, 12, 0), 10e-18, 1e-22);
  EXPECT_EQ(sigk(0.9e15, 12, 1), 0.0);  // before the first point

  trapar.BFKIND(12) = 100 + 1651;
  EXPECT_THROW(sigk(2e15, 12, 0), Stop);
}

TEST_F(SigkTest, NegativeHydrogenAndHeliumLevels) {
  for (int kind : {0, 2, 5, 9, -201, 150}) {
    trapar.BFKIND(11) = kind;
    EXPECT_EQ(sigk(kC / 8500, 11, 0), sbfhmi(kC / 8500)) << "kind " << kind;
  }
  trapar.BFKIND(9) = 5;
  EXPECT_EQ(sigk(2 * edge(9), 9, 0), 0.0);
}

TEST_F(SigkTest, KindsWithoutOwnFormulaGiveZero) {
  for (int kind : {5, 6, 8, 10, 13, 50, 99, 100}) {
    trapar.BFKIND(2) = kind;
    EXPECT_EQ(sigk(2 * edge(2), 2, 0), 0.0) << "kind " << kind;
  }
}

TEST_F(SigkTest, HeliumKindsTakeTheHeliumFits) {
  // Level 10 is a He I level of n = 2 and weight 3: kind 11 reads it as
  // 2p 1P, kind 13 as 2s 3S, kind 12 gives 0.
  levpar.G(10) = 3;
  const double FR = 2 * edge(10);
  const struct {
    int kind;
    double sigma;
  } cases[] = {{11, hephot(1, 1, 2, FR)}, {12, 0.0}, {13, hephot(3, 0, 2, FR)}};
  for (const auto& c : cases) {
    trapar.BFKIND(10) = c.kind;
    EXPECT_EQ(sigk(FR, 10, 0), c.sigma) << c.kind;
  }
  EXPECT_GT(hephot(3, 0, 2, FR), 0.0);
}

TEST_F(SigkTest, NegativeKindsTakeTheSpecialFormulas) {
  // Above the edge the special formula stands alone; below it MODE 0 gives 0.
  for (int kind : {-201, -202, -114, -103, -400}) {
    trapar.BFKIND(2) = kind;
    for (double f : {1.0, 3.0, 25.0}) {
      double SIG = -1;
      spsigk(2, kind, f * edge(2), SIG);
      EXPECT_EQ(sigk(f * edge(2), 2, 0), SIG) << kind;
    }
    EXPECT_EQ(sigk(0.9 * edge(2), 2, 0), 0.0) << kind;
  }
}

TEST_F(SigkTest, HydrogenicLevelsOfHighOrZeroQuantumNumber) {
  // n = 80: n^5 = 3.3e9 does not fit a 32-bit integer.
  set_level(12, kNu1 / 6400, 80, 1, 1, 0);
  EXPECT_NEAR(sigk(edge(12), 12, 0), 80 * 7.918869e-18, 1e-22);
  levpar.NQUANT(12) = 0;
  EXPECT_THROW(sigk(edge(12), 12, 0), Stop);
}

TEST_F(SigkTest, DissolvedHydrogenLevelsRiseFromTheDissolutionFrequency) {
  const int i = 5;  // n = 5, above N0H + 2
  trapar.BFKIND(i) = 0;
  const double fr0 = edge(i);
  const auto kramers = [](double fr, double n5) { return 2.815e29 / (fr * fr * fr) / n5; };
  struct Case {
    double disfrq, fr, factor;  // in units of FR0; FRDEC = min(FR0, 1.25 DISFRQ)
  };
  const std::vector<Case> cases = {{0.9, 0.95, 0.5},                         // FRDEC = FR0
                                   {0.7, 0.8, (0.8 - 0.7) / (0.875 - 0.7)},  // FRDEC = 0.875 FR0
                                   {0.7, 0.9, 1.0},                          // above FRDEC: full value
                                   {0.7, 0.6, 1.0}};                         // below DISFRQ: left unchanged
  for (const auto& c : cases) {
    dissol.DISFRQ(i) = c.disfrq * fr0;
    EXPECT_NEAR(sigk(c.fr * fr0, i, 1) / kramers(c.fr * fr0, 3125), c.factor, 1e-12)
        << c.disfrq << " " << c.fr;
  }
  // n = 3 (N0H + 2) is not dissolved.
  trapar.BFKIND(3) = 0;
  dissol.DISFRQ(3) = 0.9 * edge(3);
  EXPECT_NEAR(sigk(0.95 * edge(3), 3, 1) / kramers(0.95 * edge(3), 243), 1.0, 1e-12);
}

TEST(Gaunt, ThresholdValuesOfTheLowestLevels) {
  // Bound-free Gaunt factors at the edge (published: 0.797 for 1s).
  EXPECT_NEAR(gaunt(1, kNu1), 0.797, 0.001);
  EXPECT_NEAR(gaunt(2, kNu1 / 4), 0.876, 0.001);
  EXPECT_NEAR(gaunt(3, kNu1 / 9), 0.908, 0.001);
  for (int n = 4; n <= 10; ++n) {
    const double g = gaunt(n, kNu1 / (n * n));
    EXPECT_GT(g, 0.9) << n;
    EXPECT_LT(g, 1.0) << n;
  }
  EXPECT_EQ(gaunt(11, kNu1 / 121), 1.0);
  EXPECT_EQ(gaunt(11, 7e15), 1.0);
}

TEST(Gaunt, AlternativeFactorOfKindSeven) {
  EXPECT_NEAR(gntk(1, kNu1), 0.790, 0.001);
  EXPECT_NEAR(gntk(2, kNu1 / 4), 1.1050000190734863 - (2.3749e14 - 4.07677e28 * 4 / kNu1) * 4 / kNu1, 1e-15);
  EXPECT_EQ(gntk(4, kNu1), 1.0);
}

TEST(Gaunt, FreeFreeNearUnityAndItsClamps) {
  // Optical and near-infrared at 5000 to 20000 K: close to 1.
  for (double T : {5000.0, 10000.0, 20000.0}) {
    for (double wl : {2000.0, 5000.0, 20000.0}) {
      const double g = gfree(T, kC / wl);
      EXPECT_GT(g, 0.9) << T << " " << wl;
      EXPECT_LT(g, 1.35) << T << " " << wl;
    }
  }
  // The two fits meet at x = 1 micron^-1 to within 1 %.
  const double x1 = 299793012228096.0;
  for (double T : {2520.0, 5040.0, 10080.0}) {
    EXPECT_NEAR(gfree(T, std::nextafter(x1, 1e300)) / gfree(T, x1), 1.0, 0.01) << T;
  }
  // theta is held at 0.04 above 126010 K, x at 0.2 micron^-1 below.
  EXPECT_DOUBLE_EQ(gfree(1e6, 2e15), gfree(5040.39990234375 / 0.03999999910593033, 2e15));
  EXPECT_NE(gfree(1e5, 2e15), gfree(1e6, 2e15));
  EXPECT_DOUBLE_EQ(gfree(8000, 0.1 * x1), gfree(8000, 0.2 * x1));
  EXPECT_NE(gfree(8000, 0.3 * x1), gfree(8000, 0.2 * x1));
}

TEST(Ylintp, InterpolatesAndExtendsBothDirections) {
  const std::array<double, 4> up = {1, 2, 4, 8};
  const std::array<double, 4> down = {8, 4, 2, 1};
  const std::array<double, 4> y = {10, 20, 0, 40};
  EXPECT_EQ(ylintp(2, up, y, 4, 4), 20.0);
  EXPECT_EQ(ylintp(3, up, y, 4, 4), 10.0);
  EXPECT_EQ(ylintp(0, up, y, 4, 4), 0.0);     // first interval extended
  EXPECT_EQ(ylintp(10, up, y, 4, 4), 60.0);   // last interval extended
  EXPECT_EQ(ylintp(4, down, y, 4, 4), 20.0);  // descending abscissae
  EXPECT_EQ(ylintp(6, down, y, 4, 4), 15.0);
  EXPECT_EQ(ylintp(16, down, y, 4, 4), -10.0);
  EXPECT_EQ(ylintp(0.5, down, y, 4, 4), 60.0);
}

TEST(Ylintp, OnePointTableGivesItsValue) {
  const std::array<double, 1> x = {3};
  const std::array<double, 1> y = {7};
  for (double v : {-1.0, 3.0, 10.0}) EXPECT_EQ(ylintp(v, x, y, 1, 1), 7.0);
  EXPECT_THROW(ylintp(1, x, y, 2, 2), Stop);
}

}  // namespace
}  // namespace korvane
