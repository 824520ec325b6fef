// Which routines the opacity of a set calls in each mode of the standard
// (plane-parallel) mode, over which points, and where their opacities land:
// opac against the recording doubles, so the calls are seen whether those
// routines are built or not.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "continuum/opacity.hpp"
#include "control/records.hpp"
#include "doubles.hpp"
#include "linelist/records.hpp"
#include "synthesis/records.hpp"

namespace korvane {
namespace {

constexpr int N = 6;  // points of the set
using Totals = std::array<double, N>;

CrossArray CROSS;
FreqArray ABSO, EMIS, SCAT;

// One depth; points 3..N lie halfway between the set edges.
void reset() {
  wind::log = wind::Log{};
  wind::line_points.clear();
  wind::lyman = 0;
  basicm = Basicm{};
  basnum.NFREQ = N;
  basicm.IDSTD = 1;
  intkey.IHLCON = 0;
  hylpar.IHYL = -1;
  he2par = He2par{};
  molflg.IFMOL = 0;
  moltot.NMLIST = 0;
  opcpar.IOPHLI = 0;
  blapar.OPRMIN = 1e-3;
  modelp.ELEC(1) = 1e13;
  for (int ij = 1; ij <= N; ++ij) {
    freqsy.FREQ(ij) = 1e15 * (1 + 0.01 * ij);
    freqsy.CIW1(ij) = freqsy.CIW2(ij) = 0.5;
  }
}

// The continuum of point ij as the doubles give it, scattering included:
// exact at the edges (at every point when exact), halfway between them
// elsewhere; the Lyman wings taken off the edges when they are not kept.
double continuum(int ij, bool exact, bool keep_lyman) {
  const auto at = [](int k) {
    const double FR = freqsy.FREQ(k);
    return wind::bound_free(1, FR) + wind::lyman + 6.6516e-25 * modelp.ELEC(1) + wind::scattering(FR);
  };
  if (exact || ij <= 2) return at(ij) - (ij <= 2 && !keep_lyman ? wind::lyman : 0);
  return 0.5 * (at(1) + at(2));
}

TEST(OpacModes, LineRoutinesAndTheirPointsByMode) {
  using wind::kAtomic, wind::kHe2, wind::kHydrogen;
  struct Case {
    const char* what;
    std::function<void()> arm;
    std::string log;
    Totals lines;  // line opacity expected at points 1..N
  };
  const double a = kAtomic, h = kHydrogen;
  const std::string extra = " phtion(set,6) phtx(set,0)";
  const Case cases[] = {
      {"no hydrogen series in the set", [] {}, "linop(1)" + extra, {0, 0, a, a, a, a}},
      {"hydrogen lines at every point",
       [] { hylpar.IHYL = 1; },
       "linop(1) hydlin(1,3,6)" + extra,
       {0, 0, a + h, a + h, a + h, a + h}},
      {"hydrogen lines at the edges, spread like the continuum",
       [] { hylpar.IHYL = 0; },
       "hydlin(1,1,2) linop(1)" + extra,
       {0, 0, a + h, a + h, a + h, a + h}},
      {"hydrogen lines kept at the edges too",
       [] {
         hylpar.IHYL = 1;
         intkey.IHLCON = 1;
       },
       "linop(1) hydlin(1,1,6)" + extra,
       {h, h, a + h, a + h, a + h, a + h}},
      {"two molecular lists",
       [] {
         molflg.IFMOL = 1;
         moltot.NMLIST = 2;
         wind::line_points["molop(1)"] = {4, 10};
         wind::line_points["molop(2)"] = {5, 20};
       },
       "linop(1) molop(1) molop(2)" + extra,
       {0, 0, a, a + 10, a + 20, a}},
      {"molecular lists with molecules off",
       [] { moltot.NMLIST = 2; },
       "linop(1)" + extra,
       {0, 0, a, a, a, a}},
      {"He II lines",
       [] {
         he2par.IFHE2 = 1;
         he2par.IHE2L = 1;
       },
       "linop(1) he2lin(1,3,6)" + extra,
       {0, 0, a + kHe2, a + kHe2, a + kHe2, a + kHe2}},
      {"run mode 2: no line lists, hydrogen at every point",
       [] {
         basicm.MODRUN = basicm.MODINI = 2;
         molflg.IFMOL = 1;
         moltot.NMLIST = 1;
       },
       "hydlin(1,3,6)" + extra,
       {0, 0, h, h, h, h}},
      {"Lyman wings: interpolated, then taken off the edges",
       [] {
         opcpar.IOPHLI = 1;
         wind::lyman = 1e-8;
       },
       "linop(1)" + extra,
       {0, 0, a, a, a, a}},
      {"Lyman wings kept at the edges with the hydrogen lines",
       [] {
         opcpar.IOPHLI = 1;
         intkey.IHLCON = 1;
         wind::lyman = 1e-8;
       },
       "linop(1)" + extra,
       {0, 0, a, a, a, a}},
  };
  for (const Case& c : cases) {
    reset();
    c.arm();
    croset(CROSS);
    opac(1, CROSS, ABSO, EMIS, SCAT);
    EXPECT_EQ(wind::calls(), c.log) << c.what;
    const bool exact = basicm.MODRUN == 2, keep = intkey.IHLCON == 1;
    for (int ij = 1; ij <= N; ++ij) {
      const double want = continuum(ij, exact, keep) + c.lines[static_cast<std::size_t>(ij - 1)];
      EXPECT_NEAR(ABSO(ij) / want, 1, 1e-12) << c.what << ", point " << ij;
    }
  }
}

TEST(OpacModes, TwoPointSetsAndOtherDepthsOfTheSingleDepthModeCallNoLineRoutine) {
  for (const bool single_depth : {false, true}) {
    reset();
    if (single_depth) {
      basicm.MODRUN = -1;
    } else {
      basnum.NFREQ = 2;
    }
    hylpar.IHYL = 1;
    he2par.IFHE2 = he2par.IHE2L = 1;
    ABSO.fill(-1);
    croset(CROSS);
    opac(1, CROSS, ABSO, EMIS, SCAT);
    EXPECT_EQ(wind::calls(), "") << single_depth;
    // The edges as the continuum gives them, without the scattering; the
    // other points untouched.
    for (int ij = 1; ij <= 2; ++ij) EXPECT_EQ(ABSO(ij), wind::bound_free(1, freqsy.FREQ(ij))) << ij;
    EXPECT_EQ(ABSO(3), -1);
    if (single_depth) {
      ABSO.fill(-1);
      opac(2, CROSS, ABSO, EMIS, SCAT);
      EXPECT_EQ(ABSO(1), -1);
    }
  }
}

}  // namespace
}  // namespace korvane
