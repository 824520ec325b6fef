// Special cross-section fits: the complete hidalg column and the zero
// columns, the look-ups on the entries the published tables give, the He I
// ground-state formula, and the codes whose values this build lacks.
#include "continuum/special_fits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/stop.hpp"
#include "continuum/helium_photo.hpp"

namespace korvane {
namespace {

constexpr double kMb = 1.000000045813705e-18;
constexpr double kC = 2.9979251057591583e18;  // Angstrom/s
constexpr double kEv = 241857292402688.0;     // Hz per eV as reiman holds it
constexpr double kFrH = 3288050062852096.0;   // the carbon grids' unit
const float kNaN = std::numeric_limits<float>::quiet_NaN();

double special(int IB, double FR) {
  double SIG = -1;
  spsigk(1, IB, FR, SIG);
  return SIG;
}

std::string stop_of(int IB) {
  try {
    special(IB, 3e16);
  } catch (const Stop& s) {
    return s.message;
  }
  return "";
}

TEST(SpecialFits, CompleteHidalgColumnInWavelength) {
  struct Case {
    double wl, mb;
  } cases[] = {{50.0, 0.34},                 // below 68.5 A: the first entry
               {68.5, 0.34},  {74.7, 0.40},  // halfway to 80.9 A
               {80.9, 0.46},  {150.0, 0.77 + (150.0 - 120.9) / (158.8 - 120.9) * (0.91 - 0.77)},
               {165.7, 1.08}, {171.5, 0.54},  // halfway down to the zero at 177.3 A
               {246.3, 0.0},  {300.0, 0.0}};  // beyond the grid: the last entry
  for (const Case& c : cases) EXPECT_NEAR(special(-114, kC / c.wl), c.mb * kMb, 2e-6 * kMb) << c.wl;
}

TEST(SpecialFits, ZeroColumnsAndCodesWithoutColumnsGiveZero) {
  std::vector<int> codes = {-101, -102, -103, -104, -105, -106, -108, -109, -110,
                            -111, -113, -115, -117, -118, -119, -120, -122, -123};
  for (int c = -125; c >= -137; --c) codes.push_back(c);  // beyond hidalg's 24 columns
  for (int c = -303; c >= -337; --c) codes.push_back(c);  // beyond reiman's 2 columns
  for (int c : {-1, -100, -138, -200, -203, -300, -338, -601, -604}) codes.push_back(c);
  for (int code : codes) {
    for (double wl : {30.0, 80.9, 120.0, 500.0}) EXPECT_EQ(special(code, kC / wl), 0.0) << code;
  }
}

TEST(SpecialFits, HeliumGroundStateFormula) {
  // At the He I edge the fit gives the measured threshold value of 7.3 Mb.
  EXPECT_NEAR(special(-201, 5.945e15), 7.29e-18, 0.005e-18);
  // It falls by e over 1 / 2.311e-16 Hz.
  EXPECT_NEAR(special(-201, 5.945e15 + 1 / 2.311e-16) / special(-201, 5.945e15), std::exp(-1.0), 1e-6);
  // A level index not above 0 gives 0 whatever the code.
  double SIG = 5;
  spsigk(0, -201, 5.945e15, SIG);
  EXPECT_EQ(SIG, 0.0);
}

TEST(SpecialFits, AveragedHeliumNEqualsTwoAgreesWithTheStateFits) {
  // Code -202 is He I n = 2 averaged over its 16 states: an independent fit
  // of the Opacity Project data of the four terms, weighted by 2S + 1 and
  // 2L + 1, agrees within 12 % above the last n = 2 edge (2s 3S, 1.16e15 Hz).
  const double kFrH = 3288050062852096.0;
  for (double nu = 1.2e15; nu <= 1e16; nu *= 1.3) {
    const double mean =
        (hephot(1, 0, 2, nu) + 3 * hephot(1, 1, 2, nu) + 3 * hephot(3, 0, 2, nu) + 9 * hephot(3, 1, 2, nu)) /
        16;
    EXPECT_NEAR(special(-202, nu) / mean, 1, 0.12) << nu / kFrH;
  }
}

TEST(SpecialFits, ReimanLookupOnTheGivenEntries) {
  std::vector<float> HEV = {130, 160, 190, 210};
  for (int e = 240; e <= 990; e += 30) HEV.push_back(float(e));
  ASSERT_EQ(HEV.size(), 30u);
  // The given entries of the two columns; the others are not needed.
  std::vector<float> col1(30, kNaN), col2(30, kNaN);
  col1[0] = col1[1] = col1[2] = 0;
  col1[3] = 0.4422f;
  col1[4] = 0.3478f;
  col1[29] = 0.01718f;
  col2[0] = col2[1] = col2[2] = col2[3] = 0;
  col2[4] = 0.1981f;
  col2[29] = 0.009179f;
  struct Case {
    const std::vector<float>& col;
    double ev, mb;
  } cases[] = {{col1, 100, 0},       {col1, 150, 0},          {col1, 200, 0.2211},
               {col1, 225, 0.395},   {col1, 990, 0.01718},    {col1, 1500, 0.01718},
               {col1, 1e5, 0.01718}, {col2, 225, 0.1981 / 2}, {col2, 2000, 0.009179}};
  for (const Case& c : cases) {
    EXPECT_NEAR(reiman_lookup(HEV, c.col, c.ev * kEv), c.mb * kMb, 1e-6 * kMb) << c.ev;
  }
}

TEST(SpecialFits, CarbonLookupExtendsTheEndIntervals) {
  std::vector<float> FR2;
  for (int k = 74; k <= 83; ++k) FR2.push_back(float(k / 100.0));
  for (int k = 85; k <= 100; ++k) FR2.push_back(float(k / 100.0));
  for (double f : {1.1, 1.2, 1.3, 1.45, 1.5, 1.6, 1.8, 2.0}) FR2.push_back(float(f));
  ASSERT_EQ(FR2.size(), 34u);
  // The given entries of code -602, the unknown ones filled two ways: the
  // values at the grid points and below the grid must not depend on them.
  for (float fill : {0.0f, 100.0f}) {
    std::vector<float> SG2(34, fill);
    SG2[0] = 12.04f;
    SG2[1] = 12.03f;
    SG2[2] = 12.09f;
    SG2[12] = 44.76f;  // at 0.87
    SG2[25] = 46.35f;  // at 1.0
    SG2[33] = 5.66f;   // at 2
    EXPECT_NEAR(carbon_lookup(FR2, SG2, double(0.87f) * kFrH), 44.76 * kMb, 1e-5 * kMb) << fill;
    EXPECT_NEAR(carbon_lookup(FR2, SG2, kFrH), 46.35 * kMb, 1e-5 * kMb) << fill;
    // Below the grid: the first interval, 12.04 - 0.01 per 0.01, extended to 0.5.
    EXPECT_NEAR(carbon_lookup(FR2, SG2, 0.5 * kFrH), 12.28 * kMb, 1e-4 * kMb) << fill;
  }
  // A column linear in F is extended exactly beyond both ends.
  std::vector<float> line(34);
  for (std::size_t i = 0; i < 34; ++i) line[i] = 10 + 5 * FR2[i];
  EXPECT_NEAR(carbon_lookup(FR2, line, 3 * kFrH), 25 * kMb, 1e-5 * kMb);
  EXPECT_NEAR(carbon_lookup(FR2, line, 0.5 * kFrH), 12.5 * kMb, 1e-5 * kMb);
  // A code that is not carbon's leaves SIG as it was.
  double SIG = 7;
  carbon(-601, kFrH, SIG);
  EXPECT_EQ(SIG, 7.0);
}

TEST(SpecialFits, CodesWhoseValuesAreNotSuppliedStop) {
  const struct {
    int code;
    const char* routine;
  } cases[] = {{-107, "hidalg"}, {-112, "hidalg"}, {-116, "hidalg"}, {-121, "hidalg"}, {-124, "hidalg"},
               {-301, "reiman"}, {-302, "reiman"}, {-602, "carbon"}, {-603, "carbon"}};
  for (const auto& c : cases) {
    EXPECT_EQ(stop_of(c.code), std::string(c.routine) + ": no table values for special cross-section code " +
                                   std::to_string(c.code) + " in this build");
  }
}

}  // namespace
}  // namespace korvane
