// Wind-mode hydrogen line opacity: LTE consistency, profile normalisation,
// agreement with the plane-parallel sum where both take the same lines, the
// series and upper levels chosen per point, satellites, tables and lasers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "profiles/hydrogen_lines.hpp"
#include "profiles/records.hpp"
#include "profiles/stark.hpp"
#include "synthesis/hydrogen_set.hpp"
#include "synthesis/records.hpp"
#include "tests/profiles/hydrogen_sums.hpp"
#include "tests/profiles/line_grid.hpp"

namespace korvane {
namespace {

constexpr double kC = 2.997925e18;  // Angstrom / s
constexpr int kTop = 40;            // explicit H I levels 1..40, all of them used
constexpr int kProton = 41;

using testing::abso;
using testing::emis;
using testing::occupation;
using testing::planck;
using testing::range;
using Result = testing::HydrogenSums;

class Hydliw : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::hydrogen_atom(kTop, kProton);
    levpar.IFWOP.fill(0);
    lasers.LASOFF = false;
    callarda.NQSAT = 0;
    callardc.NQSAT = 0;
    hylpaw = Hylpaw{};
    depth(1, 1e4, 1e14);
    depth(2, 6500, 3e12, 2e5);
  }

  // A depth in LTE.
  static void depth(int id, double t, double ne, double vturb = 0.0) {
    testing::lte_hydrogen_depth(id, t, ne, vturb, kTop, kProton);
  }

  // Set points at the given wavelengths (Angstrom, blue to red).
  static void points(const std::vector<double>& wl) {
    basnum.NFREQ = static_cast<int>(wl.size());
    for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
      freqsy.WLAM(ij) = wl[ij - 1];
      freqsy.FREQ(ij) = kC / wl[ij - 1];
    }
  }
  // The same hydrogen-line entry at every point.
  static void flag_all(int iser, int mhlow, int mhupp) {
    for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
      hylpaw.IHYLW(ij) = 1;
      hylpaw.ISERHW(ij) = iser;
      hylpaw.MHLOWW(ij) = mhlow;
      hylpaw.MHUPPW(ij) = mhupp;
    }
  }

  static Result run(int id = 1) {
    Result r;
    r.ab.fill(-7.0);
    r.em.fill(-7.0);
    hydliw(id, r.ab, r.em);
    return r;
  }
  // The lower (or, with emitting = true, the upper) levels of the lines taken.
  static std::set<int> levels_in_use(bool emitting) {
    return testing::levels_in_use([] { return run(); }, kTop, 1, emitting);
  }
};

TEST_F(Hydliw, LteEmissionIsPlanckTimesAbsorptionAndUnflaggedPointsAreZero) {
  // 400 points from the Lyman lines to the far infrared, flagged by the set builder.
  std::vector<double> wl;
  for (int k = 0; k < 400; ++k) wl.push_back(920.0 * std::pow(100000.0 / 920.0, k / 399.0));
  points(wl);
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) hylsew(ij);
  int flagged = 0;
  for (int id : {1, 2}) {
    const Result r = run(id);
    for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
      if (hylpaw.IHYLW(ij) == 0) {
        EXPECT_EQ(r.ab(ij), 0.0) << ij;
        EXPECT_EQ(r.em(ij), 0.0) << ij;
        continue;
      }
      ++flagged;
      ASSERT_GT(r.ab(ij), 0.0) << freqsy.WLAM(ij);
      EXPECT_NEAR(r.em(ij) / (r.ab(ij) * planck(freqsy.FREQ(ij), modelp.TEMP(id))), 1.0, 5e-4)
          << freqsy.WLAM(ij) << " depth " << id;
    }
    EXPECT_EQ(r.ab(basnum.NFREQ + 1), -7.0);  // beyond the set untouched
  }
  EXPECT_GT(flagged, 400);  // both depths, most points
}

TEST_F(Hydliw, NothingWithoutHydrogen) {
  points({4000, 4001, 4002});
  flag_all(2, 6, 40);
  auxind.IATH = 0;
  const Result r = run();
  for (int ij = 1; ij <= 3; ++ij) {
    EXPECT_EQ(r.ab(ij), 0.0);
    EXPECT_EQ(r.em(ij), 0.0);
  }
}

// With upper levels from MHLOW - 1 on at log g 4, the Balmer lines of a
// point at 4000-4010 Angstrom are those the plane-parallel sum takes: its
// +-25 % window keeps all of them (H alpha is below MHLOW - 4). With the top
// level merged, both use the same populations, and the sums are the same to
// the last bit, a tabulated line included.
TEST_F(Hydliw, SameSumsAsThePlaneParallelRoutineForTheSameLines) {
  std::vector<double> wl;
  for (int k = 0; k < 30; ++k) wl.push_back(4000 + k * 10.0 / 29);
  points(wl);
  flag_all(2, 12, 40);
  hydprf.ILHYD(2, 10) = 1;
  hydprf.NWLHYD(1) = 3;
  for (int k = 1; k <= 3; ++k) {
    hydprf.WLHYD(1, k) = k - 2.0;
    for (int id = 1; id <= 2; ++id) hydprf.PRFHYD(1, id, k) = -12.0 - 2.5 * (k - 2.0) + 0.1 * id;
  }
  levpar.IFWOP(kTop) = -1;
  // Plane-parallel: the edges at points 1, 2, the same points from 3 on.
  Array1<double, MFRQ> ab, em;
  for (int id : {1, 2}) {
    const Result w = run(id);
    basnum.NFREQ = 32;
    for (int ij = 32; ij >= 3; --ij) {
      freqsy.WLAM(ij) = freqsy.WLAM(ij - 2);
      freqsy.FREQ(ij) = freqsy.FREQ(ij - 2);
    }
    hylpar.ISERH = 2;
    hylpar.MHLOW = 12;
    hylpar.MHUPP = 40;
    hydlin(id, 3, 32, ab, em);
    for (int ij = 1; ij <= 30; ++ij) {
      EXPECT_EQ(w.ab(ij), ab(ij + 2)) << id << " " << ij;
      EXPECT_EQ(w.em(ij), em(ij + 2)) << id << " " << ij;
    }
    points(wl);
  }
}

// Two Balmer lines with Doppler cores (AD > 1.26) at every point: the line
// integral is the oscillator strength times the core, erf(DIV), plus the two
// Stark wings beyond the junction, 4 (DIV STDOP)^-1.5 in beta.
TEST_F(Hydliw, ApproximateProfilesCarryTheOscillatorStrength) {
  depth(1, 1e4, 1e13);
  inppar.LOGG = 2.5;
  double xk[2], wl0[2], fij[2], fij0;
  stark0(2, 5, 1, xk[0], wl0[0], fij[0], fij0);
  stark0(2, 6, 1, xk[1], wl0[1], fij[1], fij0);
  // Dense points (0.015 A) over +-1.2 A of each centre, then steps growing by 3 %.
  std::vector<double> wl;
  for (double c : wl0) {
    for (int k = -80; k <= 80; ++k) wl.push_back(c + 0.015 * k);
    for (double x = 1.2; x < 400; x *= 1.03) {
      wl.push_back(c - x);
      wl.push_back(c + x);
    }
  }
  const double blue = 3950, red = 4500;
  std::erase_if(wl, [&](double w) { return w < blue || w > red; });
  std::sort(wl.begin(), wl.end());
  wl.erase(std::unique(wl.begin(), wl.end(), [](double a, double b) { return b - a < 1e-6; }), wl.end());
  ASSERT_LE(wl.size(), std::size_t(MFRQ));
  points(wl);
  // Lines j = MHLOW .. MHLOW + 1 at low gravity: H gamma and H delta only.
  flag_all(2, 5, 40);
  const Result r = run();
  double integral = 0.0;
  for (int ij = 1; ij < basnum.NFREQ; ++ij)
    integral += 0.5 * (r.ab(ij) + r.ab(ij + 1)) * (freqsy.FREQ(ij) - freqsy.FREQ(ij + 1));

  const double t = 1e4, ne = 1e13;
  const double f0 = 1.25e-9 * std::pow(ne, 2.0 / 3.0);
  double expect = 0.0;
  for (int l = 0; l < 2; ++l) {
    const int j = 5 + l;
    const double kf0 = xk[l] * f0;
    const double dlam_dop =
        wl0[l] / kC * 1e8 * std::sqrt(2 * 1.380649e-16 * t / 1.6735575e-24);  // Doppler width, A
    auxhyd.STDOP = dlam_dop / kf0;
    double ad, div = 0.0;
    divstr(ad, div);
    ASSERT_GT(ad, 1.3) << j;
    const double stdop = auxhyd.STDOP;
    // Wings beyond the ends of the grid: 2 * integral of 1.5 beta^-2.5.
    const double tails = 2 * std::pow((wl0[l] - blue) / kf0, -1.5) + 2 * std::pow((red - wl0[l]) / kf0, -1.5);
    const double profile = std::erf(div) + 4 * std::pow(div * stdop, -1.5) - tails;
    const double abtra = modelp.LEVPOP(2, 1) * occupation(j);
    const double stim = -std::expm1(-4.79928144e-11 * kC / wl0[l] / t);
    expect += abtra * stim * 0.02654 * fij[l] * profile;
  }
  EXPECT_NEAR(integral / expect, 1.0, 5e-3);
}

TEST_F(Hydliw, SeriesByThePointsWavelength) {
  struct Case {
    double wl;
    int iserhw, nunbal;
    std::set<int> lower;
  };
  const Case cases[] = {
      {21000, 4, 0, {3, 4}},    {21500, 4, 0, {4}},  // between the first two rows: its own series
      {44600, 6, 0, {4, 5, 6}}, {44660, 7, 0, {7}},
      {72000, 7, 0, {6, 7, 8}}, {77000, 7, 0, {5, 6, 7, 8, 9}},
      {10000, 3, 0, {3}},       {10000, 3, 1, {2, 3}},  // Balmer alpha satellites join the Paschen lines
  };
  for (const Case& c : cases) {
    points({c.wl});
    flag_all(c.iserhw, 12, 40);
    quasun.NUNBAL = c.nunbal;
    EXPECT_EQ(levels_in_use(false), c.lower) << c.wl;
  }
}

TEST_F(Hydliw, UpperLevelsByGravityAndDistanceFromTheLines) {
  struct Case {
    double wl, logg;
    int iserhw, mhlow, mhupp;
    bool merged;
    std::set<int> upper;
  };
  std::set<int> infrared = range(11, 40);
  infrared.insert(7);
  const Case cases[] = {
      {4000, 2.5, 2, 5, 40, false, range(5, 6)},   // low gravity near the lines: narrow
      {4000, 4.0, 2, 5, 20, false, range(3, 28)},  // MHUPP + 8
      {4000, 4.0, 2, 5, 40, false, range(3, 40)},
      {4000, 4.0, 2, 5, 40, true, range(3, 39)},     // a merged top level is not an explicit population
      {4000, 2.5, 2, 15, 20, false, range(14, 23)},  // far from the first lines: wide
      {4000, 4.0, 2, 15, 20, false, range(8, 28)},
      {4000, 7.0, 2, 15, 20, false, range(7, 30)},  // the step of log g above 6
      // Series 6 to 9: lower levels above 7 always take the wide range.
      {80000, 2.5, 7, 12, 40, false, infrared},
  };
  for (const Case& c : cases) {
    points({c.wl});
    flag_all(c.iserhw, c.mhlow, c.mhupp);
    inppar.LOGG = c.logg;
    levpar.IFWOP(kTop) = c.merged ? -1 : 0;
    EXPECT_EQ(levels_in_use(true), c.upper) << c.wl << " log g " << c.logg << " " << c.mhlow;
  }
}

// Lyman alpha alone (upper levels 2..2): with its satellites requested it
// takes the approximate profile with one Stark wing, also when it has a
// table, plus the satellites; without them, the table.
TEST_F(Hydliw, LymanAlphaWithSatellitesIgnoresItsTable) {
  std::vector<double> wl;
  for (int k = 0; k < 20; ++k) wl.push_back(1225 + k);  // Stark wing, far from the Doppler core
  points(wl);
  flag_all(1, 1, 40);
  inppar.LOGG = 2.5;
  const Result both_wings = run();
  quasun.NUNALP = 67;
  const Result one_wing = run();
  for (int ij = 1; ij <= basnum.NFREQ; ++ij)
    EXPECT_NEAR(abso(one_wing, ij) / abso(both_wings, ij), 0.5, 1e-12);

  // A table: power law c dl^-2.5 per Hz on log10 offsets 0.1 .. 100 A.
  const double c = 1e-9;
  hydprf.ILHYD(1, 2) = 1;
  hydprf.NWLHYD(1) = 4;
  for (int k = 1; k <= 4; ++k) {
    hydprf.WLHYD(1, k) = k - 2.0;
    hydprf.PRFHYD(1, 1, k) = std::log10(c) - 2.5 * hydprf.WLHYD(1, k);
  }
  const Result with_table = run();
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) EXPECT_EQ(with_table.ab(ij), one_wing.ab(ij));

  // Satellites: one constant coefficient of the neutral-hydrogen column adds
  // POPI (POPI / QSNRM1) 3 C_alpha to the line.
  callarda.NQSAT = 2;
  callarda.QSATAB.fill(0.0);
  callarda.QSATAB(1, 1) = 1100;
  callarda.QSATAB(2, 1) = 1300;
  callarda.QSATAB(1, 2) = callarda.QSATAB(2, 2) = 3.0;
  callarda.QSNRM1 = 1e14;
  callarda.QSNRM2 = 1e15;
  callarda.QSEXP1 = callarda.QSEXP2 = 0.0;
  const Result sat = run();
  const double popi = modelp.LEVPOP(1, 1);
  const double added = popi * popi / 1e14 * 3.0 * double(5.444315e-23f);  // Lyman alpha absorbs with PJ(1)
  for (int ij = 1; ij <= basnum.NFREQ; ++ij)
    EXPECT_NEAR(abso(sat, ij) - abso(one_wing, ij), added, 1e-9 * added) << ij;
  callarda.NQSAT = 0;

  quasun.NUNALP = 0;
  const Result tabulated = run();
  const double wlc = hydprf.WL0HYD(1, 2);
  const double fid = 0.02654 * (0.1387 + 0.27746);
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
    const double expect = popi * fid * c * std::pow(freqsy.WLAM(ij) - wlc, -2.5);
    EXPECT_NEAR(abso(tabulated, ij) / expect, 1.0, 1e-6) << ij;
  }
}

TEST_F(Hydliw, LasersOffDropAnInvertedPoint) {
  // H alpha alone at low gravity, with its upper level overpopulated 100-fold at depth 1.
  std::vector<double> wl;
  for (int k = 0; k < 10; ++k) wl.push_back(6540 + 5.0 * k);
  points(wl);
  flag_all(2, 2, 40);
  inppar.LOGG = 2.5;
  modelp.LEVPOP(3, 1) *= 100;
  const Result lasing = run(1);
  const Result normal = run(2);
  lasers.LASOFF = true;
  const Result dropped = run(1);
  const Result kept = run(2);
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
    EXPECT_LT(lasing.ab(ij), 0.0) << ij;
    EXPECT_GT(lasing.em(ij), 0.0) << ij;
    EXPECT_EQ(dropped.ab(ij), 0.0) << ij;
    EXPECT_EQ(dropped.em(ij), 0.0) << ij;
    EXPECT_GT(normal.ab(ij), 0.0) << ij;
    EXPECT_EQ(kept.ab(ij), normal.ab(ij)) << ij;
    EXPECT_EQ(kept.em(ij), normal.em(ij)) << ij;
  }
}

}  // namespace
}  // namespace korvane
