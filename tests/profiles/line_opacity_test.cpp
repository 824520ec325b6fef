// Atomic line opacity of a set: one line on a fine grid integrates to its
// strength, the window follows the line's strength against the reference
// opacity, LTE lines emit with the Planck function of the set, and lines
// between explicit levels take their source function from the populations.
#include "profiles/line_opacity.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"
#include "linelist/damping.hpp"
#include "linelist/records.hpp"
#include "profiles/records.hpp"
#include "profiles/voigt.hpp"
#include "synthesis/records.hpp"

namespace korvane {
namespace {

constexpr double kNu0 = 6e14;      // line centre, Hz
constexpr double kDop = 1e10;      // Doppler width, Hz
constexpr double kStep = 0.02;     // grid step, Doppler widths
constexpr double kT = 6000;        // K
constexpr int kN = 2000;           // set points
constexpr double kPlanck = 0.037;  // PLANKS of the set

class LineOpacity : public ::testing::Test {
 protected:
  Array1<double, MFRQ> AB, EM;

  void SetUp() override {
    pretab();
    basicm = Basicm{};
    basnum = Basnum{};
    lasers.LASOFF = true;
    basnum.NFREQ = kN;
    basnum.ND = 1;
    // Grid points 3..kN equidistant in frequency, centred on the line.
    const int mid = (3 + kN) / 2;
    for (int ij = 3; ij <= kN; ++ij) freqsy.FREQ(ij) = kNu0 - (ij - mid) * kStep * kDop;
    freqsy.FREQ(1) = freqsy.FREQ(3);
    freqsy.FREQ(2) = freqsy.FREQ(kN);
    linctr.FRCON = (kN - 3) / (freqsy.FREQ(1) - freqsy.FREQ(2));
    modelp.TEMP(1) = kT;
    modelp.ELEC(1) = 0;
    prfqua.VDWFAC(1) = 0;
    prfqua.DOPINV(26, 1) = 1 / kDop;
    lindep.STIMS(1) = 1;
    lindep.PLANKS(1) = kPlanck;
    modelp.POPNU(1, 2, 26) = 1;
    linprf.NSETSP = 0;
    lintot.NLNSET = 0;
    add_line(kNu0, mid);
  }

  // Fe II line with damping parameter a at frequency nu, grid point ij.
  void add_line(double nu, int ij, double a = 0) {
    const int il = ++lintot.NLNSET;
    for (auto* v : {&lintot.SETLIN, &lintot.LINNLC, &lintot.LINION, &lintot.LINLLO, &lintot.LINLUP,
                    &linprf.LINSPC, &linprf.LINPRC, &linprf.LINGRI})
      v->ensure(il);
    for (auto* v : {&lintot.LINELO, &lintot.LINEUP, &lintot.LINGFL, &lintot.LINBNU, &linprf.LINGRD,
                    &linprf.LINGST, &linprf.LINGVW})
      v->ensure(il);
    lintot.LINFRQ.ensure(il);
    linctr.IJCNTR.ensure(il);
    lintot.SETLIN(il) = il;
    lintot.LINFRQ(il) = nu;
    lintot.LINION(il) = 2602;
    lintot.LINNLC(il) = 0;
    lintot.LINLLO(il) = lintot.LINLUP(il) = 0;
    lintot.LINELO(il) = lintot.LINEUP(il) = lintot.LINGFL(il) = 0;
    linprf.LINSPC(il) = linprf.LINPRC(il) = linprf.LINGRI(il) = 0;
    linprf.LINGST(il) = linprf.LINGVW(il) = 0;
    linctr.IJCNTR(il) = ij;
    set_damping(il, a);
  }

  // Radiative damping that gives the parameter a (profil: LINGRD DOPINV / 4 pi).
  static void set_damping(int il, double a) {
    linprf.LINGRD(il) = static_cast<float>(a * kDop / double(0.07957747f));
  }

  // The line-centre opacity per unit profile of the LTE line: STIMS POPNU e^0 DOP1.
  static double ab0() { return 1 / kDop; }

  // Integral of AB over frequency (the grid is equidistant).
  double integral() const {
    double s = 0;
    for (int ij = 3; ij <= kN; ++ij) s += AB(ij);
    return s * kStep * kDop;
  }

  // First and last point with opacity.
  std::pair<int, int> window() const {
    int lo = 0, hi = 0;
    for (int ij = 1; ij <= kN; ++ij) {
      if (AB(ij) != 0) {
        if (lo == 0) lo = ij;
        hi = ij;
      }
    }
    return {lo, hi};
  }
};

TEST_F(LineOpacity, ProfileIntegratesToTheLineStrength) {
  const double sqrtpi = std::sqrt(std::numbers::pi);
  struct Case {
    double a, X, tol;  // damping, window (Doppler widths), relative tolerance
  };
  for (const Case c : {Case{0.0, 3.17, 1e-3}, Case{0.001, 3.17, 1e-3}, Case{0.003, 3.17, 1e-3},
                       Case{0.1, 6, 1e-2}, Case{0.5, 10, 1e-2}, Case{1.0, 15, 1e-2}, Case{2.0, 15, 1e-2}}) {
    set_damping(1, c.a);
    // Reference opacity that gives the window: EX0 = a AB0 / AVAB = X^2 (or
    // below 10 for the Doppler window).
    const double AVAB = c.X > 3.17 ? c.a * ab0() / (c.X * c.X) : 1e3 * ab0();
    linop(1, AB, EM, AVAB);
    // The Doppler window loses only the far wings (below 1e-3 of the line);
    // a damping window X widths wide loses the Lorentz wings beyond X.
    const double expected = ab0() * (c.X > 3.17 ? sqrtpi - 2 * c.a / (sqrtpi * c.X) : sqrtpi) * kDop;
    EXPECT_NEAR(integral() / expected, 1, c.tol) << "a = " << c.a << ", window " << c.X;
    const auto [lo, hi] = window();
    EXPECT_NEAR((hi - lo) * kStep / 2, c.X, 2.5 * kStep) << "a = " << c.a;
  }
}

TEST_F(LineOpacity, LteEmissionIsThePlanckFunctionOfTheSetTimesTheAbsorption) {
  // Two lines, one at the first grid point so that its window reaches
  // below it: points 1 and 2 stay 0 whatever the arrays held.
  add_line(freqsy.FREQ(3), 3, 0.05);
  AB.fill(-7);
  EM.fill(-7);
  linop(1, AB, EM, 1e-3 * ab0());
  EXPECT_EQ(AB(1), 0);
  EXPECT_EQ(AB(2), 0);
  EXPECT_EQ(EM(1), 0);
  EXPECT_EQ(EM(2), 0);
  EXPECT_GT(AB(3), 0);
  for (int ij = 3; ij <= kN; ++ij) EXPECT_DOUBLE_EQ(EM(ij), kPlanck * AB(ij)) << ij;
}

TEST_F(LineOpacity, WindowGrowsWithTheWingBeyondTenAndCoversTheSetWithoutReference) {
  set_damping(1, 0.01);
  double agam = 0;
  profil(1, 26, 1, agam);
  // The reference opacity that makes EX0 = agam AB0 / AVAB exactly 10.
  double AVAB = agam * ab0() / 10;
  for (int k = 0; k < 8 && agam * ab0() / AVAB != 10.0; ++k) {
    AVAB = std::nextafter(AVAB, agam * ab0() / AVAB > 10 ? 1.0 : 0.0);
  }
  ASSERT_EQ(agam * ab0() / AVAB, 10.0);
  // EX0 = 10: 3.17 widths, 1.5 + 158.5 points; just above, sqrt(EX0) =
  // 3.1623 widths, 1.5 + 158.1 points. The ends are integer parts.
  const int mid = linctr.IJCNTR(1);
  struct Case {
    double AVAB;
    int blue, red;  // points on either side of the centre
  };
  for (const Case c : {Case{AVAB, 161, 160}, Case{AVAB / 1.00001, 160, 159}}) {
    linop(1, AB, EM, c.AVAB);
    const auto [lo, hi] = window();
    EXPECT_EQ(mid - lo, c.blue) << c.AVAB;
    EXPECT_EQ(hi - mid, c.red) << c.AVAB;
  }
  for (const double none : {0.0, -1.0}) {
    linop(1, AB, EM, none);
    EXPECT_EQ(window(), std::make_pair(3, kN)) << none;
  }
}

TEST_F(LineOpacity, LinesWhoseWindowMissesTheGridAreDropped) {
  struct Case {
    int ijc;
    bool seen;
  };
  const int reach = 160;  // points of a 3.17-width window
  const int mid = linctr.IJCNTR(1);
  for (const Case c : {Case{kN + reach - 1, true}, Case{kN + reach + 1, false}, Case{2 - reach + 1, true},
                       Case{2 - reach - 1, false}}) {
    linctr.IJCNTR(1) = c.ijc;
    lintot.LINFRQ(1) = kNu0 - (c.ijc - mid) * kStep * kDop;
    linop(1, AB, EM, 1e3 * ab0());
    EXPECT_EQ(window().first != 0, c.seen) << c.ijc;
  }
  // A centre far outside: no window and no integer overflow.
  linctr.IJCNTR(1) = -2000000000;
  lintot.LINFRQ(1) = 1e20;
  linop(1, AB, EM, 1e3 * ab0());
  EXPECT_EQ(window().first, 0);
}

TEST_F(LineOpacity, EmptySetGivesZerosAndNoHeliumLine) {
  lintot.NLNSET = 0;
  linprf.NSETSP = 1;
  linprf.SETSPC(1) = 6;
  AB.fill(1);
  EM.fill(1);
  linop(1, AB, EM, 1);
  for (int ij = 1; ij <= kN; ++ij) ASSERT_TRUE(AB(ij) == 0 && EM(ij) == 0) << ij;
}

TEST_F(LineOpacity, HeliumTwoLinesGoOnlyThroughTheirProfileRoutine) {
  linprf.LINSPC(1) = 8;  // He II code: skipped in the line loop
  linprf.NSETSP = 1;
  linprf.SETSPC(1) = 8;
  hheprf.IHE2PR = 0;
  he2prf.NWLHE2(3) = 0;  // no tables read
  try {
    linop(1, AB, EM, 1);
    FAIL() << "phe2 was not called";
  } catch (const Stop& s) {
    // phe2 is reached: it refuses a code whose profile table was never read.
    EXPECT_EQ(s.message, "phe2: He II line code 8 has no profile table (IHE2PR = 0)");
  }
  // A hydrogen code is an ordinary Voigt line.
  linprf.LINSPC(1) = 1;
  linprf.NSETSP = 0;
  linop(1, AB, EM, 1e3 * ab0());
  EXPECT_NEAR(AB(linctr.IJCNTR(1)), ab0(), 1e-12 * ab0());
}

TEST_F(LineOpacity, HeliumOneLinesTakeTheirTabulatedProfiles) {
  // He I 4387.93 (code 3) with tables of a constant profile C per Angstrom
  // over +-1000 A: the line adds AB0 C DOPL sqrt(pi) at every point.
  const double c = 0.02;
  for (int j = 1; j <= MHE1NE; ++j) {
    prohe1.XNEHE1(j) = 12.0 + j;
    prohe1.NWLHE1(j, 2) = 2;
    prohe1.DLMHE1(1, j, 1) = -1000;
    prohe1.DLMHE1(2, j, 1) = 1000;
    for (int k = 1; k <= 4; ++k) prohe1.PRFHE1(1, k, j, 1) = prohe1.PRFHE1(2, k, j, 1) = c;
  }
  modelp.ELEC(1) = 1e15;
  modelp.VTURB2(1) = 0;
  lintot.LINION(1) = 201;
  linprf.LINSPC(1) = 3;
  prfqua.DOPINV(2, 1) = 1 / kDop;
  modelp.POPNU(1, 1, 2) = 1;
  linop(1, AB, EM, 1e3 * ab0());
  const double dopl = double(4387.93f) * std::sqrt(4.125e7 * kT) / 2.997925e10;
  const double expect = ab0() * c * dopl * 1.772454;
  for (int ij = 3; ij <= kN; ++ij) EXPECT_NEAR(AB(ij), expect, 1e-12 * expect) << ij;
  EXPECT_EQ(AB(2), 0);
}

// Lines between explicit levels: source function from the level populations.
class ExplicitLevels : public LineOpacity {
 protected:
  static constexpr int kLow = 5, kUp = 9;
  void SetUp() override {
    LineOpacity::SetUp();
    lintot.LINNLC(1) = -1;
    lintot.LINLLO(1) = kLow;
    lintot.LINLUP(1) = kUp;
    lintot.LINBNU(1) = static_cast<float>(0.014743 * std::pow(1e-15 * kNu0, 3));
    levpar.G(kLow) = 2;
    levpar.G(kUp) = 4;
    levpar.ENION(kLow) = levpar.ENION(kUp) = 0;  // no energy correction
    atobln.ENEV(26, 2) = 16.2;
    nltpop.NLTPOP(26, 2, 1) = 0;
  }
  // Source function and line-centre opacity from the centre point.
  std::pair<double, double> centre() {
    linop(1, AB, EM, 1e3 * ab0());
    const int ij = linctr.IJCNTR(1);
    return {EM(ij) / AB(ij), AB(ij)};
  }
  static double lte_ratio() { return std::exp(double(4.79928e-11f) * kNu0 / kT); }
};

TEST_F(ExplicitLevels, PopulationsGiveTheSourceFunction) {
  const double bnu = lintot.LINBNU(1);
  struct Case {
    const char* what;
    double PI, PJ;  // populations per statistical weight
    double X;       // expected ratio
  };
  const double r = 3.5;
  for (const Case c :
       {Case{"ratio 3.5", 1e5, 1e5 / r, r}, Case{"ratio exactly 1: LTE", 1e5, 1e5, lte_ratio()},
        Case{"empty upper level: LTE", 1e5, 0, lte_ratio()}}) {
    modelp.LEVPOP(kLow, 1) = c.PI * levpar.G(kLow);
    modelp.LEVPOP(kUp, 1) = c.PJ * levpar.G(kUp);
    const auto [S, ab] = centre();
    EXPECT_NEAR(S / (bnu / (c.X - 1)), 1, 1e-12) << c.what;
    EXPECT_NEAR(ab / (ab0() * (1 - 1 / c.X) * c.PI), 1, 1e-12) << c.what;
  }
}

TEST_F(ExplicitLevels, InvertedLineLowersTheOpacityOnlyWhenKept) {
  modelp.LEVPOP(kLow, 1) = 1e5 * levpar.G(kLow);
  modelp.LEVPOP(kUp, 1) = 2e5 * levpar.G(kUp);  // X = 1/2
  lasers.LASOFF = false;
  const auto [S, ab] = centre();
  EXPECT_LT(ab, 0);
  EXPECT_GT(ab * S, 0);  // the emission stays positive
  lasers.LASOFF = true;
  linop(1, AB, EM, 1e3 * ab0());
  EXPECT_EQ(window().first, 0);
}

TEST_F(ExplicitLevels, UpperLevelAloneExplicitComparesWithTheLteLowerLevel) {
  // No model-atom energy of the lower level: COR = 1.
  lintot.LINLLO(1) = 0;
  levpar.ENION(kUp) = 1e-11;  // would change COR if it were used
  lintot.LINELO(1) = 20000;
  nltpop.NLTPOP(26, 2, 1) = 1e-3;
  const double PI = 1e-3 * std::exp((11607.57147277065 * 16.2 - 20000) / kT);
  modelp.LEVPOP(kUp, 1) = PI / 2.5 * levpar.G(kUp);
  const auto [S, ab] = centre();
  EXPECT_NEAR(S / (lintot.LINBNU(1) / (2.5 - 1)), 1, 1e-6);
}

}  // namespace
}  // namespace korvane
