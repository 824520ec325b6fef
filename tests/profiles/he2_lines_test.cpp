// He II lines generated from the level populations: Saha-Boltzmann levels
// against explicit ones, LTE emission, line centres, line strength, the
// upper-level ranges, the table-line map and the wind-mode twin.
#include "profiles/he2_lines.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "profiles/helium_tables.hpp"
#include "profiles/records.hpp"
#include "profiles/stark.hpp"
#include "synthesis/hydrogen_set.hpp"
#include "synthesis/records.hpp"
#include "tests/profiles/line_grid.hpp"

namespace korvane {
namespace {

constexpr double kC = 2.997925e18;  // Angstrom / s
using Out = Array1<double, MFRQ>;

// Occupation probabilities that fall off towards high levels.
double occupation(int n) { return 1.0 / (1.0 + std::pow(n / 30.0, 8)); }

class He2Lines : public ::testing::Test {
 protected:
  void SetUp() override {
    inppar.AIRLIM = 2000;
    inppar.LOGG = 4.5;
    auxind.IELHE2 = 0;
    hheprf.IHE2PR = 0;
    he2par = He2par{};
    he2par.IFHE2 = 1;
    depth(1, 40000, 1e14, 1e12);
    depth(2, 25000, 3e15, 0);
  }
  // A depth with He III (N/U of stage 3) as many as a tenth of the electrons.
  static void depth(int id, double t, double ne, double he3) {
    modelp.TEMP(id) = t;
    modelp.ELEC(id) = ne;
    modelp.VTURB2(id) = 1e12;
    modelp.POPNU(id, 3, 2) = he3 > 0 ? he3 : 0.1 * ne;
    for (int n = 1; n <= MQNUM; ++n) modelp.OCCHE2(n, id) = occupation(n);
  }
  // The Saha-Boltzmann population of He II level n at depth ID.
  static double lte(int n, int id) {
    const double t = modelp.TEMP(id);
    return 4.1412e-16 * modelp.ELEC(id) * modelp.POPNU(id, 3, 2) / std::pow(t, 1.5) * n * n *
           std::exp(631479.0 / (n * n * t)) * modelp.OCCHE2(n, id);
  }
  static void grid(double blue, double red, int np) { testing::line_grid(blue, red, np); }
  // The set's series from its edges, as the set builder finds them.
  static void set_series() {
    ::testing::internal::CaptureStdout();
    he2set();
    io::flush_all();
    (void)::testing::internal::GetCapturedStdout();
    ASSERT_GT(he2par.IHE2L, 0);
  }
  struct Result {
    Out ab, em;
  };
  static Result run(int id = 1, int ij0 = 3) {
    Result r;
    r.ab.fill(-7);
    r.em.fill(-7);
    he2lin(id, ij0, basnum.NFREQ, r.ab, r.em);
    return r;
  }
  static double peak(const Result& r) { return testing::peak_wavelength(r.ab); }
};

TEST_F(He2Lines, ExplicitLevelsWithSahaBoltzmannValuesGiveTheSameLines) {
  grid(4600, 4750, 300);
  set_series();
  const Result saha = run();
  // He II explicit with 6 levels at 20..25, He III at 26, holding the
  // populations the Saha-Boltzmann formula gives; the line non-LTE option plays no part.
  auxind.IELHE2 = 3;
  ionpar.NFIRST(3) = 20;
  ionpar.NLAST(3) = 25;
  ionpar.NNEXT(3) = 26;
  modelp.LEVPOP(26, 1) = modelp.POPNU(1, 3, 2);
  for (int n = 1; n <= 6; ++n) modelp.LEVPOP(19 + n, 1) = lte(n, 1);
  basicm.NLTOPT = 0;
  const Result explicit_levels = run();
  for (int ij = 3; ij <= basnum.NFREQ; ++ij) {
    ASSERT_GT(saha.ab(ij), 0);
    EXPECT_NEAR(explicit_levels.ab(ij), saha.ab(ij), 1e-12 * saha.ab(ij)) << ij;
    EXPECT_NEAR(explicit_levels.em(ij), saha.em(ij), 1e-12 * saha.em(ij)) << ij;
  }
  // Doubling the model's n = 3 adds the absorption of 3 -> 4 once more at its
  // centre, the part not taken off by stimulated emission 1 - XKF; the
  // emission does not change.
  modelp.LEVPOP(22, 1) *= 2;
  const Result more = run();
  const int centre = 3 + static_cast<int>((4685.7 - 4600) / 150 * 299 + 0.5);
  const double xkf = std::exp(-4.79928e-11 * freqsy.FREQ(centre) / modelp.TEMP(1));
  EXPECT_NEAR((more.ab(centre) - saha.ab(centre)) / saha.ab(centre), 1 / (1 - xkf), 0.02);
  for (int ij = 3; ij <= basnum.NFREQ; ++ij) EXPECT_EQ(more.em(ij), saha.em(ij)) << ij;
  auxind.IELHE2 = 0;
}

TEST_F(He2Lines, LteEmissionIsThePlanckFunctionTimesTheAbsorption) {
  struct Set {
    double blue, red;
    int tables;
  } sets[] = {{1630, 1650, 0}, {3190, 3215, 0}, {4600, 4750, 0},
              {4600, 4750, 1}, {5400, 5420, 0}, {9000, 11000, 0}};
  for (const Set& s : sets) {
    grid(s.blue, s.red, 200);
    set_series();
    hheprf.IHE2PR = s.tables;
    if (s.tables > 0) {
      // Flat tables: 10^-12 per Hz out to 100 A.
      for (int L = 1; L <= 19; ++L) {
        he2prf.NWLHE2(L) = 2;
        he2prf.WLHE2(L, 1) = -4;
        he2prf.WLHE2(L, 2) = 2;
        for (int id = 1; id <= 2; ++id) he2prf.PRFHE2(L, id, 1) = he2prf.PRFHE2(L, id, 2) = -12;
      }
    }
    for (int id = 1; id <= 2; ++id) {
      const Result r = run(id);
      const double t = modelp.TEMP(id);
      for (int ij = 3; ij <= basnum.NFREQ; ++ij) {
        const double nu = freqsy.FREQ(ij);
        const double x = std::exp(-4.79928e-11 * nu / t);
        const double planck = 0.014743 * std::pow(1e-15 * nu, 3) * x / (1 - x);
        ASSERT_GT(r.ab(ij), 0) << s.blue;
        EXPECT_NEAR(r.em(ij) / r.ab(ij) / planck, 1.0, 1e-12) << s.blue << " " << ij;
      }
    }
    hheprf.IHE2PR = 0;
  }
}

TEST_F(He2Lines, LinesSitAtTheirCentresInAirAndVacuum) {
  for (int n = 1; n <= 19; ++n) {
    he2prf.NWLHE2(n) = 4;
    const double wl[4] = {-4, -2, 0, 2};
    for (int k = 1; k <= 4; ++k) {
      he2prf.WLHE2(n, k) = wl[k - 1];
      he2prf.PRFHE2(n, 1, k) = -10 - 2.5 * (wl[k - 1] + 2);  // falling beyond 0.01 A
    }
  }
  // The approximate profile puts 3 -> 4 at the air wavelength of its own
  // formula, 4685.64 A.
  struct Case {
    double centre, airlim;
    int tables;
    double within;
  } cases[] = {
      {1640.43, 2000, 0, 0.02}, {1640.43, 2000, 1, 0.02}, {4685.70, 2000, 0, 0.1}, {4685.70, 2000, 1, 0.02},
      {4686.95, 1e18, 0, 0.02}, {4686.95, 1e18, 1, 0.02}, {6562.8, 2000, 0, 3.0},
  };
  for (const Case& c : cases) {
    inppar.AIRLIM = c.airlim;
    hheprf.IHE2PR = c.tables;
    grid(c.centre - 4, c.centre + 4, 801);
    set_series();
    EXPECT_NEAR(peak(run()), c.centre, c.within) << c.centre << " " << c.airlim << " " << c.tables;
  }
  hheprf.IHE2PR = 0;
}

TEST_F(He2Lines, ApproximateLineCarriesItsOscillatorStrength) {
  // Hot and thin: the Doppler core holds the line, the quasi-static wing
  // beyond the junction adds next to nothing. The absorption integrated over
  // frequency is the line's absorbers (stimulated emission taken off) times
  // pi e^2 / mc times the oscillator strength of the shifted components.
  depth(1, 50000, 1e11, 0);
  modelp.VTURB2(1) = 0;
  for (int n = 1; n <= MQNUM; ++n) modelp.OCCHE2(n, 1) = 1;
  grid(4683, 4689, MFRQ - 2);
  set_series();
  const Result r = run();
  double area = 0;
  for (int ij = 3; ij < basnum.NFREQ; ++ij) {
    area += 0.5 * (r.ab(ij) + r.ab(ij + 1)) * (freqsy.FREQ(ij) - freqsy.FREQ(ij + 1));
  }
  double xkij, wl0, fij, fij0;
  stark0(3, 4, 2, xkij, wl0, fij, fij0);
  const double stim = 1 - std::exp(-4.79928e-11 * kC / wl0 / 50000);
  EXPECT_NEAR(area / (lte(3, 1) * stim * 0.02654 * fij), 1.0, 2e-3);
}

// The upper levels n > ISERHE of the lines taken: those whose removal
// (occupation probability 0) changes the result. KILL removes a lower level
// first, so that one series of two can be seen alone.
std::set<int> upper_levels(int kill) {
  if (kill > 0) modelp.OCCHE2(kill, 1) = 0;
  Out a, e;
  he2lin(1, 3, basnum.NFREQ, a, e);
  std::set<int> used;
  for (int n = he2par.ISERHE + 1; n <= 60; ++n) {
    const double keep = modelp.OCCHE2(n, 1);
    modelp.OCCHE2(n, 1) = 0;
    Out b, f;
    he2lin(1, 3, basnum.NFREQ, b, f);
    modelp.OCCHE2(n, 1) = keep;
    for (int ij = 3; ij <= basnum.NFREQ; ++ij) {
      if (b(ij) != a(ij)) {
        used.insert(n);
        break;
      }
    }
  }
  if (kill > 0) modelp.OCCHE2(kill, 1) = occupation(kill);
  return used;
}

using testing::range;

TEST_F(He2Lines, UpperLevelRangesFollowTheSeriesAndTheGravity) {
  struct Case {
    double logg;
    int iserhe, mhelow, mheupp, kill;
    std::set<int> upper;
  } cases[] = {
      // Near the series limit at low gravity only M1 and M1 + 1.
      {4.5, 2, 5, 60, 0, range(5, 6)},
      {4.5, 1, 3, 60, 0, range(3, 4)},
      // Otherwise M1 - 1 to MHEUPP + 3, at most 60.
      {4.5, 2, 9, 12, 0, range(8, 15)},
      {4.5, 1, 5, 60, 0, range(4, 60)},
      {6.5, 2, 5, 12, 0, range(3, 20)},    // high gravity: 5 more at the top, 3 less at the bottom
      {6.5, 3, 20, 30, 0, range(13, 38)},  // and 3 less again far from the lower level
      // Series 4 of the set 4600 to 4750 A: lower level 3 from its own red-edge level.
      {4.5, 4, 9, 12, 3, range(8, 15)},
      {4.5, 4, 9, 12, 4, range(5, 15)},
  };
  grid(4600, 4750, 40);
  for (const Case& c : cases) {
    inppar.LOGG = c.logg;
    he2par.IHE2L = 1;
    he2par.ISERHE = c.iserhe;
    he2par.MHELOW = c.mhelow;
    he2par.MHEUPP = c.mheupp;
    EXPECT_EQ(upper_levels(c.kill), c.upper)
        << c.logg << " " << c.iserhe << " " << c.mhelow << " kill " << c.kill;
  }
}

TEST_F(He2Lines, TabulatedLinesTakeTheirTables) {
  // Which tables change the result of a series: lower level 3 with upper
  // levels 4..60 uses 8 (3-4) and 2..7 (3-5 .. 3-10); lower levels 4 and 5
  // with 5..60 use 17..19 (4-5 .. 4-7) and 9..16 (4-8 .. 4-15).
  hheprf.IHE2PR = 1;
  for (int L = 1; L <= 19; ++L) {
    he2prf.NWLHE2(L) = 2;
    he2prf.WLHE2(L, 1) = -4;
    he2prf.WLHE2(L, 2) = 3;
    he2prf.PRFHE2(L, 1, 1) = he2prf.PRFHE2(L, 1, 2) = -12;
  }
  struct Case {
    double blue, red;
    int iserhe;
    std::set<int> tables;
  } cases[] = {{3500, 3600, 3, range(2, 8)}, {7000, 7100, 5, range(9, 19)}};
  for (const Case& c : cases) {
    grid(c.blue, c.red, 30);
    he2par.IHE2L = 1;
    he2par.ISERHE = c.iserhe;
    he2par.MHELOW = 4;
    he2par.MHEUPP = 60;
    const Result base = run();
    std::set<int> used;
    for (int L = 1; L <= 19; ++L) {
      he2prf.PRFHE2(L, 1, 1) += 1;
      const Result r = run();
      he2prf.PRFHE2(L, 1, 1) -= 1;
      for (int ij = 3; ij <= basnum.NFREQ; ++ij) {
        if (r.ab(ij) != base.ab(ij)) {
          used.insert(L);
          break;
        }
      }
    }
    EXPECT_EQ(used, c.tables) << c.blue;
  }
  hheprf.IHE2PR = 0;
}

TEST_F(He2Lines, OnlyThePointsAskedForAreWritten) {
  grid(4600, 4750, 40);
  set_series();
  const Result r = run(1, 3);
  EXPECT_EQ(r.ab(1), -7);
  EXPECT_EQ(r.em(2), -7);
  const Result all = run(1, 1);
  EXPECT_GT(all.ab(1), 0);
  EXPECT_EQ(all.ab(5), r.ab(5));
}

TEST_F(He2Lines, WindModeGivesTheSameLinesPointByPoint) {
  grid(4600, 4750, 60);
  for (const int iserhe : {2, 3}) {
    he2par.IHE2L = 1;
    he2par.ISERHE = iserhe;
    he2par.MHELOW = 6;
    he2par.MHEUPP = 40;
    for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
      he2paw.IHE2LW(ij) = 1;
      he2paw.ISERHEW(ij) = he2par.ISERHE;
      he2paw.MHELOWW(ij) = he2par.MHELOW;
      he2paw.MHEUPPW(ij) = he2par.MHEUPP;
    }
    he2paw.IHE2LW(7) = -1;  // no He II lines at this point
    const Result std_mode = run(1, 1);
    Result w;
    he2liw(1, w.ab, w.em);
    for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
      EXPECT_EQ(w.ab(ij), ij == 7 ? 0.0 : std_mode.ab(ij)) << ij;
      EXPECT_EQ(w.em(ij), ij == 7 ? 0.0 : std_mode.em(ij)) << ij;
    }
  }
  he2par.IFHE2 = 0;
  Result off;
  off.ab.fill(-7);
  off.em.fill(-7);
  he2liw(1, off.ab, off.em);
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) EXPECT_TRUE(off.ab(ij) == 0 && off.em(ij) == 0) << ij;
}

}  // namespace
}  // namespace korvane
