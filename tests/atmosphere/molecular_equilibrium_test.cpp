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
#include "atmosphere/partition_functions.hpp"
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

// A depth without an electron density to start from (a model file whose
// ne is 0) reaches the same solution as from an estimate, with every
// nucleus and charge accounted for.
TEST_F(Moleq, ZeroStartingElectronDensity) {
  for (const double T : {3500.0, 5000.0}) {
    const double P = 1e5, AN = P / (BK * T);
    double estimated = 0, from_zero = 0;
    moleq(ID, T, AN, 1e-3 * AN, estimated, 0);
    forget();
    const std::string out = poptest::printed([&] { moleq(ID, T, AN, 0, from_zero, 0); });
    EXPECT_EQ(out, "") << T;
    EXPECT_NEAR(from_zero / estimated, 1, 1e-4) << T;
    expect_conserved(T, P);
  }
}

// The H2 dissociation constant of the start of the iteration, dyn cm^-2.
double h2_constant(double T) {
  const double th = 5040.39990234375 / T;
  return std::pow(10.0, (((0.001196951954625547 * th - 0.021257130429148674) * th + 0.1545252948999405) * th -
                         5.161451816558838) *
                                th +
                            12.7735595703125);
}

// With an empty table (MOLTAB < 0) the equilibrium is the atomic Saha
// solution, as the atomic route of the electron density finds it, wherever
// the hydrogen molecules that the start still counts are negligible.
TEST_F(Moleq, EmptyTableAgreesWithTheAtomicElectronDensity) {
  molflg.MOLTAB = -1;
  molflg.IIRWIN = 1;  // the atomic route then takes Irwin's stages 1 and 2 as well
  intkey.IATREF = auxind.IATH = 1;
  int compared = 0;
  for (double T = 4000; T < 9000; T += 500) {
    for (const double P : {1e1, 1e2, 1e3, 1e4, 1e5}) {
      const double AN = P / (BK * T);
      const double ne = solve(T, P);
      if (comfh1.PATOM(1) >= 1e-3 * h2_constant(T)) continue;
      molflg.TMOLIM = 0;  // the atomic route
      nerela.NERELA = ne / AN;
      double ANE = 0;
      eldens(ID, T, AN, ANE);
      molflg.TMOLIM = 9000;
      EXPECT_NEAR(ANE / ne, 1, 0.02) << T << " K, " << P << " dyn/cm2";
      ++compared;
    }
  }
  EXPECT_GT(compared, 20);
}

// The electron density of the real table just below the limit TMOLIM (the
// molecular route) and at it (the atomic route of eldens).
TEST_F(Moleq, ElectronDensityIsContinuousAcrossTheLimit) {
  molflg.IIRWIN = 1;
  intkey.IATREF = auxind.IATH = 1;
  for (const double P : {1e3, 1e5}) {
    const double T = molflg.TMOLIM, AN = P / (BK * T);
    nerela.NERELA = 1e-3;
    double below = 0, at = 0;
    eldens(ID, T - 0.01, AN, below);
    eldens(ID, T, AN, at);
    EXPECT_NEAR(at / below, 1, 0.02) << P;
  }
}

// The balance's higher stages stay only where the balance also ran, at T = TMOLIM.
TEST_F(Moleq, HigherStagesAreClearedBelowTheLimit) {
  for (const double T : {8999.0, 9000.0}) {
    modelp.POPNU(ID, 3, 26) = 5;
    modelp.POPNU(ID, 4, 8) = 5;
    solve(T, 1e5);
    EXPECT_EQ(modelp.POPNU(ID, 3, 26), T < 9000 ? 0.0 : 5.0) << T;
    EXPECT_EQ(modelp.POPNU(ID, 4, 8), T < 9000 ? 0.0 : 5.0) << T;
    EXPECT_NEAR(modelp.POPNU(ID, 2, 26) * moltst.PFION(26, ID), moltst.ANION(26, ID),
                1e-12 * moltst.ANION(26, ID));
  }
}

// Partition functions: ExoMol first, then Irwin, then the one implied by the
// constant; H- always 1, so its N/U is its density.
TEST_F(Moleq, PartitionFunctionsOfTheMolecules) {
  solve(5000, 1e4);
  double U = 0;
  irwpf(0, 0, 6, 5000, U);
  EXPECT_EQ(moltst.PFMOL(6, ID), U);  // CO from Irwin
  EXPECT_EQ(moltst.PFMOL(1, ID), 1.0);
  EXPECT_EQ(molpar.MOLNU(1, ID), molpar.AHMMOL(ID));
  EXPECT_EQ(molpar.AH2MOL(ID), moltst.ANMOL(2, ID));
  EXPECT_EQ(molpar.AOHMOL(ID), moltst.ANMOL(4, ID));
  EXPECT_EQ(molpar.ACHMOL(ID), moltst.ANMOL(5, ID));
  EXPECT_NEAR(molpar.MOLNU(6, ID) * U, moltst.ANMOL(6, ID), 1e-12 * moltst.ANMOL(6, ID));
  EXPECT_NEAR(molpar.AMASM(6), atobln.AMAS(6) + atobln.AMAS(8), 1e-9);
  EXPECT_NEAR(molpar.AMASM(1), atobln.AMAS(1) + 0.000548599986359477, 1e-9);
  // A molecule too rare to count keeps U = 1, no N/U and no mass.
  int rare = 0;
  for (int j = 1; j <= molflg.NMOLEC; ++j) {
    if (std::log10(comfh1.PMOL(j) + 1e-70) > -30) continue;
    EXPECT_EQ(moltst.PFMOL(j, ID), 1.0) << j;
    EXPECT_EQ(molpar.MOLNU(j, ID), 0.0) << j;
    ++rare;
  }
  EXPECT_GT(rare, 0);
}

// With IPFEXO > 0 and T <= 9000 K the ExoMol value replaces Irwin's; above
// 9000 K only Irwin's is tried.
TEST_F(Moleq, ExomolPartitionFunctionsUpTo9000K) {
  moltest::write_exomol("data/EXOMOL");
  molflg.IPFEXO = 1;
  molflg.TMOLIM = 10000;
  solve(5000, 1e4);
  EXPECT_EQ(moltst.PFMOL(6, ID), 50000.0 + 5000);   // CO, table 5
  EXPECT_EQ(moltst.PFMOL(3, ID), 300000.0 + 5000);  // H2O, table 30
  solve(9500, 1e5);
  double U = 0;
  irwpf(0, 0, 6, 9500, U);
  EXPECT_EQ(moltst.PFMOL(6, ID), U);
}

}  // namespace
}  // namespace korvane
