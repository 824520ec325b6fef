// The continuum on the continuum grid against the continuum of the set
// edges: opacon and opacw(..., 0) give opac's continuum of the same model at
// the same frequencies, skip levels of non-positive cross-section, keep
// Kirchhoff's law in LTE, and opacon leaves out the levels of an ion whose
// continuum level is nearly empty.
#include "continuum/wind_opacity.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "continuum/cross_sections.hpp"
#include "continuum/dissolved_levels.hpp"
#include "continuum/opacity.hpp"
#include "continuum_fixture.hpp"

namespace korvane {
namespace {

using test::kCang;
using test::kRyd;

CrossArray CROSS, CROSSC;
FreqArray ABSO, EMIS, SCAT, ABSOC, EMISC, SCATC;

constexpr double kThomson = 6.6516e-25;

// Continuum grid over the wavelengths (Angstrom, increasing), frequencies decreasing.
void set_continuum_grid(const std::vector<double>& wl) {
  basnum.NFREQC = static_cast<int>(wl.size());
  for (int k = 1; k <= basnum.NFREQC; ++k) {
    freqsy.WLAMC(k) = wl[static_cast<std::size_t>(k - 1)];
    freqsy.FREQC(k) = kCang / freqsy.WLAMC(k);
  }
}

// opac's continuum at continuum points k and k + 1, as the edges of a two-point set.
void opac_at(int ID, int k) {
  basnum.NFREQ = 2;
  freqsy.FREQ(1) = freqsy.FREQC(k);
  freqsy.FREQ(2) = freqsy.FREQC(k + 1);
  croset(CROSS);
  opac(ID, CROSS, ABSO, EMIS, SCAT);
}

// Every cross-section that is 0 (a level below its edge) made negative.
void inject_negative(CrossArray& C, int columns) {
  for (int ij = 1; ij <= columns; ++ij) {
    for (int i = 1; i <= basnum.NLEVEL; ++i) {
      if (C(i, ij) == 0) C(i, ij) = -3e-18;
    }
  }
}

struct Model {
  const char* name;
  bool hot;
  int MODEFF;
};

// Hot: H I (Gaunt kinds) with He I (fits) and He II in LTE at 25000 K.
// Cool: H- as an explicit ion below H I, a dissolved level (n = 4) and a
// merged level (n >= 7), with the H- additional sources, at 5000 K.
// One depth; MODEFF of every ion as given.
void build(const Model& m) {
  test::reset_continuum();
  test::AtomBuilder b;
  const int ff = m.MODEFF;
  if (m.hot) {
    b.atom(1, {{1, ff, test::hydrogenic(1, 1, 7, 1)}}, 1);
    b.atom(2, {{1, ff, {{5.9451e15, 1, 1, 2}, {1.1526e15, 3, 2, 2}}}, {2, ff, test::hydrogenic(2, 1, 6)}}, 1);
    for (int i : {9, 10}) {
      trapar.BFPAR1(i) = 2;
      trapar.BFPAR2(i) = 7;
      trapar.BFPAR3(i) = 0.5;
    }
    opcpar.IRSCT = opcpar.IRSCHE = opcpar.IOPHEM = 1;
    test::set_depth(1, 25000, 1e14, 1e15);
    modelp.POPNU(1, 1, 2) = 1e13;
    test::set_lte(1, {1e14, 1e13});
  } else {
    std::vector<test::LevelDef> h = test::hydrogenic(1, 1, 6, 1);
    h.push_back({0, 0, 7, 0});
    b.atom(1, {{0, ff, {{1.8236e14, 1, 1}}}, {1, ff, h}}, 1);
    levpar.IFWOP(8) = -1;
    mrgpar.IMER(8) = 1;
    dissol.DISFLAG(5) = 5;
    dissol.DISFRQ(5) = 0.6 * kRyd / 16;
    opcpar.IOPHMI = opcpar.IOPHEM = opcpar.IRSCT = 1;
    test::set_depth(1, 5000, 1e11, 1e16);
    for (int n = 1; n <= MQNUM; ++n) modelp.OCCHYD(n, 1) = 1 / (1 + 1e-4 * std::pow(n, 4));
    mrgpar.GMER(1, 1) = 400;
    levpar.G(8) = mrgpar.GMER(1, 1);
    test::set_lte(1, {1e9});
  }
  dwnfr0(1);
  basicm.MODRUN = 0;
  basicm.MODINI = 0;
  set_continuum_grid(test::log_grid(300, 80000, 100));
}

class Continuity : public ::testing::TestWithParam<Model> {
 protected:
  void SetUp() override { build(GetParam()); }
};

TEST_P(Continuity, ContinuumGridRoutinesGiveTheContinuumOfTheSetEdges) {
  // Every continuum level is well above the population floor.
  for (int IL = 1; IL <= basnum.NION; ++IL) ASSERT_GT(modelp.LEVPOP(ionpar.NNEXT(IL), 1), 1e-15);
  crosew(CROSSC);
  opacon(1, CROSSC, ABSOC, EMISC, SCATC);
  const FreqArray A0 = ABSOC, E0 = EMISC, S0 = SCATC;
  opacw(1, CROSSC, ABSO, EMIS, ABSOC, EMISC, SCATC, 0);
  const FreqArray AW = ABSOC, EW = EMISC, SW = SCATC;
  const double SCE = kThomson * modelp.ELEC(1);

  // The same with every zero cross-section made negative: nothing changes.
  inject_negative(CROSSC, basnum.NFREQC);
  opacon(1, CROSSC, ABSOC, EMISC, SCATC);
  for (int k = 1; k <= basnum.NFREQC; ++k) {
    EXPECT_EQ(ABSOC(k), A0(k)) << k;
    EXPECT_EQ(EMISC(k), E0(k)) << k;
  }
  opacw(1, CROSSC, ABSO, EMIS, ABSOC, EMISC, SCATC, 0);
  for (int k = 1; k <= basnum.NFREQC; ++k) {
    EXPECT_EQ(ABSOC(k), AW(k)) << k;
    EXPECT_EQ(EMISC(k), EW(k)) << k;
  }

  for (int k = 1; k < basnum.NFREQC; k += 2) {
    opac_at(1, k);
    const FreqArray AO = ABSO, EO = EMIS;
    // opac skips them as well.
    inject_negative(CROSS, 2);
    opac(1, CROSS, ABSO, EMIS, SCAT);
    for (int j : {1, 2}) {
      EXPECT_EQ(ABSO(j), AO(j));
      EXPECT_EQ(EMIS(j), EO(j));
      const int kc = k + j - 1;
      const std::string at = std::to_string(kCang / freqsy.FREQC(kc)) + " A";
      ASSERT_GT(ABSO(j), 0) << at;
      EXPECT_NEAR(A0(kc) / ABSO(j), 1, 1e-10) << at;
      EXPECT_NEAR(E0(kc) / EMIS(j), 1, 1e-10) << at;
      EXPECT_NEAR(S0(kc) / SCAT(j), 1, 1e-10) << at;
      EXPECT_NEAR((AW(kc) - SCE) / ABSO(j), 1, 1e-10) << at;
      EXPECT_NEAR(EW(kc) / EMIS(j), 1, 1e-10) << at;
      EXPECT_NEAR((SW(kc) + SCE) / SCAT(j), 1, 1e-10) << at;
    }
  }
}

TEST_P(Continuity, KirchhoffWithTheOpacitysOwnSahaForm) {
  crosew(CROSSC);
  const double T = modelp.TEMP(1);
  const double SCE = kThomson * modelp.ELEC(1);
  opacon(1, CROSSC, ABSOC, EMISC, SCATC);
  for (int k = 1; k <= basnum.NFREQC; ++k) {
    EXPECT_NEAR(EMISC(k) / (ABSOC(k) * test::planck(freqsy.FREQC(k), T)), 1, 1e-12) << "opacon " << k;
  }
  opacw(1, CROSSC, ABSO, EMIS, ABSOC, EMISC, SCATC, 0);
  for (int k = 1; k <= basnum.NFREQC; ++k) {
    EXPECT_NEAR(EMISC(k) / ((ABSOC(k) - SCE) * test::planck(freqsy.FREQC(k), T)), 1, 1e-12) << "opacw " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Models, Continuity,
                         ::testing::Values(Model{"hot_MODEFF1", true, 1}, Model{"hot_MODEFF2", true, 2},
                                           Model{"cool_MODEFF1", false, 1}, Model{"cool_MODEFF2", false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The one test of opacon that restates a formula: its stimulated-emission
// term g OCCPRB sigma n+ exp(E / kT - h nu / kT) CON / g+ is formed factor
// by factor in that order, so that continua computed before are reproduced
// to the last digit; grouping the factors after the weight otherwise
// changes the last bits at some of these points. One H I level of weight 18
// without free-free and without additional sources: the emission is that
// term times B ne.
TEST(OpaconFormula, StimulatedEmissionInTheOrderOfItsFormula) {
  test::reset_continuum();
  test::AtomBuilder b;
  b.atom(1, {{1, 0, test::hydrogenic(1, 3, 3)}}, 1);
  test::set_depth(1, 7300, 3.7e13, 1e15);
  modelp.OCCPRB(1, 1) = 0.7311;
  test::set_lte(1, {2.3e13});
  set_continuum_grid(test::log_grid(3000, 8000, 60));
  crosew(CROSSC);
  opacon(1, CROSSC, ABSOC, EMISC, SCATC);
  const double T = modelp.TEMP(1), ANE = modelp.ELEC(1), NP = modelp.LEVPOP(2, 1);
  const double HKT = 4.79928144e-11 / T, TK = HKT / 6.6256e-27;
  const double CON = double(2.0706e-16f) / T / std::sqrt(T);
  int regrouped = 0;
  for (int k = 1; k <= basnum.NFREQC; ++k) {
    const double FR = freqsy.FREQC(k), SG = CROSSC(1, k);
    ASSERT_GT(SG, 0) << k;
    const double E = std::exp(levpar.ENION(1) * TK - HKT * FR);
    const double EBF = levpar.G(1) * modelp.OCCPRB(1, 1) * SG * NP * E * CON / levpar.G(2);
    const double F15 = double(1e-15f) * FR;
    EXPECT_EQ(EMISC(k), EBF * (0.014743 * (F15 * F15 * F15)) * ANE) << k;
    regrouped += EBF != levpar.G(1) * (modelp.OCCPRB(1, 1) * SG * NP * E) * CON / levpar.G(2);
  }
  EXPECT_GT(regrouped, 0);  // the grouping shows on this grid
}

TEST(OpaconFloor, NearlyEmptyContinuumLevelDropsItsIonsLevels) {
  build({"hot", true, 1});
  // He III (the continuum level of He II) almost empty; He II keeps its populations.
  const int HE2 = 3;
  const int HE3 = ionpar.NNEXT(HE2);
  modelp.LEVPOP(HE3, 1) = 1e-21;
  crosew(CROSSC);
  opacon(1, CROSSC, ABSOC, EMISC, SCATC);
  // opac counts those levels: its excess is their bound-free absorption
  // (their stimulated emission lies below CONTS and is dropped).
  int checked = 0;
  for (int k = 1; k < basnum.NFREQC; k += 2) {
    opac_at(1, k);
    double bf = 0;
    for (int i = ionpar.NFIRST(HE2); i <= ionpar.NLAST(HE2); ++i) bf += modelp.LEVPOP(i, 1) * CROSSC(i, k);
    EXPECT_NEAR(ABSO(1) - ABSOC(k), bf, 1e-9 * ABSO(1)) << kCang / freqsy.FREQC(k);
    if (bf > 1e-2 * ABSO(1)) ++checked;
  }
  EXPECT_GT(checked, 5);
}

// LTE populations from the program's own solver, whose Saha constant and
// Boltzmann factor differ from the opacity's by 2.01e-8.
TEST(KirchhoffContinuumGrid, PopulationsOfTheLteSolver) {
  test::reset_continuum();
  test::solved_lte_hydrogen();
  set_continuum_grid(test::log_grid(500, 40000, 80));
  crosew(CROSSC);
  for (int ID = 1; ID <= 3; ++ID) {
    const double T = modelp.TEMP(ID);
    opacon(ID, CROSSC, ABSOC, EMISC, SCATC);
    for (int k = 1; k <= basnum.NFREQC; ++k) {
      EXPECT_NEAR(EMISC(k) / (ABSOC(k) * test::planck(freqsy.FREQC(k), T)), 1, 2.5e-8) << ID << " " << k;
    }
    opacw(ID, CROSSC, ABSO, EMIS, ABSOC, EMISC, SCATC, 0);
    const double SCE = kThomson * modelp.ELEC(ID);
    for (int k = 1; k <= basnum.NFREQC; ++k) {
      EXPECT_NEAR(EMISC(k) / ((ABSOC(k) - SCE) * test::planck(freqsy.FREQC(k), T)), 1, 2.5e-8)
          << ID << " " << k;
    }
  }
}

TEST(Crosew, EveryContinuumPointWithDissolvedEdges) {
  test::reset_continuum();
  test::AtomBuilder b;
  b.atom(1, {{1, 2, test::hydrogenic(1, 1, 4)}}, 1);
  dissol.DISFLAG(3) = 5;
  dissol.DISFRQ(3) = 0.5 * kRyd / 9;
  basnum.NFREQ = 2;  // the set grid does not matter
  const std::vector<double> fr = {1.2 * kRyd, 0.8 * kRyd / 9, 0.6 * kRyd / 9, 0.4 * kRyd / 9};
  basnum.NFREQC = 4;
  for (int k = 1; k <= 4; ++k) freqsy.FREQC(k) = fr[static_cast<std::size_t>(k - 1)];
  for (int k = 1; k <= 5; ++k) CROSSC(MLEV, k) = CROSSC(2, k) = -7;
  crosew(CROSSC);
  EXPECT_EQ(CROSSC(MLEV, 4), 0);
  EXPECT_EQ(CROSSC(MLEV, 5), -7);  // beyond NFREQC untouched
  EXPECT_EQ(CROSSC(1, 1), sigk(fr[0], 1, 0));
  EXPECT_GT(CROSSC(1, 1), 0);
  EXPECT_EQ(CROSSC(2, 3), 0);                  // below the n = 2 edge, not dissolved
  EXPECT_EQ(CROSSC(3, 2), sigk(fr[1], 3, 1));  // below its edge, above the dissolution limit
  EXPECT_GT(CROSSC(3, 2), 0);
  EXPECT_EQ(CROSSC(3, 4), 0);  // below the dissolution limit
}

}  // namespace
}  // namespace korvane
