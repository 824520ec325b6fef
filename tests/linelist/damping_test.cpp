// Temperature interpolation weights and the damping parameters of atomic and
// molecular lines.
#include "linelist/damping.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "linelist/records.hpp"
#include "synthesis/records.hpp"

namespace korvane {
namespace {

// The log10 T grid as the routines hold it (32-bit values).
const double kGrid[4] = {double(3.699f), 4.0, double(4.301f), double(4.602f)};

// A temperature whose log10 is exactly x.
double temperature_at(double x) {
  // pow and log10 both round, so the first guess can miss x by a few units in the last place. The
  // loops step t up, then down, until log10 returns x; the exact weight checks depend on this.
  double t = std::pow(10.0, x);
  while (std::log10(t) < x) t = std::nextafter(t, 1e300);
  while (std::log10(t) > x) t = std::nextafter(t, 0.0);
  return t;
}

void set_temperatures(std::initializer_list<double> ts) {
  // ND counts up from 0 with each temperature, so depths are numbered from 1 and ND is already the
  // number of depths when tint runs.
  basnum.ND = 0;
  for (double t : ts) modelp.TEMP(++basnum.ND) = t;
  tint();
}

// Value at depth id of a quantity tabulated on the grid.
double interpolated(int id, const double (&q)[4]) {
  // ITLAG is the highest of three neighbouring grid points, counted from 1, while q counts from 0.
  // With ITLAG = 3 the weights apply to q[2], q[1] and q[0].
  const int j = modelp.ITLAG(id);
  return modelp.TLAG0(id) * q[j - 1] + modelp.TLAG1(id) * q[j - 2] + modelp.TLAG2(id) * q[j - 3];
}

TEST(Tint, PointsChangeAbove4Point301) {
  // The first two temperatures straddle the grid value 4.301. 5000 K has log T = 3.69897, just
  // below the first grid value, and 1e5 K lies beyond the last, 4.602.
  set_temperatures({19990.0, 20000.0, 5000.0, 1e5});
  EXPECT_EQ(modelp.ITLAG(1), 3);  // log T = 4.30081: points 1-3
  EXPECT_EQ(modelp.ITLAG(2), 4);  // log T = 4.30103: points 2-4
  EXPECT_EQ(modelp.ITLAG(3), 3);
  EXPECT_EQ(modelp.ITLAG(4), 4);  // extrapolated, not clamped
}

TEST(Tint, WeightsAreExactOnGridTemperatures) {
  set_temperatures({temperature_at(kGrid[0]), 1e4, temperature_at(kGrid[2]), temperature_at(kGrid[3])});
  // (TLAG0, TLAG1, TLAG2) belong to points ITLAG, ITLAG-1, ITLAG-2.
  const int point[4] = {1, 2, 3, 4};
  for (int id = 1; id <= 4; ++id) {
    const int j = modelp.ITLAG(id);
    const double w[3] = {modelp.TLAG0(id), modelp.TLAG1(id), modelp.TLAG2(id)};
    // j - k is the grid point that weight k belongs to, so the check holds whichever triple tint
    // picks for a point that two triples share.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(w[k], j - k == point[id - 1] ? 1.0 : 0.0) << id << " " << k;
  }
}

// Three-point interpolation is exact for a quadratic, even outside the grid, where 3000 K (log T =
// 3.48) and 60000 K (4.78) lie. Weights that sum to one are the constant case.
TEST(Tint, QuadraticsInLogTAreReproduced) {
  set_temperatures({3000.0, 7000.0, 14000.0, 19990.0, 20000.0, 33000.0, 60000.0});
  const auto q = [](double x) { return 2.0 - 3.0 * x + 0.7 * x * x; };
  double tab[4];
  for (int k = 0; k < 4; ++k) tab[k] = q(kGrid[k]);
  for (int id = 1; id <= basnum.ND; ++id) {
    EXPECT_NEAR(modelp.TLAG0(id) + modelp.TLAG1(id) + modelp.TLAG2(id), 1.0, 1e-12);
    EXPECT_NEAR(interpolated(id, tab), q(std::log10(modelp.TEMP(id))), 1e-10) << modelp.TEMP(id);
  }
}

TEST(Griem, WidthFromTheGridAndItsLimits) {
  set_temperatures({1e4});
  const std::array<double, 4> wgr = {1.0, 2.5, 3.0, 3.5};
  double gam = -1;
  // At 1e4 K log T is exactly grid point 2, so only the width 2.5 counts: 4.2e-14 * 2.5 * 1e15 *
  // (1e5)^2 = 1.05e12.
  griem(1, 1e4, 1e15, 1, 1e15, wgr, gam);
  EXPECT_NEAR(gam, double(4.2e-14f) * 2.5 * 1e15 * std::pow(double(1e-10f) * 1e15, 2), 1e-6 * gam);
  double gion = -1;
  griem(1, 1e4, 1e15, 2, 1e15, wgr, gion);
  EXPECT_NEAR(gion, double(0.1f) * gam, 1e-12 * gam);  // ions: one tenth
  const std::array<double, 4> neg = {-1.0, -1.0, -1.0, -1.0};
  // A negative interpolated width gives exactly zero, not negative damping.
  griem(1, 1e4, 1e15, 1, 1e15, neg, gam);
  EXPECT_EQ(gam, 0.0);
  gam = 7.0;
  griem(1, 0.0, 1e15, 1, 1e15, wgr, gam);  // no temperature: no width, not a stale value
  EXPECT_EQ(gam, 0.0);
}

TEST(Gamhe, TabulatedAndCoefficientLines) {
  set_temperatures({1e4, 2.5e4});
  // Line 12 (4471.5): electron and proton widths on the grid, additive in the densities.
  double ge, gp, gb;
  // Separate electron and proton calls isolate each term. 1e4 K is a grid point, so the tabulated
  // 1.61 and 1.69 enter without interpolation.
  gamhe(12, 1e4, 1e14, 0.0, 1, ge);
  gamhe(12, 1e4, 0.0, 3e13, 1, gp);
  gamhe(12, 1e4, 1e14, 3e13, 1, gb);
  const double l2 = double(4471.5f) * double(4471.5f);
  EXPECT_NEAR(ge, 1884.0 * 1e14 * double(1.61f) / l2, 1e-9 * ge);
  EXPECT_NEAR(gp, 1884.0 * 3e13 * double(1.69f) / l2, 1e-9 * gp);
  EXPECT_NEAR(gb, ge + gp, 1e-12 * gb);
  // Lines 3, 5 and 11 have a coefficient: ne c T^0.16667 whatever the protons.
  const double c[3] = {1.83e-4, 1.13e-4, 1.6e-4};
  const int ind[3] = {3, 5, 11};
  for (int k = 0; k < 3; ++k) {
    double g1, g2;
    gamhe(ind[k], 2.5e4, 1e14, 0.0, 2, g1);
    // The proton density is 100 times the electron density here, so any proton term would break
    // the exact equality.
    gamhe(ind[k], 2.5e4, 1e14, 1e16, 2, g2);
    EXPECT_EQ(g1, g2);
    EXPECT_NEAR(g1, 1e14 * c[k] * std::pow(2.5e4, 0.16667), 1e-6 * g1) << ind[k];
  }
}

class Profil : public ::testing::Test {
 protected:
  // profil reads its input from global records, so each test starts from this full set for one
  // iron line at one depth and changes only what it examines.
  void SetUp() override {
    basnum.ND = 1;
    modelp.TEMP(1) = 1e4;
    tint();
    modelp.ELEC(1) = 1e14;
    // NKH names the LEVPOP row that supplies the proton density; the 2e13 stored there comes back
    // as an argument of gamhe below.
    auxind.NKH = 5;
    modelp.LEVPOP(5, 1) = 2e13;
    prfqua.VDWFAC(1) = 3e-8;
    prfqua.DOPINV(26, 1) = 2e-10;
    basicm.ISPHER = 0;
    lintot.LINFRQ.ensure(1);
    lintot.LINION.ensure(1);
    for (auto* v : {&linprf.LINGRD, &linprf.LINGST, &linprf.LINGVW}) v->ensure(1);
    for (auto* v : {&linprf.LINPRC, &linprf.LINGRI}) v->ensure(1);
    lintot.LINFRQ(1) = 6e14;
    lintot.LINION(1) = 2601;
    linprf.LINGRD(1) = 1e8f;
    linprf.LINGST(1) = 1e-6f;
    linprf.LINGVW(1) = 2e-8f;
    linprf.LINPRC(1) = 0;
    linprf.LINGRI(1) = 0;
  }
  static double agam() {
    double a = 0;
    profil(1, 26, 1, a);
    return a;
  }
  static double standard() {
    // The radiative part 1e8 and the Stark part 1e14 * 1e-6 = 1e8 are equal, so a change to either
    // shows. The sum times 2e-10 / (4 pi) is about 0.0032.
    return (double(1e8f) + 1e14 * double(1e-6f) + 3e-8 * double(2e-8f)) * 2e-10 / (4 * std::numbers::pi);
  }
};

TEST_F(Profil, StandardDamping) { EXPECT_NEAR(agam(), standard(), 1e-7 * standard()); }

TEST_F(Profil, SpecialWidthsReplaceTheStarkPart) {
  // A positive code in LINPRC selects a gamhe line. Its width replaces electron density times
  // LINGST, while the radiative and van der Waals parts stay.
  linprf.LINPRC(1) = 12;
  double g;
  gamhe(12, 1e4, 1e14, 2e13, 1, g);
  const double vdw = (double(1e8f) + g + 3e-8 * double(2e-8f)) * 2e-10 / (4 * std::numbers::pi);
  EXPECT_NEAR(agam(), vdw, 1e-7 * vdw);
  // The line's own widths in column 2 of GRIWID.
  linprf.LINPRC(1) = -1;
  linprf.LINGRI(1) = 2;
  // Equal widths at all four grid points make the result independent of the temperature weights.
  for (int k = 1; k <= 4; ++k) linprf.GRIWID(k, 2) = 1.5f;
  const std::array<double, 4> w = {1.5, 1.5, 1.5, 1.5};
  griem(1, 1e4, 1e14, 1, 6e14, w, g);
  const double own = (double(1e8f) + g + 3e-8 * double(2e-8f)) * 2e-10 / (4 * std::numbers::pi);
  EXPECT_NEAR(agam(), own, 1e-7 * own);
}

TEST_F(Profil, IndicesBeyondTheTablesFallBackToStandardDamping) {
  for (int iprc : {21, 1000}) {
    linprf.LINPRC(1) = iprc;
    EXPECT_NEAR(agam(), standard(), 1e-7 * standard()) << iprc;
  }
  linprf.LINPRC(1) = -1;
  // Columns of GRIWID count from 1 to MGRIEM, so these two values lie just outside either end.
  for (int igri : {0, MGRIEM + 1}) {
    linprf.LINGRI(1) = igri;
    EXPECT_NEAR(agam(), standard(), 1e-7 * standard()) << igri;
  }
}

TEST_F(Profil, WindModeDopplerWidthsPerUnitFrequency) {
  basicm.ISPHER = 1;
  // With ISPHER = 1 the result is also divided by the line frequency, 6e14 here.
  EXPECT_NEAR(agam(), standard() / 6e14, 1e-7 * standard() / 6e14);
  basicm.ISPHER = 0;
}

TEST(Gvdw, VanDerWaalsOrPressureBroadening) {
  modelp.TEMP(1) = 296.0;
  // 1184 K is four times 296 K, so the temperature factors become 0.25^0.75 for H2 and 0.25^0.5 =
  // 0.5 for helium.
  modelp.TEMP(2) = 1184.0;
  molpar.AH2MOL(1) = molpar.AH2MOL(2) = 1e16;
  modelp.POPNU(1, 1, 2) = modelp.POPNU(2, 1, 2) = 2e15;
  prfqua.VDWFAC(1) = 4e-9;
  for (auto* v : {&moltot.MLGVW, &moltot.MLGH2, &moltot.MLXH2, &moltot.MLGHE, &moltot.MLXHE})
    v->col(2).ensure(1);
  moltot.MLGVW(1, 2) = 0.5f;
  moltot.MLGH2(1, 2) = 0.07f;
  moltot.MLXH2(1, 2) = 0.75f;
  moltot.MLGHE(1, 2) = 0.04f;
  moltot.MLXHE(1, 2) = 0.5f;
  // MLBRD belongs to the whole list: 0 takes VDWFAC times MLGVW, here 2e-9, and 1 takes the H2 and
  // helium pressure widths.
  moltot.MLBRD(2) = 0;
  EXPECT_NEAR(gvdw(1, 2, 1), 4e-9 * 0.5, 1e-16);
  moltot.MLBRD(2) = 1;
  // At 296 K the exponents drop out: k c / 1e6 T (gamma_H2 n(H2) + gamma_He n(He)).
  const double at296 = 4.1388e-12 * 296 * (double(0.07f) * 1e16 + double(0.04f) * 2e15);
  EXPECT_NEAR(gvdw(1, 2, 1), at296, 1e-6 * at296);
  const double hot =
      4.1388e-12 * 1184 * (double(0.07f) * std::pow(0.25, 0.75) * 1e16 + double(0.04f) * 0.5 * 2e15);
  EXPECT_NEAR(gvdw(1, 2, 2), hot, 1e-6 * hot);
}

}  // namespace
}  // namespace korvane
