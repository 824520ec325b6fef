// The molecular equilibrium of one depth with the project's molecule table
// and Irwin fits: conservation of every element's nuclei, of charge and of
// mass; the solar photosphere against the model's own electron densities
// and an independent equilibrium; agreement with the atomic route of the
// electron density; and what the depth leaves in the records.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "atmosphere/electron_density.hpp"
#include "atmosphere/molecules.hpp"
#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "tests/atmosphere/molecule_fixture.hpp"

namespace korvane {
namespace {

using moltest::BK;
using moltest::solar_model;

constexpr int ID = 2;

class Moleq : public moltest::MoleculeTest {
 protected:
  void SetUp() override {
    MoleculeTest::SetUp();
    moltest::set_elements(solar_model().abund, MDEP, {1});
  }
  // Solves depth ID at temperature T and gas pressure P; the electron density.
  static double solve(double T, double P) {
    double ANE = 0;
    moleq(ID, T, P / (BK * T), 0.1 * P / (BK * T), ANE, 0);
    return ANE;
  }
};

// Doubly ionised atoms of element Z at depth ID (stored for Z <= 30 only).
double doubly(int Z) {
  if (Z <= 30) return ioniz2.ANAT2(Z, ID);
  return moltst.ANION(Z, ID) * comfh1.SAHA2(Z) / comfh1.PATOM(99);
}

// Nuclei of every element against the nuclei pressure of the iteration,
// charge, and the mass density from the nuclei that are not doubly ionised.
void expect_conserved(double T, double P) {
  const double kT = BK * T;
  double mass = 0;
  for (int Z = 1; Z <= 92; ++Z) {
    const double want = comfh1.PNUC(Z) / kT;
    double got = moltest::nuclei(Z, ID);
    if (Z > 30) got += doubly(Z);
    EXPECT_NEAR(got / want, 1, 1e-5) << "element " << Z << " at " << T << " K, " << P << " dyn/cm2";
    mass += (got - doubly(Z)) * atobln.AMAS(Z);
  }
  double q = moltest::charge_excess(ID);
  for (int Z = 31; Z <= 92; ++Z) q -= 2 * doubly(Z);
  EXPECT_LT(std::abs(q / modelp.ELEC(ID)), 1e-5) << T << " K, " << P << " dyn/cm2";
  EXPECT_NEAR(modelp.DENS(ID) / (1.67333e-24 * mass), 1, 1e-5) << T << " K";
  EXPECT_NEAR(inppar.WMM(ID), modelp.DENS(ID) / (P / kT - modelp.ELEC(ID)), 1e-12 * inppar.WMM(ID));
}

TEST_F(Moleq, ConservesNucleiChargeAndMassOnTheSolarLayers) {
  int n = 0;
  for (const auto& l : solar_model().layers) {
    if (l.T >= 9000) continue;
    solve(l.T, l.P);
    expect_conserved(l.T, l.P);
    ++n;
  }
  EXPECT_GT(n, 60);
}

TEST_F(Moleq, ConservesNucleiChargeAndMassFrom2000To9000K) {
  for (const double P : {1e2, 1e4, 1e6}) {
    for (double T = 2000; T <= 9000; T += 500) {
      solve(T, P);
      expect_conserved(T, P);
    }
  }
}

// The cool layers of the published solar model: its own electron densities,
// and an independent equilibrium of H, C, N, O with published dissociation
// energies and spectroscopic constants (Huber & Herzberg 1979).
TEST_F(Moleq, SolarPhotosphere) {
  for (const auto& l : solar_model().layers) {
    if (l.T >= 5100) continue;
    EXPECT_NEAR(solve(l.T, l.P) / l.xne, 1, 0.10) << l.T << " K";
  }
  struct Ref {
    double T, P, h2, co;
  };
  for (const Ref& r :
       {Ref{4409, 2107, 1.8e-4, 0.20}, Ref{4696, 1.0e4, 3.8e-4, 0.16}, Ref{5021, 3.5e4, 6.0e-4, 0.10}}) {
    solve(r.T, r.P);
    const double h2 = moltst.ANMOL(2, ID) / moltst.ANNEU(1, ID);
    EXPECT_LT(std::abs(std::log(h2 / r.h2)), std::log(1.5)) << r.T << " K: n(H2)/n(H) = " << h2;
    const double co = moltst.ANMOL(6, ID) / moltest::nuclei(6, ID);
    EXPECT_NEAR(co / r.co, 1, 0.35) << r.T << " K: CO holds " << co << " of carbon";
  }
  solve(5797.3, 9.637e4);
  EXPECT_LT(moltst.ANMOL(6, ID) / moltest::nuclei(6, ID), 0.02);
}

}  // namespace
}  // namespace korvane
