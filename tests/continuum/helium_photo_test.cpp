// He I photoionisation: the fitted thresholds against the measured ground
// state and the NIST levels, the joins of the two parts of every fit, the
// built-in table against its data file, and the decoding of single and
// averaged levels from their weights.
#include "continuum/helium_photo.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "continuum/he1_fits.hpp"
#include "continuum/special_fits.hpp"
#include "control/records.hpp"
#include "tests/continuum/continuum_fixture.hpp"

namespace korvane {
namespace {

constexpr double kFrH = 3288050062852096.0;  // the unit of FL0
constexpr double kMb = 1e-18;

// Lowest n and first row of each series, by (L, S).
int first_n(int L, int S) { return L == 2 ? 3 : (L == 0 && S == 1 ? 1 : 2); }
int row_of(int n, int L, int S) {
  static const std::map<std::pair<int, int>, int> IST = {{{0, 1}, 1},  {{1, 1}, 36}, {{2, 1}, 20},
                                                         {{0, 3}, 11}, {{1, 3}, 45}, {{2, 3}, 28}};
  return IST.at({L, S}) + n - first_n(L, S);
}

// The frequency at X = log10(nu / threshold) of a row.
double nu_at(int row, double X) { return kFrH * std::pow(10.0, HE1FIT(row).FL0 + X); }

// A He I level for sbfhe1: index 1, n and weight as given.
double sbf(int kind, int n, double g, double FR) {
  levpar.NQUANT(1) = n;
  levpar.G(1) = g;
  return sbfhe1(1, kind, FR);
}

// Ionisation energy (cm^-1) of a He I state: NIST levels up to n = 4 below
// the limit 198310.6672 cm^-1 (J-averaged where they split), and above n = 4
// the Rydberg series R_He / (n - delta)^2 with the quantum defects of the
// same levels.
double ionisation_energy(int n, int L, int S) {
  static const std::map<std::tuple<int, int, int>, double> level = {
      {{1, 0, 1}, 0.0},         {{2, 0, 3}, 159855.9745}, {{2, 0, 1}, 166277.4403}, {{2, 1, 3}, 169086.8},
      {{2, 1, 1}, 171134.8970}, {{3, 0, 3}, 183236.7918}, {{3, 0, 1}, 184864.8294}, {{3, 1, 3}, 185564.6},
      {{3, 2, 3}, 186101.55},   {{3, 2, 1}, 186104.97},   {{3, 1, 1}, 186209.37},   {{4, 0, 3}, 190298.21},
      {{4, 0, 1}, 190940.23},   {{4, 1, 3}, 191217.1},    {{4, 2, 3}, 191444.5},    {{4, 2, 1}, 191446.46},
      {{4, 1, 1}, 191492.72}};
  static const std::map<std::pair<int, int>, double> defect = {{{0, 1}, 0.1397},  {{0, 3}, 0.2969},
                                                               {{1, 1}, -0.0121}, {{1, 3}, 0.0683},
                                                               {{2, 1}, 0.0021},  {{2, 3}, 0.0029}};
  if (n <= 4) return 198310.6672 - level.at({n, L, S});
  const double d = defect.at({L, S});
  return 109722.2734 / ((n - d) * (n - d));
}

TEST(HeliumPhoto, GroundStateThresholdAgainstMeasurement) {
  // At threshold the fit gives 10^0.8734 Mb = 7.47 Mb; measured 7.4 Mb
  // (Samson et al. 1994, J. Phys. B 27, 887).
  const double nu = nu_at(1, 0);
  const double sigma = hephot(1, 0, 1, nu);
  EXPECT_NEAR(sigma, std::pow(10.0, 0.8734) * kMb, 1e-4 * sigma);
  EXPECT_NEAR(sigma / (7.4 * kMb), 1, 0.03);
  double SIG = 0;
  spsigk(1, -201, nu, SIG);  // the program's own ground-state formula
  EXPECT_NEAR(sigma / SIG, 1, 0.015);
}

TEST(HeliumPhoto, ThresholdsAgainstTheNistLevels) {
  const double rydberg = 13.6057 * 8065.544;  // cm^-1
  for (int S : {1, 3}) {
    for (int L = 0; L <= 2; ++L) {
      for (int n = first_n(L, S); n <= 10; ++n) {
        const int row = row_of(n, L, S);
        EXPECT_NEAR(HE1FIT(row).FL0, std::log10(ionisation_energy(n, L, S) / rydberg), 0.01) << row;
        // Evaluated from just below the threshold on, 0 further below.
        EXPECT_GT(hephot(S, L, n, nu_at(row, -0.0009)), 0) << row;
        EXPECT_EQ(hephot(S, L, n, nu_at(row, -0.0011)), 0) << row;
      }
    }
  }
}

TEST(HeliumPhoto, CubicAndLineMeetAtTheirBoundary) {
  for (int row = 1; row <= 53; ++row) {
    const He1Fit& f = HE1FIT(row);
    const double x = f.XFITM;
    const double cubic = f.COEF[0] + x * (f.COEF[1] + x * (f.COEF[2] + x * f.COEF[3]));
    const double line = f.A + f.B * x;
    const bool given = row == 1 || row == 11 || row == 36;
    EXPECT_NEAR(cubic, line, given ? 0.001 : 0.005) << row;
  }
  // hephot switches there: the line above, the cubic below.
  const He1Fit& f = HE1FIT(36);
  const double above = hephot(1, 1, 2, nu_at(36, f.XFITM + 1e-7));
  EXPECT_NEAR(std::log10(above / kMb), f.A + f.B * f.XFITM, 1e-5);
  const double below = hephot(1, 1, 2, nu_at(36, f.XFITM - 1e-7));
  const double c = f.XFITM;
  EXPECT_NEAR(std::log10(below / kMb), f.COEF[0] + c * (f.COEF[1] + c * (f.COEF[2] + c * f.COEF[3])), 1e-5);
}

TEST(HeliumPhoto, BuiltInTableIsTheDataFile) {
  const auto path = std::filesystem::path(KORVANE_SHARED_DATA) / "he1-photoionisation" / "he1-fits.txt";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not available";
  std::ifstream in(path);
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    int row, n, L, S;
    double v[8];
    f >> row >> n >> L >> S;
    for (double& x : v) f >> x;
    ASSERT_TRUE(f) << line;
    ++rows;
    EXPECT_EQ(row, row_of(n, L, S));
    const He1Fit& t = HE1FIT(row);
    const double table[8] = {t.FL0, t.XFITM, t.COEF[0], t.COEF[1], t.COEF[2], t.COEF[3], t.A, t.B};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(table[k], v[k]) << "row " << row << " column " << k;
  }
  EXPECT_EQ(rows, 53);
}

TEST(HeliumPhoto, LevelsDecodedFromTheirWeights) {
  const double nu = nu_at(36, 0.3);
  const auto s = [&](int S, int L, int n) { return hephot(S, L, n, nu); };
  // A weight just below an integer counts as that integer only within 0.01.
  EXPECT_EQ(sbf(11, 2, 2.999, nu), s(1, 1, 2));
  EXPECT_EQ(sbf(10, 2, 3.999, nu), (s(1, 0, 2) + 3 * s(1, 1, 2)) / 4);
  EXPECT_EQ(sbf(10, 2, 16, nu), (s(1, 0, 2) + 3 * s(1, 1, 2) + 3 * s(3, 0, 2) + 9 * s(3, 1, 2)) / 16);
  EXPECT_EQ(sbf(11, 3, 5, nu), s(1, 2, 3));
  EXPECT_EQ(sbf(13, 2, 9, nu), s(3, 1, 2));
  EXPECT_EQ(sbf(12, 2, 3, nu), 0.0);
  // L > 2: the hydrogenic value shared among S (2L + 1) of the 2 n^2 states.
  const double kramers = 2.815e29 / (nu * nu * nu) / 1024;
  EXPECT_NEAR(sbf(13, 4, 21, nu), 3.0 * 7 / 32 * kramers, 1e-14 * kramers);
  EXPECT_NEAR(sbf(10, 4, 64, nu),
              (s(1, 0, 4) + 3 * s(1, 1, 4) + 5 * s(1, 2, 4) + 7 * kramers * 7 / 32 + 3 * s(3, 0, 4) +
               9 * s(3, 1, 4) + 15 * s(3, 2, 4) + 21 * kramers * 21 / 32) /
                  64,
              1e-12 * s(1, 0, 4));
}

TEST(HeliumPhoto, AveragedLevelWithoutStatesStops) {
  const double nu = nu_at(1, 0.1);
  struct Case {
    int n;
    double g;
    const char* out;
  } cases[] = {
      {5, 100,
       "0\n INCONSISTENT INPUT TO PROCEDURE SBFHE1\n QUANTUM NUMBER =  5  STATISTICAL WEIGHT 100  S=  0\n"},
      {2, 3.98,
       "0\n INCONSISTENT INPUT TO PROCEDURE SBFHE1\n QUANTUM NUMBER =  2  STATISTICAL WEIGHT   3  S=  0\n"}};
  for (const Case& c : cases) {
    const test::Stopped r = test::stopped([&] { sbf(10, c.n, c.g, nu); });
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(r.status, 1);
  }
}

TEST(HeliumPhoto, SingleStatesWithoutAFitAreRefused) {
  const double nu = nu_at(1, 0.1);
  struct Case {
    int kind, n;
    double g;
    const char* message;
  } cases[] = {
      {11, 11, 1, "sbfhe1: He I level 1 of kind 11 has n = 11, L = 0, outside the fitted states"},
      {13, 1, 3, "sbfhe1: He I level 1 of kind 13 has n = 1, L = 0, outside the fitted states"},
      {11, 2, 5, "sbfhe1: He I level 1 of kind 11 has n = 2, L = 2, outside the fitted states"},
      {11, 2, 2.98, "sbfhe1: He I level 1 of kind 11 has weight 2, not that of one state, 1 (2L + 1)"},
      {13, 3, 6, "sbfhe1: He I level 1 of kind 13 has weight 6, not that of one state, 3 (2L + 1)"},
      {13, 3, 0, "sbfhe1: He I level 1 of kind 13 has weight 0, not that of one state, 3 (2L + 1)"},
  };
  for (const Case& c : cases) {
    const test::Stopped r = test::stopped([&] { sbf(c.kind, c.n, c.g, nu); });
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.status, 1);
  }
}

}  // namespace
}  // namespace korvane
