// Continuum opacity of a depth: independent sums on a pure-hydrogen depth,
// Kirchhoff's law in LTE for hot and cool mixtures, the mode table, the
// cross-section fill, dissolved and merged levels, and line routines with
// nothing to add; which line routines are called where is tested against
// recording doubles in tests/continuum_calls.
#include "continuum/opacity.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "continuum/cross_sections.hpp"
#include "continuum/dissolved_levels.hpp"
#include "continuum_fixture.hpp"
#include "profiles/he2_lines.hpp"
#include "profiles/records.hpp"
#include "profiles/voigt.hpp"

namespace korvane {
namespace {

using test::kCang;
using test::kRyd;

CrossArray CROSS;
FreqArray ABSO, EMIS, SCAT;

// Cross-sections and opacity of depth ID on the current grid.
void run(int ID) {
  croset(CROSS);
  opac(ID, CROSS, ABSO, EMIS, SCAT);
}

// ---- Pure hydrogen ----

// H I n = 1..10 (Kramers cross-sections), protons; depth 1.
class PureHydrogen : public ::testing::Test {
 protected:
  static constexpr double T = 9000, NE = 1e14, NP = 1e14;
  void SetUp() override {
    test::reset_continuum();
    test::AtomBuilder b;
    b.atom(1, {{1, 1, test::hydrogenic(1, 1, 10)}}, 1);
    test::set_depth(1, T, NE, 2e14);
    basicm.MODRUN = 2;
    basicm.MODINI = -4;  // no scattering in the absorption
    test::set_grid(test::log_grid(600, 60000, 50));
  }
  // Saha-Boltzmann population of level n written with h nu / kT.
  static double saha(int n) {
    const double nu = kRyd / (n * n);
    return double(2.0706e-16f) * std::pow(T, -1.5) * NE * NP * 2 * n * n * std::exp(4.79928144e-11 * nu / T);
  }
  // Absorption from the populations n_i = b_i n_i*: sum sigma (n_i - n_i* e^(-h nu/kT)), plus free-free.
  static double independent(double FR, const std::vector<double>& b, bool gaunt) {
    const double X = std::exp(-4.79928144e-11 * FR / T);
    double s = 0;
    for (int n = 1; n <= 10; ++n) {
      if (FR < kRyd / (n * n)) continue;
      const double sigma = 2.815e29 / (FR * FR * FR * std::pow(n, 5));
      s += sigma * saha(n) * (b[static_cast<std::size_t>(n - 1)] - X);
    }
    // Free-free, with exp(h nu_11 / kT) - 1 for the levels above n = 10.
    double g = std::exp(4.79928144e-11 / T * std::min(3288050003018594.0 / 121, FR));
    if (gaunt) g += gfree(T, FR) - 1;
    s += 3.694e8 / std::sqrt(T) * NP * NE / (FR * FR * FR) * g * (1 - X);
    return s;
  }
};

TEST_F(PureHydrogen, LteAbsorptionIsTheIndependentSum) {
  for (bool gaunt : {false, true}) {
    ionpar.MODEFF(1) = gaunt ? 2 : 1;
    test::set_lte(1, {NP});
    run(1);
    const std::vector<double> b(10, 1.0);
    for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
      const double FR = freqsy.FREQ(ij);
      EXPECT_NEAR(ABSO(ij) / independent(FR, b, gaunt), 1, 1e-6) << kCang / FR << " A";
      EXPECT_EQ(SCAT(ij), 6.6516e-25 * NE);
    }
  }
}

TEST_F(PureHydrogen, NonLteAbsorptionTakesStimulatedEmissionFromLte) {
  ionpar.MODEFF(1) = 2;
  test::set_lte(1, {NP});
  std::vector<double> b;
  for (int n = 1; n <= 10; ++n) {
    b.push_back(1 + 0.3 * n);
    modelp.LEVPOP(n, 1) *= b.back();
  }
  run(1);
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
    EXPECT_NEAR(ABSO(ij) / independent(freqsy.FREQ(ij), b, true), 1, 1e-6) << ij;
  }
}

TEST_F(PureHydrogen, SetEdgesAloneAndInterpolationBetween) {
  basicm.MODRUN = 0;
  basicm.MODINI = 0;
  test::set_grid(test::log_grid(4000, 7000, 30));  // no edge inside: the continuum is smooth
  ionpar.MODEFF(1) = 2;
  test::set_lte(1, {NP});
  run(1);
  const std::vector<double> b(10, 1.0);
  for (int ij : {1, 2}) {
    EXPECT_NEAR((ABSO(ij) - SCAT(ij)) / independent(freqsy.FREQ(ij), b, true), 1, 1e-6);
  }
  for (int ij = 3; ij <= basnum.NFREQ; ++ij) {
    const double w1 = freqsy.CIW1(ij), w2 = freqsy.CIW2(ij);
    EXPECT_EQ(SCAT(ij), SCAT(2) * w1 + SCAT(1) * w2);
    EXPECT_NEAR(ABSO(ij) - SCAT(ij), (ABSO(2) - SCAT(2)) * w1 + (ABSO(1) - SCAT(1)) * w2, 1e-14 * ABSO(ij));
    EXPECT_NEAR(EMIS(ij), EMIS(2) * w1 + EMIS(1) * w2, 1e-14 * EMIS(ij));
  }
}

// One level of H I and protons, non-LTE, every point formed step by step.
// This is the one test of opac that restates its formulas: their order of
// operations is kept so that spectra computed before are reproduced to the
// last digit, and another order changes the last bits.  What opac computes
// is checked independently by the sums over levels above and by Kirchhoff's
// law below.
TEST(OpacFormula, EdgePointsInTheOrderOfTheFormulas) {
  test::reset_continuum();
  test::AtomBuilder b;
  b.atom(1, {{1, 1, test::hydrogenic(1, 1, 1)}}, 1);
  const double T = 12000, NE = 3e14, NP = 2e14, N1 = 5e9;
  test::set_depth(1, T, NE, 2.1e14);
  modelp.OCCPRB(1, 1) = 0.9;
  modelp.LEVPOP(1, 1) = N1;
  modelp.LEVPOP(2, 1) = NP;
  basicm.MODRUN = 2;
  basicm.MODINI = -4;
  test::set_grid(test::log_grid(300, 900, 25));
  run(1);
  const double HKT = 4.79928144e-11 / T;
  const double TK = HKT / 6.6256e-27;
  const double SGFF = 3.694e8 / std::sqrt(T);
  const double CON = double(2.0706e-16f) / T / std::sqrt(T);
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
    const double FR = freqsy.FREQ(ij);
    const double SG = sigk(FR, 1, 0);
    const double ABF = N1 * SG;
    const double XX = modelp.OCCPRB(1, 1) * SG * NP * std::exp(levpar.ENION(1) * TK);
    const double EBF = levpar.G(1) * XX * CON / levpar.G(2);
    const double AFF = SGFF * 1 * NP / (FR * FR * FR) * std::exp(HKT * std::min(ionpar.FRNFF(1), FR));
    const double X = std::exp(-HKT * FR), X1 = 1 - X;
    const double F15 = double(1e-15f) * FR;
    const double B = 0.014743 * (F15 * F15 * F15);
    EXPECT_EQ(ABSO(ij), 0 + (AFF * X1 - EBF * X) * NE + ABF) << ij;
    EXPECT_EQ(EMIS(ij), (EBF + AFF) * NE * B * X + 0) << ij;
  }
}

// ---- Kirchhoff's law in LTE ----

struct Mixture {
  const char* name;
  double T, ne;
  bool hot;
};

// Hot: H I (Gaunt factors, a dissolved level, a merged level), He I (fits),
// He II (Gaunt free-free), with Rayleigh scattering and He- free-free.
// Cool: H- as an explicit ion below H I, with the H- and He- additional sources.
class Kirchhoff : public ::testing::TestWithParam<Mixture> {
 protected:
  void SetUp() override {
    test::reset_continuum();
    const Mixture& m = GetParam();
    test::AtomBuilder b;
    if (m.hot) {
      std::vector<test::LevelDef> h = test::hydrogenic(1, 1, 7, 1);
      h.push_back({0, 0, 8, 0});  // merged level for n >= 8
      b.atom(1, {{1, 2, h}}, 1);
      b.atom(2, {{1, 1, {{5.9451e15, 1, 1, 2}, {1.1526e15, 3, 2, 2}}}, {2, 2, test::hydrogenic(2, 1, 6)}}, 1);
      for (int i : {9, 10}) {
        trapar.BFPAR1(i) = 2;
        trapar.BFPAR2(i) = 7;
        trapar.BFPAR3(i) = 0.5;
      }
      dissol.DISFLAG(5) = 5;
      dissol.DISFRQ(5) = 0.6 * kRyd / 25;
      levpar.IFWOP(8) = -1;
      mrgpar.IMER(8) = 1;
      opcpar.IRSCT = opcpar.IRSCHE = opcpar.IOPHEM = 1;
    } else {
      b.atom(1, {{0, 1, {{1.8236e14, 1, 1}}}, {1, 2, test::hydrogenic(1, 1, 6, 1)}}, 1);
      opcpar.IOPHMI = opcpar.IOPHEM = opcpar.IRSCT = 1;
    }
    basicm.MODRUN = 2;
    basicm.MODINI = -4;
    test::set_grid(test::log_grid(300, 80000, 120));
    for (int ID = 1; ID <= 3; ++ID) {
      const double T = m.T * (0.8 + 0.2 * ID), ne = m.ne * ID;
      test::set_depth(ID, T, ne, 10 * ne);
      modelp.POPNU(ID, 1, 2) = ne;
      if (m.hot) {
        for (int n = 1; n <= MQNUM; ++n) modelp.OCCHYD(n, ID) = 1 / (1 + 1e-5 * std::pow(n, 4) * ID);
        for (int i = 4; i <= 7; ++i) modelp.OCCPRB(i, ID) = modelp.OCCHYD(i, ID);
        mrgpar.GMER(1, ID) = 150.0 * ID;
        levpar.G(8) = mrgpar.GMER(1, ID);
        test::set_lte(ID, {ne, 0.1 * ne});
      } else {
        test::set_lte(ID, {1e-3 * ne});
      }
      dwnfr0(ID);
    }
  }
};

TEST_P(Kirchhoff, EmissionOverAbsorptionIsPlanckAtEveryPoint) {
  croset(CROSS);
  for (int ID = 1; ID <= 3; ++ID) {
    if (GetParam().hot) levpar.G(8) = mrgpar.GMER(1, ID);
    opac(ID, CROSS, ABSO, EMIS, SCAT);
    const double T = modelp.TEMP(ID);
    for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
      const double FR = freqsy.FREQ(ij);
      ASSERT_GT(ABSO(ij), 0) << ij;
      EXPECT_NEAR(EMIS(ij) / (ABSO(ij) * test::planck(FR, T)), 1, 1e-12)
          << "depth " << ID << " " << kCang / FR;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Models, Kirchhoff,
                         ::testing::Values(Mixture{"hot", 25000, 1e14, true},
                                           Mixture{"cool", 4500, 1e11, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// LTE populations from the program's own solver. Its Saha constant and
// Boltzmann factor are held in other precisions (2.0706e-16 in 64 bits,
// k = 1.38054e-16) than those of the opacity (2.0706e-16 in 32 bits, h/k
// from 4.79928144e-11): the two agree to about 2e-8.
TEST(KirchhoffSolved, PopulationsOfTheLteSolver) {
  test::reset_continuum();
  basicm.MODRUN = 2;
  basicm.MODINI = -4;
  test::solved_lte_hydrogen();
  test::set_grid(test::log_grid(500, 40000, 80));
  croset(CROSS);
  for (int ID = 1; ID <= 3; ++ID) {
    opac(ID, CROSS, ABSO, EMIS, SCAT);
    for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
      const double FR = freqsy.FREQ(ij);
      EXPECT_NEAR(EMIS(ij) / (ABSO(ij) * test::planck(FR, modelp.TEMP(ID))), 1, 1e-7) << ID << " " << ij;
    }
  }
}

// ---- Levels that need special handling ----

TEST(OpacLevels, DissolvedLevelBelowItsEdgeTakesTheDissolvedFraction) {
  test::reset_continuum();
  test::AtomBuilder b;
  b.atom(1, {{1, 2, test::hydrogenic(1, 1, 6)}}, 1);
  test::set_depth(1, 10000, 1e15, 1e15);
  test::set_lte(1, {1e14});
  dwnfr0(1);
  dissol.DISFLAG(4) = 5;
  dissol.DISFRQ(4) = 0.7 * kRyd / 16;
  basicm.MODRUN = 2;
  basicm.MODINI = -4;
  // Between the n = 5 and n = 4 edges: only level 4 can absorb bound-free there.
  const double FR = 0.9 * kRyd / 16;
  basnum.NFREQ = 2;
  freqsy.FREQ(1) = freqsy.FREQ(2) = FR;
  run(1);
  const double with = ABSO(1);
  dissol.DISFLAG(4) = 0;
  run(1);
  const double without = ABSO(1);
  double DW = 0;
  dwnfr1(FR, levpar.ENION(4) / double(6.6256e-27f), 1, 1, DW);
  const double X = std::exp(-4.79928144e-11 * FR / 10000);
  const double bf = sigk(FR, 4, 1) * DW * modelp.LEVPOP(4, 1) * (1 - X);
  EXPECT_GT(DW, 0.01);
  EXPECT_NEAR(with - without, bf, 1e-9 * bf);
  // Below the dissolution limit nothing.
  dissol.DISFLAG(4) = 5;
  freqsy.FREQ(1) = freqsy.FREQ(2) = 0.6 * kRyd / 16;
  run(1);
  const double below = ABSO(1);
  dissol.DISFLAG(4) = 0;
  run(1);
  EXPECT_EQ(below, ABSO(1));
}

TEST(OpacLevels, MergedLevelNeverUsesItsTabulatedColumn) {
  test::reset_continuum();
  test::AtomBuilder b;
  std::vector<test::LevelDef> h = test::hydrogenic(1, 1, 5);
  h.push_back({0, 0, 6, 0});
  b.atom(1, {{1, 2, h}}, 1);
  levpar.IFWOP(6) = -1;
  mrgpar.IMER(6) = 1;
  mrgpar.GMER(1, 1) = 300;
  test::set_depth(1, 12000, 1e14, 1e14);
  test::set_lte(1, {1e14});
  basicm.MODRUN = 2;
  test::set_grid(test::log_grid(3000, 9000, 5));
  croset(CROSS);
  opac(1, CROSS, ABSO, EMIS, SCAT);
  const FreqArray first = ABSO;
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) CROSS(6, ij) = 1e-10;
  opac(1, CROSS, ABSO, EMIS, SCAT);
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) EXPECT_EQ(ABSO(ij), first(ij));
  EXPECT_EQ(levpar.G(6), 300);
}

TEST(OpacLevels, EmptyHighlyChargedIonAtLowTemperature) {
  // E / kT of a 500 eV edge at 2000 K is near 2900: exp(E / kT) alone would
  // overflow, and the empty ion (no population, no continuum population)
  // would turn the sums into NaN.
  test::reset_continuum();
  test::AtomBuilder b;
  b.atom(1, {{1, 2, test::hydrogenic(1, 1, 4)}}, 1);
  test::set_depth(1, 2000, 1e10, 1e15);
  test::set_lte(1, {1e-20});
  basicm.MODRUN = 2;
  test::set_grid({50, 500, 5000});
  run(1);
  const FreqArray hydrogen_only = ABSO;
  b.atom(8, {{8, 1, {{kRyd * 64, 2, 1}, {kRyd * 16, 8, 2}}}}, 1);
  test::set_depth(1, 2000, 1e10, 1e15);
  test::set_lte(1, {1e-20, 0});
  for (int i = 6; i <= 8; ++i) modelp.LEVPOP(i, 1) = 0;
  ionpar.FRNFF(2) = 3e17;  // exp(h nu / kT) of the free-free term would overflow as well
  run(1);
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
    EXPECT_TRUE(std::isfinite(ABSO(ij))) << ij;
    EXPECT_TRUE(std::isfinite(EMIS(ij))) << ij;
    EXPECT_EQ(ABSO(ij), hydrogen_only(ij)) << ij;
  }
}

// ---- Cross-sections of the exact points ----

TEST(Croset, ExactPointsAndDissolvedEdges) {
  test::reset_continuum();
  test::AtomBuilder b;
  b.atom(1, {{1, 2, test::hydrogenic(1, 1, 4)}}, 1);
  dissol.DISFLAG(3) = 5;
  dissol.DISFRQ(3) = 0.5 * kRyd / 9;
  basnum.NFREQ = 6;
  const double fr[] = {0.8 * kRyd / 9, 0.4 * kRyd / 9, 0.6 * kRyd / 9,
                       0.3 * kRyd / 9, 0.2 * kRyd,     0.1 * kRyd};
  for (int ij = 1; ij <= 6; ++ij) freqsy.FREQ(ij) = fr[ij - 1];
  for (int ij = 1; ij <= 6; ++ij) {
    for (int i : {1, 7, MLEV}) CROSS(i, ij) = -7;
  }
  croset(CROSS);
  // Mode 0: the two edges only; every row cleared; below its edge a level
  // is 0 unless dissolved, and a dissolved one is 0 below its limit.
  EXPECT_EQ(CROSS(7, 1), 0);
  EXPECT_EQ(CROSS(MLEV, 2), 0);
  EXPECT_EQ(CROSS(1, 3), -7);
  EXPECT_EQ(CROSS(4, 1), sigk(fr[0], 4, 0));
  EXPECT_GT(CROSS(4, 1), 0);
  EXPECT_EQ(CROSS(2, 1), 0);
  EXPECT_EQ(CROSS(3, 1), sigk(fr[0], 3, 1));
  EXPECT_GT(CROSS(3, 1), 0);
  EXPECT_EQ(CROSS(3, 2), 0);
  // Run mode 2: every point.
  basicm.MODRUN = 2;
  croset(CROSS);
  EXPECT_EQ(CROSS(3, 3), sigk(fr[2], 3, 1));
  EXPECT_EQ(CROSS(3, 4), 0);
  EXPECT_EQ(CROSS(1, 6), sigk(fr[5], 1, 0));
  // A one-point set: one column.
  basicm.MODRUN = 0;
  basnum.NFREQ = 1;
  CROSS(1, 2) = -7;
  croset(CROSS);
  EXPECT_EQ(CROSS(1, 2), -7);
}

// ---- Mode table ----

// Hydrogen explicit with a series in the set; IHYL as given.

class OpacModes : public PureHydrogen {
 protected:
  void SetUp() override {
    PureHydrogen::SetUp();
    test::set_lte(1, {NP});
    for (int ID = 2; ID <= 3; ++ID) {
      test::set_depth(ID, T, NE, 2e14);
      test::set_lte(ID, {NP});
    }
    basicm.MODRUN = 0;
    basicm.MODINI = 0;
  }
  static void fill(double v) {
    for (int ij = 1; ij <= MFRQ; ++ij) ABSO(ij) = EMIS(ij) = SCAT(ij) = v;
  }
  // Continuum of one frequency from a two-point set placed on it.
  static double exact_at(double FR) {
    const Basicm keep = basicm;
    const int n = basnum.NFREQ;
    const double f1 = freqsy.FREQ(1), f2 = freqsy.FREQ(2);
    basicm.MODRUN = 0;
    basnum.NFREQ = 2;
    freqsy.FREQ(1) = freqsy.FREQ(2) = FR;
    FreqArray a, e, s;
    croset(CROSS);
    opac(1, CROSS, a, e, s);
    basicm = keep;
    basnum.NFREQ = n;
    freqsy.FREQ(1) = f1;
    freqsy.FREQ(2) = f2;
    return a(1);
  }
};

TEST_F(OpacModes, SingleDepthModeLeavesOtherDepthsUntouched) {
  basicm.MODRUN = -1;
  basicm.IDSTD = 2;
  lintot.NLNSET = 5;  // a line call would stop
  fill(-3);
  CROSS(1, 1) = 0;
  croset(CROSS);
  opac(1, CROSS, ABSO, EMIS, SCAT);
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) EXPECT_EQ(ABSO(ij), -3);
  // The standard depth: its two edges, pure continuum, nothing else written.
  opac(2, CROSS, ABSO, EMIS, SCAT);
  EXPECT_NEAR(ABSO(1) / exact_at(freqsy.FREQ(1)), 1, 1e-14);
  EXPECT_EQ(SCAT(1), 6.6516e-25 * NE);
  for (int ij = 3; ij <= basnum.NFREQ; ++ij) EXPECT_EQ(ABSO(ij), -3);
}

TEST_F(OpacModes, RunModeTwoIsExactEverywhereWithoutLineLists) {
  basicm.MODRUN = 2;
  lintot.NLNSET = 5;
  moltot.NMLIST = 1;
  moltot.NMLSET(1) = 5;
  molflg.IFMOL = 1;
  molflg.TMOLIM = 1e5;
  run(1);
  for (int ij = 3; ij <= basnum.NFREQ; ij += 7) {
    EXPECT_NEAR(ABSO(ij) - SCAT(ij), exact_at(freqsy.FREQ(ij)), 1e-13 * ABSO(ij)) << ij;
  }
}

TEST_F(OpacModes, ScatteringJoinsTheAbsorptionOnlyInSynthesisRuns) {
  struct Case {
    int MODRUN, MODINI;
    bool added;
  };
  for (const Case& c : {Case{0, 0, true}, Case{2, 2, true}, Case{2, -4, false}, Case{0, -1, false},
                        Case{-2, -2, false}, Case{-3, -3, false}}) {
    basicm.MODRUN = c.MODRUN;
    basicm.MODINI = c.MODINI;
    run(1);
    const double bare = exact_at(freqsy.FREQ(1));
    EXPECT_NEAR(ABSO(1), bare + (c.added ? SCAT(1) : 0), 1e-14 * ABSO(1)) << c.MODRUN << " " << c.MODINI;
    EXPECT_NEAR(ABSO(basnum.NFREQ), exact_at(freqsy.FREQ(2)) + (c.added ? SCAT(2) : 0), 1e-13 * ABSO(1));
  }
  // A two-point set (the reference opacity): pure continuum, no scattering added.
  basicm.MODRUN = 0;
  basicm.MODINI = 0;
  basnum.NFREQ = 2;
  lintot.NLNSET = 5;
  run(1);
  EXPECT_NEAR(ABSO(1), exact_at(freqsy.FREQ(1)), 1e-14 * ABSO(1));
}

TEST_F(OpacModes, OnePointSetEvaluatesPointOneOnly) {
  basnum.NFREQ = 1;
  fill(-3);
  run(1);
  EXPECT_NEAR(ABSO(1), exact_at(freqsy.FREQ(1)), 1e-14 * ABSO(1));
  EXPECT_EQ(ABSO(2), -3);
}

TEST_F(OpacModes, HeIILinesAreAddedFromTheGridOnWhenTheSetHasThem) {
  // He III for the Saha-Boltzmann He II levels; the He II lines of series 4
  // at every point from 3 on, or from 1 with IHLCON 1.
  modelp.POPNU(1, 3, 2) = 1e12;
  for (int n = 1; n <= MQNUM; ++n) modelp.OCCHE2(n, 1) = 1;
  he2par.IFHE2 = 1;
  he2par.ISERHE = 4;
  he2par.MHELOW = he2par.MHEUPP = 60;
  for (const int ihlcon : {0, 1}) {
    intkey.IHLCON = ihlcon;
    he2par.IHE2L = -1;
    run(1);
    const FreqArray without = ABSO;
    he2par.IHE2L = 1;
    run(1);
    FreqArray he2, em;
    he2lin(1, 1, basnum.NFREQ, he2, em);
    for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
      ASSERT_GT(he2(ij), 0);
      const double added = ij >= 3 - 2 * ihlcon ? he2(ij) : 0.0;
      EXPECT_NEAR(ABSO(ij) - without(ij), added, 1e-12 * without(ij)) << ihlcon << " " << ij;
    }
  }
  he2par = He2par{};
  intkey.IHLCON = 0;
  modelp.POPNU(1, 3, 2) = 0;
}

TEST_F(OpacModes, MolecularLinesAreAddedWhereTheModeAsks) {
  // One molecular line centred on grid point K, of centre opacity AB0
  // (Voigt H(0, 0) = 1 there): added in the spectrum modes with molecules on.
  const int K = 25;
  const double AB0 = 1e-3 * exact_at(freqsy.FREQ(K));
  const double DOP1 = 1e-15;  // narrow: the neighbouring points see nothing
  pretab();
  const auto arm = [&](int ifmol) {
    molflg.IFMOL = ifmol;
    molflg.TMOLIM = 1e5;
    moltot = Moltot{};
    moltot.NMLIST = 1;
    moltot.NMLSET(1) = 1;
    for (auto* v : {&moltot.MSETLN, &moltot.MLMOL, &linctr.IJCNTM}) v->ensure(1, 1);
    for (auto* v : {&moltot.MLELO, &moltot.MLGFL, &moltot.MLGRD, &moltot.MLGST, &moltot.MLGVW})
      v->ensure(1, 1);
    moltot.MLFRQ.ensure(1, 1);
    moltot.MSETLN(1, 1) = 1;
    moltot.MLMOL(1, 1) = 5;
    moltot.MLFRQ(1, 1) = freqsy.FREQ(K);
    linctr.IJCNTM(1, 1) = K;
    linctr.FRCON = (basnum.NFREQ - 3) / (freqsy.FREQ(1) - freqsy.FREQ(2));
    molpar.DOPMOL(5, 1) = DOP1;
    molpar.MOLNU(5, 1) = AB0 / DOP1;
    lindep.STIMS(1) = 1;
    lindep.PLANKS(1) = 0;
  };
  struct Case {
    int MODRUN, IFMOL;
    bool added;
  };
  for (const Case c : {Case{0, 1, true}, Case{0, 0, false}, Case{2, 1, false}}) {
    basicm.MODRUN = c.MODRUN;
    arm(0);
    run(1);
    const double without = ABSO(K);
    arm(c.IFMOL);
    run(1);
    EXPECT_NEAR(ABSO(K) - without, c.added ? AB0 : 0, 1e-6 * AB0) << c.MODRUN << " " << c.IFMOL;
  }
  molflg.IFMOL = 0;
  moltot = Moltot{};
}

TEST_F(OpacModes, TabulatedExtrasAddToEveryPointOfTheSet) {
  // One "fort.57" case on level 1 and one averaged-level table of a single
  // point on level 2: each adds sigma n (1 - e^(-h nu/kT)) at every point.
  const int N = basnum.NFREQ;
  for (int MODRUN : {0, 2}) {
    for (int points : {N, 2}) {
      basicm.MODRUN = MODRUN;
      basnum.NFREQ = points;
      photcs.NPHT = 0;
      crsavg.AVFLAG = 0;
      run(1);
      const FreqArray plain = ABSO;
      photcs.NPHT = 1;
      photcs.LEVPH(1) = 1;
      for (int ij = 1; ij <= N; ++ij) photcs.CSPH(ij, 1) = 1e-18 * ij;
      crsavg.AVFLAG = 1;
      crsavg.AVSIGMAX.fill(0);
      crsavg.AVSIGMAX(2) = 3;
      crsavg.AVNPTS(2) = 1;
      crsavg.AVSIGMA(2, 1) = 3e-18;
      run(1);
      for (int ij = 1; ij <= points; ++ij) {
        const double SE = 1 - std::exp(-4.79928144e-11 * freqsy.FREQ(ij) / T);
        const double added =
            points > 2 ? SE * (1e-18 * ij * modelp.LEVPOP(1, 1) + 3e-18 * modelp.LEVPOP(2, 1)) : 0.0;
        EXPECT_NEAR(ABSO(ij) - plain(ij), added, 1e-9 * added + 1e-12 * plain(ij)) << MODRUN << " " << ij;
      }
    }
  }
  basnum.NFREQ = N;
  photcs.NPHT = 0;
  crsavg.AVFLAG = 0;
  crsavg.AVSIGMAX(2) = 0;
}

TEST_F(OpacModes, EmptyLineRoutinesAddNothing) {
  // Every line routine called, none with anything to add.
  hylpar.IHYL = 0;
  molflg.IFMOL = 1;
  moltot.NMLIST = 1;
  moltot.NMLSET(1) = 0;
  intkey.IHLCON = 1;
  run(1);
  const FreqArray all = ABSO;
  molflg.IFMOL = 0;
  hylpar.IHYL = -1;
  run(1);
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) EXPECT_EQ(all(ij), ABSO(ij)) << ij;
}

}  // namespace
}  // namespace korvane
