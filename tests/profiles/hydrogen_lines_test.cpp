// Hydrogen line opacity: LTE consistency, series and upper-level selection,
// line strength and widths of the approximate Stark profile, the tabulated
// profiles, the pseudo-continuum and the H-He profile of Lyman alpha.
#include "profiles/hydrogen_lines.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"
#include "profiles/pseudo_continuum.hpp"
#include "profiles/records.hpp"
#include "profiles/stark.hpp"
#include "synthesis/records.hpp"
#include "tests/profiles/hydrogen_sums.hpp"
#include "tests/profiles/line_grid.hpp"

namespace korvane {
namespace {

constexpr double kC = 2.997925e18;  // Angstrom / s
constexpr int kNLevels = 20;        // explicit H I levels whose populations are used (level 21 is not)
constexpr int kProton = 22;

using Out = Array1<double, MFRQ>;
using testing::abso;
using testing::emis;
using testing::occupation;
using testing::planck;
using Result = testing::HydrogenSums;

class Hydlin : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::hydrogen_atom(kNLevels + 1, kProton);
    depth(1, 1e4, 1e14);
    depth(2, 6500, 3e12, 2e5);
  }

  // A depth in LTE; level kNLevels + 1 too, whose population is not used.
  static void depth(int id, double t, double ne, double vturb = 0.0) {
    testing::lte_hydrogen_depth(id, t, ne, vturb, kNLevels + 1, kProton);
  }

  // Set edges at points 1 (blue) and 2 (red), then np points from blue to red.
  static void grid(double blue, double red, int np) { testing::line_grid(blue, red, np); }
  static void series(int iserh, int mhlow, int mhupp) {
    hylpar.IHYL = 1;
    hylpar.ISERH = iserh;
    hylpar.MHLOW = mhlow;
    hylpar.MHUPP = mhupp;
  }

  static Result run(int id = 1, int ij0 = 3, int ij1 = -1) {
    if (ij1 < 0) ij1 = basnum.NFREQ;
    Result r;
    r.ab.fill(-7.0);
    r.em.fill(-7.0);
    hydlin(id, ij0, ij1, r.ab, r.em);
    return r;
  }
  // The lower (or, with emitting = true, the upper) levels of the lines taken.
  static std::set<int> levels_in_use(bool emitting) {
    return testing::levels_in_use([] { return run(); }, kNLevels, 3, emitting);
  }
};

std::string stop_message(const std::function<void()>& f) {
  try {
    f();
  } catch (const Stop& s) {
    return s.message;
  }
  return "";
}

using testing::range;

TEST_F(Hydlin, LteEmissionIsPlanckTimesAbsorption) {
  struct Set {
    double blue, red;
    int np, iserh, mhlow, mhupp;
  };
  const Set sets[] = {
      {1020, 1030, 50, 1, 3, 3},    {4000, 4010, 60, 2, 6, 6},     {6553, 6573, 60, 2, 2, 3},
      {10000, 10100, 60, 3, 0, 40}, {15000, 15100, 60, 3, 0, 40},  {61000, 61500, 60, 3, 0, 40},
      {80000, 80500, 60, 3, 0, 40}, {270000, 510000, 2, 3, 0, 40},
  };
  for (const Set& s : sets) {
    grid(s.blue, s.red, s.np);
    series(s.iserh, s.mhlow, s.mhupp);
    for (int id : {1, 2}) {
      const Result r = run(id);
      for (int ij = 3; ij <= basnum.NFREQ; ++ij) {
        ASSERT_GT(r.ab(ij), 0.0) << s.blue << " point " << ij;
        EXPECT_NEAR(r.em(ij) / (r.ab(ij) * planck(freqsy.FREQ(ij), modelp.TEMP(id))), 1.0, 5e-4)
            << s.blue << " depth " << id << " point " << ij;
      }
    }
  }
}

TEST_F(Hydlin, SeriesFollowTheWavelengthOfTheRange) {
  struct Set {
    double blue, red;
    int iserh, mhlow;
    bool tables;
    std::set<int> lower;
  };
  const Set sets[] = {
      {4000, 4010, 2, 6, false, {2}},       // Balmer
      {10000, 10100, 3, 0, false, {3}},     // Paschen
      {15000, 15100, 3, 0, false, {3, 4}},  // Paschen and Brackett beyond 14000
      // Beyond 60000: series 4 to 7. No Brackett line lies within 25 % of the
      // set, but a tabulated one counts at every point; a tabulated Paschen
      // line does not, its series is not computed.
      {61000, 61500, 3, 0, false, {5, 6, 7}},
      {61000, 61500, 3, 0, true, {4, 5, 6, 7}},
  };
  for (const Set& s : sets) {
    grid(s.blue, s.red, 40);
    series(s.iserh, s.mhlow, 40);
    hydprf.ILHYD.fill(0);
    if (s.tables) {
      hydprf.ILHYD(3, 4) = 1;
      hydprf.ILHYD(4, 5) = 2;
      for (int l = 1; l <= 2; ++l) {
        hydprf.NWLHYD(l) = 2;
        hydprf.WLHYD(l, 1) = -3;
        hydprf.WLHYD(l, 2) = 3;
        hydprf.PRFHYD(l, 1, 1) = hydprf.PRFHYD(l, 1, 2) = -11;
      }
    }
    EXPECT_EQ(levels_in_use(false), s.lower) << s.blue;
  }
}

TEST_F(Hydlin, BalmerUpperLevelsWidenForHighGravity) {
  // Set 4000-4010 Angstrom: its red and blue edges lie between H delta and
  // H epsilon (upper level 6 for both). Low gravity takes j = 5..9; high
  // gravity j = 3..14, of which H alpha falls outside the +-25 % window.
  grid(4000, 4010, 40);
  series(2, 6, 6);
  inppar.LOGG = 2.5;
  EXPECT_EQ(levels_in_use(true), range(5, 9));
  inppar.LOGG = 4.0;
  EXPECT_EQ(levels_in_use(true), range(4, 14));
  // The lower level is 2 in both cases.
  EXPECT_EQ(levels_in_use(false), std::set<int>{2});
}

TEST_F(Hydlin, NothingWithoutHydrogenOrSeries) {
  grid(4000, 4010, 20);
  series(2, 6, 6);
  const auto expect_zero = [](const Result& r) {
    for (int ij = 1; ij <= 30; ++ij) {
      const bool in = ij >= 3 && ij <= 22;
      EXPECT_EQ(r.ab(ij), in ? 0.0 : -7.0) << ij;
      EXPECT_EQ(r.em(ij), in ? 0.0 : -7.0) << ij;
    }
  };
  auxind.IATH = 0;
  expect_zero(run());
  auxind.IATH = 1;
  modelp.POPNU(1, 1, 1) = 0.0;
  expect_zero(run());
  modelp.POPNU(1, 1, 1) = 1.0;
  hylpar.ISERH = 0;
  expect_zero(run());
  // With a series, points outside the range still keep the caller's values.
  hylpar.ISERH = 2;
  const Result r = run(1, 5, 9);
  EXPECT_EQ(r.ab(4), -7.0);
  EXPECT_EQ(r.ab(10), -7.0);
  EXPECT_GT(r.ab(5), 0.0);
}

TEST_F(Hydlin, SeriesBeyondTheLevelTablesStop) {
  grid(4000, 4010, 20);
  series(9, 10, 40);
  EXPECT_EQ(stop_message([] { run(); }), " hydlin: hydrogen series 9 out of range");
}

TEST_F(Hydlin, DissolvedUpperLevelEmitsNothing) {
  // H alpha and H beta take the lower population alone; their emission
  // divides by the upper level's occupation probability, which may be 0.
  grid(4800, 4900, 20);
  series(2, 3, 5);
  modelp.OCCHYD(4, 1) = 0.0;
  const Result r = run();
  for (int ij = 3; ij <= 22; ++ij) {
    EXPECT_TRUE(std::isfinite(r.ab(ij)) && std::isfinite(r.em(ij))) << ij;
    EXPECT_GT(r.ab(ij), 0.0) << ij;
  }
}

TEST_F(Hydlin, EdgePointsOnlyWhenCalledForThem) {
  grid(4000, 4010, 20);
  series(2, 6, 6);
  const Result edges = run(1, 1, 2);
  const Result grid_points = run(1, 3, 22);
  EXPECT_DOUBLE_EQ(edges.ab(1), grid_points.ab(3));  // the same wavelength
  EXPECT_DOUBLE_EQ(edges.ab(2), grid_points.ab(22));
  EXPECT_EQ(edges.ab(3), -7.0);
}

TEST_F(Hydlin, PseudoContinuumOnlyWithATable) {
  grid(4000, 4010, 20);
  series(2, 6, 6);
  const Result lines = run();
  gompar.IHGOM = 2;
  gompar.HGLIM = 1e12;  // below the electron density of depth 1
  const Result kept = run();
  for (int ij = 3; ij <= 22; ++ij) {
    EXPECT_EQ(kept.ab(ij), lines.ab(ij));
    EXPECT_EQ(kept.em(ij), lines.em(ij));
  }
  // With a table the Balmer series gives way to the pseudo-continuum alone.
  gomopa.NGOM = 2;
  gomopa.FRGOM(1) = kC / 5000;
  gomopa.FRGOM(2) = kC / 3000;
  gomopa.WLGOM(1) = double(2.997925e18f) / gomopa.FRGOM(1);
  gomopa.WLGOM(2) = double(2.997925e18f) / gomopa.FRGOM(2);
  gomopa.OPGOM(1, 1) = gomopa.OPGOM(2, 1) = std::log(1e-17);
  const Result pseudo = run();
  Out ab, em;
  ab.fill(0);
  em.fill(0);
  std::vector<double> pj(50);
  for (int n = 1; n <= kNLevels; ++n) pj[n - 1] = modelp.LEVPOP(n, 1);
  ghydop(1, 3, 22, pj, ab, em);
  for (int ij = 3; ij <= 22; ++ij) {
    EXPECT_GT(ab(ij), 0);
    EXPECT_NEAR(pseudo.ab(ij), ab(ij), 1e-12 * ab(ij));
    EXPECT_NEAR(pseudo.em(ij), em(ij), 1e-12 * em(ij));
  }
  gomopa.NGOM = 0;
}

// The satellites of a loaded table add the line's lower-level population
// times the satellite profile: with one constant coefficient c, for Lyman
// alpha POPI rH c C_alpha (rH = POPI / QSNRM1), for Balmer alpha (whose lines
// join a Paschen set then) PJ(2) rp c C_Balmer (rp = protons / QSNRM2).
TEST_F(Hydlin, SatellitesAddTheLowerLevelTimesTheSatelliteProfile) {
  struct Case {
    Callard* table;
    int* sw;
    double blue, red;
    int iserh, mhlow, mhupp, column;
    double first, last, scale;
    int level;
  } cases[] = {
      {&callarda, &quasun.NUNALP, 1200, 1230, 1, 2, 2, 2, 1100, 1300, double(5.444315e-23f), 1},
      {&callardc, &quasun.NUNBAL, 10000, 10100, 3, 0, 40, 4, 6000, 11000, double(2.4423493e-21f), 2},
  };
  for (const Case& c : cases) {
    grid(c.blue, c.red, 20);
    series(c.iserh, c.mhlow, c.mhupp);
    *c.sw = 67;
    Callard& t = *c.table;
    t.NQSAT = 2;
    t.QSATAB.fill(0.0);
    t.QSATAB(1, 1) = c.first;
    t.QSATAB(2, 1) = c.last;
    t.QSNRM1 = 1e14;
    t.QSNRM2 = 1e15;
    t.QSEXP1 = t.QSEXP2 = 0.0;
    const Result without = run();
    t.QSATAB(1, c.column) = t.QSATAB(2, c.column) = 3.0;
    const Result with = run();
    const double popi = modelp.LEVPOP(c.level, 1);
    const double density = c.level == 1 ? popi / 1e14 : modelp.LEVPOP(kProton, 1) / 1e15;
    const double added = popi * density * 3.0 * c.scale;
    for (int ij = 3; ij <= basnum.NFREQ; ++ij) {
      EXPECT_NEAR(abso(with, ij) - abso(without, ij), added, 1e-9 * added) << c.blue << " point " << ij;
    }
    t.NQSAT = 0;
    *c.sw = 0;
  }
}

TEST_F(Hydlin, HeliumProfileAddsTheHeliumWingOfLymanAlpha) {
  // The H-He profile of Lyman alpha needs helium atoms; a constant table
  // value S for the helium density STHE adds PJ(1) S AHE / STHE.
  grid(1200, 1230, 20);
  series(1, 2, 2);
  const Result without = run();
  hhebrd.NUNHHE = 2;
  hhebrd.STHE = 1e19;
  calhhe.NHHE = 2;
  calhhe.XHHE(1) = 1000;
  calhhe.XHHE(2) = 1300;
  calhhe.SHHE(1) = calhhe.SHHE(2) = 4e-15;
  EXPECT_EQ(stop_message([] { run(); }), "");
  EXPECT_EQ(run().ab(10), without.ab(10));  // no helium
  auxind.IATHE = 2;
  atopar.N0A(2) = 30;
  modelp.LEVPOP(30, 1) = 1e17;
  const Result with = run();
  const double added = modelp.LEVPOP(1, 1) * 4e-15 * 1e17 / 1e19;
  for (int ij = 3; ij <= basnum.NFREQ; ++ij) {
    EXPECT_NEAR(abso(with, ij) - abso(without, ij), added, 1e-6 * added) << ij;
  }
  auxind.IATHE = 0;
  calhhe.NHHE = 0;
}

// In the next tests H alpha is alone: the window of +-25 % keeps the other
// Balmer lines out of sets near it.
TEST_F(Hydlin, DopplerCoreCarriesTheOscillatorStrengthAndThermalWidth) {
  const double vturb = 2e5;
  depth(1, 1e4, 1e8, vturb);  // Stark widths negligible
  grid(6553, 6573, MFRQ - 2);
  series(2, 2, 3);
  inppar.LOGG = 2.5;
  const Result r = run();
  double xkij, wl0, fij, fij0;
  stark0(2, 3, 1, xkij, wl0, fij, fij0);
  // Integral over frequency (FREQ decreases along the grid).
  double integral = 0.0, peak = 0.0;
  for (int ij = 3; ij < basnum.NFREQ; ++ij) {
    integral += 0.5 * (abso(r, ij) + abso(r, ij + 1)) * (freqsy.FREQ(ij) - freqsy.FREQ(ij + 1));
    peak = std::max(peak, abso(r, ij));
  }
  const double n2 = modelp.LEVPOP(2, 1);
  EXPECT_NEAR(integral / (0.02654 * fij * n2), 1.0, 2e-3);
  // Full width at half maximum of the Gaussian core.
  std::vector<double> half;
  for (int ij = 3; ij < basnum.NFREQ; ++ij) {
    const double a = abso(r, ij) - 0.5 * peak, b = abso(r, ij + 1) - 0.5 * peak;
    if ((a < 0) != (b < 0))
      half.push_back(freqsy.WLAM(ij) + (freqsy.WLAM(ij + 1) - freqsy.WLAM(ij)) * a / (a - b));
  }
  ASSERT_EQ(half.size(), 2u);
  const double vth2 = 2 * 1.380649e-16 * 1e4 / 1.6735575e-24;
  const double fwhm = 2 * std::sqrt(std::log(2.0)) * wl0 * std::sqrt(vth2 + vturb * vturb) / 2.99792458e10;
  EXPECT_NEAR((half[1] - half[0]) / fwhm, 1.0, 2e-3);
}

TEST_F(Hydlin, StarkWingsGrowWithDensityAndFallAsTheOffsetToThe5Halves) {
  grid(6523, 6603, 801);  // 0.1 Angstrom steps
  series(2, 2, 3);
  inppar.LOGG = 2.5;
  double xkij, wl0, fij, fij0;
  stark0(2, 3, 1, xkij, wl0, fij, fij0);
  const auto at = [&](const Result& r, double dl) {
    const int ij = 3 + static_cast<int>(std::lround((wl0 + dl - 6523) / 0.1));
    return std::pair{abso(r, ij), std::fabs(freqsy.WLAM(ij) - wl0)};
  };
  depth(1, 1e4, 1e15);
  const Result r1 = run();
  modelp.ELEC(1) = 2e15;  // same populations, twice the electrons
  const Result r2 = run();
  for (double dl : {-35.0, -20.0, 20.0, 35.0}) {
    const auto [a1, d1] = at(r1, dl);
    const auto [a2, d2] = at(r2, dl);
    EXPECT_NEAR(a2 / a1, 2.0, 1e-9) << dl;
    const auto [b1, e1] = at(r1, dl / 2);
    EXPECT_NEAR(b1 / a1, std::pow(d1 / e1, 2.5), 1e-9 * b1 / a1) << dl;
  }
}

TEST_F(Hydlin, TabulatedStarkProfileAtEveryPoint) {
  grid(4000, 4010, 20);
  series(2, 6, 6);
  const Result without = run();
  // H alpha with a table: a power law C dl^-2.5 per Hz, on log10 offsets of
  // 0.01 to 10 Angstrom, straight in log-log and so exact when extrapolated.
  const double c = 3e-12;
  hydprf.ILHYD(2, 3) = 1;
  hydprf.NWLHYD(1) = 4;
  for (int k = 1; k <= 4; ++k) {
    hydprf.WLHYD(1, k) = k - 3.0;
    hydprf.PRFHYD(1, 1, k) = std::log10(c) - 2.5 * hydprf.WLHYD(1, k);
  }
  const Result with = run();
  const double wl0 = hydprf.WL0HYD(2, 3);
  const double fid = 0.02654 * (0.3921 + 0.24869);
  const double n2 = modelp.LEVPOP(2, 1);
  for (int ij = 3; ij <= 22; ++ij) {
    const double expect = n2 * fid * c * std::pow(wl0 - freqsy.WLAM(ij), -2.5);
    EXPECT_NEAR((abso(with, ij) - abso(without, ij)) / expect, 1.0, 1e-6) << ij;
  }
  // Second layout: offsets in units of the normal field strength, profile per
  // unit of that offset.
  // (a larger profile, so that it stands out against the other lines).
  hydprf.IHYTAB = 1;
  const double c2 = 1e6 * c;
  for (int k = 1; k <= 4; ++k) hydprf.PRFHYD(1, 1, k) = std::log10(c2) - 2.5 * hydprf.WLHYD(1, k);
  const Result layout2 = run();
  const double f00 = 1.25e-9 * std::pow(1e14, 2.0 / 3.0);
  for (int ij = 3; ij <= 22; ++ij) {
    const double dl = wl0 - freqsy.WLAM(ij);
    const double expect = n2 * fid * c2 * std::pow(dl / f00, -2.5) * wl0 * wl0 / kC / f00;
    EXPECT_NEAR((abso(layout2, ij) - abso(without, ij)) / expect, 1.0, 1e-6) << ij;
  }
  // A point at the line centre takes the offset 1e-4 Angstrom.
  hydprf.IHYTAB = 0;
  for (int k = 1; k <= 4; ++k) hydprf.PRFHYD(1, 1, k) = std::log10(c) - 2.5 * hydprf.WLHYD(1, k);
  grid(wl0 - 1, wl0 + 1, 3);
  freqsy.WLAM(4) = wl0;
  const Result centre = run(1, 4, 4);
  hydprf.ILHYD(2, 3) = 0;
  const Result centre0 = run(1, 4, 4);
  EXPECT_NEAR((abso(centre, 4) - abso(centre0, 4)) / (n2 * fid * c * std::pow(double(1e-4f), -2.5)), 1.0,
              1e-6);
}

TEST_F(Hydlin, BlueAndRedTablesBySideOfTheCentre) {
  grid(6553, 6573, 21);
  series(2, 2, 3);
  inppar.LOGG = 2.5;
  // Constant profiles: 10^-3 per unit F0 blueward, 10^-4 redward.
  hydprf.ILHYD(2, 3) = 1;
  hydprf.NWLHYD(1) = 2;
  hydprf.WLHYD(1, 1) = -3;
  hydprf.WLHYD(1, 2) = 3;
  hydprf.PRFHYD(1, 1, 1) = hydprf.PRFHYD(1, 1, 2) = -9.0;  // the plain table: 1e-9 per Hz
  xenprf.ILXEN(2, 3) = 1;
  xenprf.NWLXEN(1) = 2;
  xenprf.WLXEN(1, 1) = -6;
  xenprf.WLXEN(1, 2) = 6;
  for (int k = 1; k <= 2; ++k) {
    xenprf.PRFXB(1, 1, k) = -3.0;
    xenprf.PRFXR(1, 1, k) = -4.0;
  }
  run();  // the first call fills WL0HYD
  const double wl0 = hydprf.WL0HYD(2, 3);
  freqsy.WLAM(13) = wl0;                         // one point at the centre
  freqsy.FREQ(13) = double(2.997925e18f) / wl0;  // the centre as the tables place it
  const Result x = run();
  const double f00 = 1.25e-9 * std::pow(1e14, 2.0 / 3.0);
  const double strength = modelp.LEVPOP(2, 1) * 0.02654 * (0.3921 + 0.24869);
  for (int ij = 3; ij <= 23; ++ij) {
    const bool blue = freqsy.WLAM(ij) <= wl0;
    EXPECT_NEAR(abso(x, ij) / (strength * (blue ? 1e-3 : 1e-4) / f00), 1.0, 1e-4) << ij;
  }
  // Below the density limit of the blue/red tables the plain table is used.
  xenprf.XNEMIN = 15.0;
  const Result plain = run();
  for (int ij = 3; ij <= 23; ++ij) EXPECT_NEAR(abso(plain, ij) / (strength * 1e-9), 1.0, 1e-4) << ij;
}

}  // namespace
}  // namespace korvane
