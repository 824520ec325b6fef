// Electron density from temperature and particle density: conservation of
// particles, charge, hydrogen nuclei and mass at the solution, Saha's law of
// pure hydrogen, a solar photospheric point, and the stops for points where
// the iteration has no next step.
#include "atmosphere/electron_density.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "atmosphere/ionisation.hpp"
#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "control/records.hpp"
#include "tests/atmosphere/eos_test_util.hpp"

namespace korvane {
namespace {

using eostest::Element;
using eostest::set_composition;
using eostest::solar_mixture;

constexpr int ID = 3;

// Saha ratio n(H+) ne / n(H) from the physical constants, with the neutral
// partition function U.
double saha_hydrogen(double T, double U) {
  const double kT_eV = 8.617333262e-5 * T;
  return 2.4146830e15 * std::pow(T, 1.5) * std::exp(-13.598434 / kT_eV) * 2 / U;
}

struct Residuals {
  double particles, charge, nuclei, mass;
};

// Conservation laws at the returned solution, each relative to its largest
// term: the free particles, the charge with the electrons of the other
// elements at the returned electron density, the hydrogen nuclei in their
// forms, and the mass per particle. Molecular hydrogen ions (below 1e-8 of
// hydrogen at the points used) are left out.
Residuals residuals(double T, double AN, double ANE) {
  double Q = 0;
  state(ID, T, ANE, Q);
  const double nH = hydato.ANHNEU, np = hydato.ANP, nhm = hydmol.AHMIN, nh2 = hydmol.AH2;
  const double nuclei = hydato.ANHTOT;
  return {(AN - ANE - inppar.YTOT(ID) * nuclei + nh2) / AN, (Q * nuclei + np - nhm - ANE) / ANE,
          (nuclei - nH - np - nhm - 2 * nh2) / nuclei,
          (inppar.WMM(ID) * (AN - ANE) - 1.67333e-24 * inppar.WMY(ID) * nuclei) /
              (1.67333e-24 * inppar.WMY(ID) * nuclei)};
}

struct Point {
  double T, AN;
  double start = 0;  // ratio ne / N carried over from an earlier call; 0 at the first call
};

class EldensSolar : public ::testing::TestWithParam<Point> {};

TEST_P(EldensSolar, ConservesParticlesChargeNucleiAndMass) {
  const auto [T, AN, start] = GetParam();
  set_composition(solar_mixture());
  nerela.NERELA = start;
  double ANE = 0;
  eldens(ID, T, AN, ANE);
  ASSERT_GT(ANE, 0);
  EXPECT_DOUBLE_EQ(nerela.NERELA, ANE / AN);
  const Residuals r = residuals(T, AN, ANE);
  EXPECT_LT(std::abs(r.particles), 1e-6);
  EXPECT_LT(std::abs(r.charge), 1e-6);
  EXPECT_LT(std::abs(r.nuclei), 1e-6);
  EXPECT_LT(std::abs(r.mass), 1e-6);
  // Protons follow Saha's law from the neutral hydrogen atoms (the
  // design's constants 13.595 eV and 5040.4 differ from today's by 0.4 %).
  EXPECT_NEAR(hydato.ANP * ANE / hydato.ANHNEU / saha_hydrogen(T, pfstds.PFST(1, 1)), 1, 5e-3);
}

// Cool and dense with hydrogen molecules (from a ratio carried over from a
// neighbouring point: the first-call start of 0.1 is too far off there for
// 21 passes with the other elements' electrons held fixed in each), the
// solar photosphere, partly ionised hydrogen, and hot without molecules.
INSTANTIATE_TEST_SUITE_P(Points, EldensSolar,
                         ::testing::Values(Point{4500, 1e17, 1e-4}, Point{6420, 1.27e17}, Point{10000, 1e15},
                                           Point{25000, 1e15}));

TEST(Eldens, SolarPhotosphericPoint) {
  set_composition(solar_mixture());
  double ANE = 0;
  eldens(ID, 6420, 1.27e17, ANE);
  EXPECT_NEAR(ANE / 6.4e13, 1, 0.25) << ANE;
  // Most electrons come from the metals; hydrogen is almost all neutral.
  EXPECT_GT(hydato.ANHNEU / hydato.ANHTOT, 0.99);
  EXPECT_GT(hydmol.AH2, 0);
}

// Pure hydrogen, where H- and H2 are negligible: n(H+)^2 / (N - 2 n(H+)) = S.
TEST(Eldens, PureHydrogenFollowsClosedFormSaha) {
  for (const double T : {10000.0, 20000.0}) {
    for (const double AN : {1e15, 1e17}) {
      set_composition({{1, 1.0, 1.008, {13.598, 0, 0}, 2}});
      double ANE = 0;
      eldens(ID, T, AN, ANE);
      const double S = saha_hydrogen(T, pfstds.PFST(1, 1));
      const double np = -S + std::sqrt(S * S + S * AN);
      EXPECT_NEAR(ANE / np, 1, 5e-3) << T << " " << AN;
      EXPECT_NEAR(hydato.ANP / np, 1, 5e-3) << T << " " << AN;
    }
  }
}

TEST(Eldens, NoHydrogenMoleculesAbove16000K) {
  set_composition(solar_mixture());
  hydmol.AH2 = 1;
  double ANE = 0;
  eldens(ID, 16500, 1e17, ANE);
  EXPECT_EQ(hydmol.AH2, 0);
  EXPECT_GT(ANE, 0.4 * 1e17);
}

// Hydrogen-poor gas with helium as the reference atom: the charge equation
// holds with the electrons of every element in the balance, hydrogen's
// included (hydrogen is fully ionised here and gives a tenth of them).
TEST(Eldens, OtherReferenceAtomCountsHydrogenElectrons) {
  std::vector<Element> mix = {{1, 0.1, 1.008, {13.598, 0, 0}, 2},
                              {2, 1.0, 4.003, {24.587, 54.418, 0}, 3},
                              {6, 0.01, 12.011, {11.260, 24.383, 47.888}, 3}};
  for (const bool with_hydrogen : {true, false}) {
    if (!with_hydrogen) mix.erase(mix.begin());
    set_composition(mix, 2);
    addpop.RNUST(1, 2) = 1;  // stale hydrogen ions must not count when hydrogen is off
    const double T = 30000, AN = 1e15;
    double ANE = 0;
    eldens(ID, T, AN, ANE);
    double Q = 0;
    state(ID, T, ANE, Q);
    double electrons = 0;  // per helium atom, from all elements in the balance
    for (const auto& el : mix) {
      for (int j = 2; j <= el.nstage; ++j)
        electrons += (j - 1) * pfstds.PFST(j, el.z) * addpop.RNUST(el.z, j);
    }
    EXPECT_NEAR(hydato.ANHTOT * electrons / ANE, 1, 1e-6) << with_hydrogen;
    EXPECT_NEAR((ANE + inppar.YTOT(ID) * hydato.ANHTOT) / AN, 1, 1e-6) << with_hydrogen;
  }
}

// Message and status of a run stopped inside F.
template <class F>
std::string stop_message(F f) {
  io::flush(6);
  ::testing::internal::CaptureStdout();
  try {
    f();
  } catch (const Stop& s) {
    io::flush(6);
    EXPECT_NE(s.status, 0);
    return ::testing::internal::GetCapturedStdout() + s.message;
  }
  io::flush(6);
  ::testing::internal::GetCapturedStdout();
  ADD_FAILURE() << "no stop";
  return "";
}

TEST(Eldens, SingularNewtonSystemStopsNamingThePoint) {
  // No element gives electrons and the reference atom has no weight: both
  // rows of the two-equation system are alike.
  set_composition({}, 2);
  const std::string text = stop_message([] {
    double ANE = 0;
    eldens(ID, 8000, 1e15, ANE);
  });
  EXPECT_EQ(text, " eldens: singular Newton system at depth 3, T = 8000.0 K, N = 1.0000E+15 cm^-3\n");
}

TEST(Eldens, NonPositiveInputStops) {
  set_composition(solar_mixture());
  for (const Point p : {Point{0, 1e15}, Point{6000, 0}, Point{6000, -1e15}}) {
    const std::string text = stop_message([&] {
      double ANE = 0;
      eldens(ID, p.T, p.AN, ANE);
    });
    EXPECT_NE(text.find("eldens: temperature and particle density must be positive at depth 3"),
              std::string::npos)
        << text;
  }
}

}  // namespace
}  // namespace korvane
