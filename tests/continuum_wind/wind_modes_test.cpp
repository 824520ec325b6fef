// The wind-mode opacity and the continuum alone against recording doubles:
// which arrays each mode writes, which line routines it calls, the set grid
// interpolated from the continuum grid, and the reference opacity of the
// molecular windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "continuum/wind_opacity.hpp"
#include "control/records.hpp"
#include "doubles.hpp"
#include "linelist/records.hpp"
#include "synthesis/records.hpp"

namespace korvane {
namespace {

// Speed of light in angstroms per second: dividing by a wavelength of 4000 A gives 7.4948e14 Hz.
constexpr double kCang = 2.997925e18;
// Negative, while the doubles give positive sums here, so a point still holding this value was not
// written.
constexpr double UNSET = -5;

CrossArray CROSS;
FreqArray ABSO, EMIS, ABSOC, EMISC, SCATC;

class WindOpacity : public ::testing::Test {
 protected:
  void SetUp() override {
    wind::log = wind::Log{};
    wind::line_points.clear();
    basicm = Basicm{};
    basnum = Basnum{};
    blapar = Blapar{};
    molflg.IFMOL = 0;
    moltot.NMLIST = 0;
    basicm.IDSTD = 1;
    blapar.OPRMIN = 1e-3;
    // Density grows with depth, so a result taken from the wrong depth has a different electron
    // term.
    for (int ID = 1; ID <= 3; ++ID) modelp.ELEC(ID) = 1e13 * ID;
    // Continuum points 4000, 4500, ..., 6500 A; set points from 4100 A,
    // point 5 on the continuum point of 5000 A.
    basnum.NFREQC = 6;
    // Wavelength rises with k, so the frequencies fall: FREQC(k) is the upper end of interval k
    // and FREQC(k + 1) the lower.
    for (int k = 1; k <= 6; ++k) freqsy.FREQC(k) = kCang / (3500 + 500 * k);
    const std::vector<double> wl = {4100, 4300, 4600, 4800, 5000, 5200, 5400, 5700, 5900, 6100, 6300, 6400};
    basnum.NFREQ = static_cast<int>(wl.size());
    for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
      freqsy.FREQ(ij) = kCang / wl[static_cast<std::size_t>(ij - 1)];
      // Finds k with FREQC(k) >= FREQ(ij) > FREQC(k + 1). The loop has no bound of its own and
      // relies on the set points staying short of 6500 A. On equality it moves on, so 5000 A gets
      // k = 3 and sits at the upper end of its interval.
      int k = 1;
      while (freqsy.FREQC(k + 1) >= freqsy.FREQ(ij)) ++k;
      freqsy.IJCI(ij) = k;
      // Weight of the upper-frequency end, linear in frequency: 4100 A lies between 4000 and 4500
      // A and gets about 0.78.
      freqsy.CIW1(ij) = (freqsy.FREQ(ij) - freqsy.FREQC(k + 1)) / (freqsy.FREQC(k) - freqsy.FREQC(k + 1));
    }
    fill_all();
  }
  static void fill_all() {
    for (FreqArray* a : {&ABSO, &EMIS, &ABSOC, &EMISC, &SCATC}) a->fill(UNSET);
  }
  // The continuum interpolated onto set point ij.
  static double interp(const FreqArray& c, int ij) {
    // Tests compare this bit for bit with EXPECT_EQ, so the form of the expression matters as well
    // as its value.
    const int k = freqsy.IJCI(ij);
    const double W = freqsy.CIW1(ij);
    return W * c(k) + (1 - W) * c(k + 1);
  }
  // A single written point makes this false, so a negated check proves that something was written,
  // not that every point was.
  static bool untouched(const FreqArray& a, int n) {
    for (int ij = 1; ij <= n; ++ij) {
      if (a(ij) != UNSET) return false;
    }
    return true;
  }
};

// No line_points are armed, so the line routines return zeros and any change on the set grid comes
// from the interpolated continuum.
TEST_F(WindOpacity, EachModeWritesAndCallsWhatItShould) {
  struct Case {
    const char* what;
    int MODRUN, IFLIN, NFREQ, ID, IFMOL;
    bool continuum, set_grid;
    const char* calls;
  };
  const int N = basnum.NFREQ;
  for (const Case& c : {
           Case{"continuum only", 0, 0, N, 2, 1, true, false, ""},
           Case{"two-point set", 0, 1, 2, 2, 1, true, false, ""},
           Case{"single depth, other depth", -1, 1, N, 2, 1, false, false, ""},
           Case{"single depth, standard depth", -1, 1, N, 1, 1, true, false, ""},
           Case{"lines", 0, 1, N, 2, 1, true, true,
                "linopw molop(1) molop(2) hydliw he2liw phtion(set,12) phtx(set,0)"},
           Case{"lines, molecules off", 0, 1, N, 2, 0, true, true,
                "linopw hydliw he2liw phtion(set,12) phtx(set,0)"},
           Case{"run mode 2", 2, 1, N, 2, 1, true, true, "hydliw he2liw phtion(set,12) phtx(set,0)"},
       }) {
    SCOPED_TRACE(c.what);
    wind::log = wind::Log{};
    // The cases share the arrays, so without a refill one case's output would count as written in
    // the next.
    fill_all();
    basicm.MODRUN = c.MODRUN;
    basnum.NFREQ = c.NFREQ;
    molflg.IFMOL = c.IFMOL;
    moltot.NMLIST = 2;
    opacw(c.ID, CROSS, ABSO, EMIS, ABSOC, EMISC, SCATC, c.IFLIN);
    EXPECT_EQ(wind::calls(), c.calls);
    EXPECT_EQ(untouched(ABSOC, basnum.NFREQC), !c.continuum);
    EXPECT_EQ(untouched(SCATC, basnum.NFREQC), !c.continuum);
    // Checks all 12 points, not the case's NFREQ, so the two-point case also covers points 3 to
    // 12.
    EXPECT_EQ(untouched(ABSO, N), !c.set_grid);
    EXPECT_EQ(untouched(EMIS, N), !c.set_grid);
    // One per-point call for each of the 6 continuum points, even when the set has only two
    // points.
    EXPECT_EQ(wind::log.rules.size(), c.continuum ? 6u : 0u);
  }
}

TEST_F(WindOpacity, ContinuumPointsWithThomsonInTheAbsorption) {
  opacw(2, CROSS, ABSO, EMIS, ABSOC, EMISC, SCATC, 0);
  // At depth 2 the density is 2e13, which gives 1.33032e-11. It belongs in ABSOC here and must not
  // appear in SCATC.
  const double SCE = 6.6516e-25 * modelp.ELEC(2);
  for (int k = 1; k <= basnum.NFREQC; ++k) {
    const double FR = freqsy.FREQC(k);
    EXPECT_DOUBLE_EQ(ABSOC(k), wind::bound_free(2, FR) + SCE);
    EXPECT_EQ(EMISC(k), wind::emission(2, FR));
    EXPECT_EQ(SCATC(k), wind::scattering(FR));
    // With the CONTS threshold of opac and no population floor.
    EXPECT_FALSE(wind::log.rules[static_cast<std::size_t>(k - 1)].population_floor);
    EXPECT_TRUE(wind::log.rules[static_cast<std::size_t>(k - 1)].conts_drop);
  }
  // One past NFREQC, so the loop over the continuum grid must stop at its last point.
  EXPECT_EQ(ABSOC(7), UNSET);
}

TEST_F(WindOpacity, SetGridInterpolatedWithTheLinesAdded) {
  molflg.IFMOL = 1;
  moltot.NMLIST = 1;
  // The two routines at point 9 check that opacities are added up, not overwritten: 3e-6 + 4e-6 =
  // 7e-6.
  wind::line_points = {
      {"linopw", {2, 1e-6}}, {"molop(1)", {7, 2e-6}}, {"hydliw", {9, 3e-6}}, {"he2liw", {9, 4e-6}}};
  opacw(1, CROSS, ABSO, EMIS, ABSOC, EMISC, SCATC, 1);
  const std::vector<double> lines = {0, 1e-6, 0, 0, 0, 0, 2e-6, 0, 7e-6, 0, 0, 0};
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
    const double l = lines[static_cast<std::size_t>(ij - 1)];
    // Without a line only zeros are added, so equality can be exact; with lines, rounding may
    // depend on the order of the additions.
    if (l == 0) {
      EXPECT_EQ(ABSO(ij), interp(ABSOC, ij)) << ij;
      EXPECT_EQ(EMIS(ij), interp(EMISC, ij)) << ij;
    } else {
      EXPECT_DOUBLE_EQ(ABSO(ij), interp(ABSOC, ij) + l) << ij;
      EXPECT_DOUBLE_EQ(EMIS(ij), interp(EMISC, ij) + 1e-3 * l) << ij;
    }
  }
  // The set point on a continuum point takes that point's continuum exactly.
  EXPECT_EQ(freqsy.CIW1(5), 1);
  EXPECT_EQ(ABSO(5), ABSOC(3));
  EXPECT_EQ(EMIS(5), EMISC(3));
  // The molecular windows see the continuum of the first two set points,
  // scattering included, before any line.
  ASSERT_EQ(wind::log.avab.size(), 1u);
  // Both points lie in the first continuum interval. S is the sum over the two, so the factor 0.5
  // below averages absorption and scattering together.
  const double S = interp(SCATC, 1) + interp(SCATC, 2);
  EXPECT_GT(wind::log.avab[0], 0);
  // The factor 1e-3 is OPRMIN. The linopw line at point 2 is 1e-6 against a continuum of about
  // 5e-10, so including it would change the result by orders of magnitude.
  EXPECT_DOUBLE_EQ(wind::log.avab[0], 1e-3 * 0.5 * (interp(ABSOC, 1) + interp(ABSOC, 2) + S));
}

TEST_F(WindOpacity, ContinuumAloneOnTheContinuumGrid) {
  crosew(CROSS);
  EXPECT_EQ(wind::log.fill_grid, "cont");
  EXPECT_EQ(wind::log.fill_n, 6);
  // No early return in the single-depth mode.
  basicm.MODRUN = -1;
  // Depth 2 is not the standard depth 1, the combination in which opacw writes nothing.
  opacon(2, CROSS, ABSOC, EMISC, SCATC);
  EXPECT_EQ(wind::calls(), "phtion(cont,6) phtx(cont,1)");
  const double SCE = 6.6516e-25 * modelp.ELEC(2);
  for (int k = 1; k <= basnum.NFREQC; ++k) {
    const double FR = freqsy.FREQC(k);
    // The electron term goes the other way from opacw: it is absent from ABSOC and added to SCATC,
    // so the two outputs are not interchangeable. The point rules below are reversed as well.
    EXPECT_EQ(ABSOC(k), wind::bound_free(2, FR));
    EXPECT_EQ(EMISC(k), wind::emission(2, FR));
    EXPECT_DOUBLE_EQ(SCATC(k), SCE + wind::scattering(FR));
    EXPECT_TRUE(wind::log.rules[static_cast<std::size_t>(k - 1)].population_floor);
    EXPECT_FALSE(wind::log.rules[static_cast<std::size_t>(k - 1)].conts_drop);
  }
  EXPECT_TRUE(untouched(ABSO, basnum.NFREQ));
}

}  // namespace
}  // namespace korvane
