// Which routines the continuum opacity of a depth calls in each mode, over
// which points, and where their opacities land: opac against recording
// doubles, so the calls are seen whether those routines are built or not.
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

// One depth without explicit ions and electrons: the continuum itself is
// zero, so every opacity comes from a double; points 3..N lie halfway
// between the set edges.
void reset() {
  calls::log.clear();
  basicm = Basicm{};
  basnum.NION = 0;
  basnum.NFREQ = N;
  basicm.IDSTD = 1;
  intkey.IHLCON = 0;
  hylpar.IHYL = -1;
  he2par = He2par{};
  molflg.IFMOL = 0;
  moltot.NMLIST = 0;
  opcpar.IOPHLI = 0;
  blapar.OPRMIN = 1e-4;
  modelp.TEMP(1) = 10000;
  modelp.ELEC(1) = 0;
  for (int ij = 1; ij <= N; ++ij) {
    freqsy.FREQ(ij) = 1e15 * (1 + 0.01 * ij);
    freqsy.CIW1(ij) = freqsy.CIW2(ij) = 0.5;
  }
}

TEST(OpacCalls, LineRoutinesAndTheirPointsByMode) {
  using calls::kAtomic, calls::kHe2, calls::kHydrogen, calls::kLyman, calls::kMolecular;
  struct Case {
    const char* what;
    std::function<void()> arm;
    std::string log;
    Totals abso;  // at points 1..N
  };
  const double a = kAtomic, h = kHydrogen;
  const Case cases[] = {
      {"no hydrogen series in the set", [] {}, "linop(1) phtion(1,6) phtx(1,0)", {0, 0, a, a, a, a}},
      {"hydrogen lines at every point",
       [] { hylpar.IHYL = 1; },
       "linop(1) hydlin(1,3,6) phtion(1,6) phtx(1,0)",
       {0, 0, a + h, a + h, a + h, a + h}},
      {"hydrogen lines at the edges, spread like the continuum",
       [] { hylpar.IHYL = 0; },
       "hydlin(1,1,2) linop(1) phtion(1,6) phtx(1,0)",
       {0, 0, a + h, a + h, a + h, a + h}},
      {"hydrogen lines kept at the edges too",
       [] {
         hylpar.IHYL = 1;
         intkey.IHLCON = 1;
       },
       "linop(1) hydlin(1,1,6) phtion(1,6) phtx(1,0)",
       {h, h, a + h, a + h, a + h, a + h}},
      {"two molecular lists",
       [] {
         molflg.IFMOL = 1;
         moltot.NMLIST = 2;
       },
       "linop(1) molop(1,1) molop(1,2) phtion(1,6) phtx(1,0)",
       {0, 0, a + 3 * kMolecular, a + 3 * kMolecular, a + 3 * kMolecular, a + 3 * kMolecular}},
      {"molecular lists with molecules off",
       [] { moltot.NMLIST = 2; },
       "linop(1) phtion(1,6) phtx(1,0)",
       {0, 0, a, a, a, a}},
      {"He II lines",
       [] {
         he2par.IFHE2 = 1;
         he2par.IHE2L = 1;
       },
       "linop(1) he2lin(1,3,6) phtion(1,6) phtx(1,0)",
       {0, 0, a + kHe2, a + kHe2, a + kHe2, a + kHe2}},
      {"run mode 2: no line lists, hydrogen at every point",
       [] {
         basicm.MODRUN = basicm.MODINI = 2;
         molflg.IFMOL = 1;
         moltot.NMLIST = 1;
       },
       "hydlin(1,3,6) phtion(1,6) phtx(1,0)",
       {0, 0, h, h, h, h}},
      {"two-point set", [] { basnum.NFREQ = 2; }, "", {0, 0, -1, -1, -1, -1}},
      {"single-depth mode", [] { basicm.MODRUN = -1; }, "", {0, 0, -1, -1, -1, -1}},
      {"Lyman wings: interpolated, then taken off the edges",
       [] { opcpar.IOPHLI = 1; },
       "lymlin(1) lymlin(1) linop(1) phtion(1,6) phtx(1,0)",
       {0, 0, a + kLyman, a + kLyman, a + kLyman, a + kLyman}},
      {"Lyman wings kept at the edges",
       [] {
         opcpar.IOPHLI = 1;
         intkey.IHLCON = 1;
       },
       "lymlin(1) lymlin(1) linop(1) phtion(1,6) phtx(1,0)",
       {kLyman, kLyman, a + kLyman, a + kLyman, a + kLyman, a + kLyman}},
  };
  for (const Case& c : cases) {
    reset();
    c.arm();
    for (int ij = 1; ij <= MFRQ; ++ij) ABSO(ij) = -1;  // points not written keep -1
    croset(CROSS);
    opac(1, CROSS, ABSO, EMIS, SCAT);
    EXPECT_EQ(calls::joined(), c.log) << c.what;
    for (int ij = 1; ij <= N; ++ij) {
      EXPECT_NEAR(ABSO(ij), c.abso[static_cast<std::size_t>(ij - 1)], 1e-9) << c.what << ", point " << ij;
    }
  }
}

}  // namespace
}  // namespace korvane
