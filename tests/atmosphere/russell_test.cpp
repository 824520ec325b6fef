// The Russell iteration alone: the hydrogen-helium start in each of its
// branches, the atomic solution of an empty molecule table with its charge
// balance, and the pass limit.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

#include "atmosphere/molecules.hpp"
#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "tests/atmosphere/molecule_fixture.hpp"

namespace korvane {
namespace {

class Russell : public moltest::MoleculeTest {
 protected:
  void SetUp() override {
    MoleculeTest::SetUp();
    moltest::set_elements(moltest::solar_model().abund, 1);
    auto& c = comfh1;
    for (int Z = 1; Z <= 92; ++Z) {
      c.ABREL(Z) = atobln.ABNDEP(Z, 1);
      c.CHI1(Z) = atobln.ENEV(Z, 1);
      c.CHI2(Z) = atobln.ENEV(Z, 2);
      c.PATOM(Z) = 1e-70;
    }
    c.EPSEQ = 9.999999747378752e-06;
    c.NITMAX = 3000;
    molflg.NMOLEC = 0;
  }
  // Runs the iteration; returns what it printed.
  static std::string run(double T, double PG, double PE) {
    comfh1.PATOM(99) = PE;
    return poptest::printed([&] { russel(T, PG); });
  }
};

// Nuclei per neutral atom at electron pressure PE.
double nuclei_per_atom(int Z, double PE) { return 1 + comfh1.SAHA1(Z) / PE * (1 + comfh1.SAHA2(Z) / PE); }

// Free electrons against the charges of ions, doubly ionised atoms and
// molecular ions, relative to the electron pressure.
double charge_residual() {
  const auto& c = comfh1;
  const double PE = c.PATOM(99);
  double q = 0;
  for (int Z = 1; Z <= 92; ++Z) q += c.SAHA1(Z) * c.PATOM(Z) / PE * (1 + 2 * c.SAHA2(Z) / PE);
  for (int j = 1; j <= molflg.NMOLEC; ++j) {
    for (int m = 1; m <= c.NCOMP(j); ++m) {
      if (c.MOLEL(m, j) == 99) q -= c.MOLCNT(m, j) * c.PMOL(j);
    }
  }
  return q / PE - 1;
}

TEST_F(Russell, EmptyTableGivesTheAtomicSolutionWithChargeBalance) {
  const double T = 6000, PG = 1e5, PE0 = 10;
  // One pass: every element from the floor straight to its nuclei over g.
  comfh1.NITMAX = 0;
  const std::string out = run(T, PG, PE0);
  EXPECT_NE(out.find("0*DOES NOT CONVERGE AFTER    0 ITERATIONS"), std::string::npos) << out;
  for (int Z : {1, 2, 6, 11, 26, 56, 92}) {
    EXPECT_NEAR(comfh1.PATOM(Z) / (comfh1.PNUC(Z) / nuclei_per_atom(Z, PE0)), 1, 1e-12) << Z;
  }
  // Converged: each element's nuclei and the charge balance with the
  // electron pressure, also in a hot thin gas where metals lose two electrons.
  comfh1.NITMAX = 3000;
  for (const auto& [t, pg] : {std::pair{T, PG}, std::pair{12000.0, 1e2}}) {
    EXPECT_EQ(run(t, pg, PE0), "");
    const double PE = comfh1.PATOM(99);
    for (int Z = 1; Z <= 92; ++Z) {
      EXPECT_NEAR(comfh1.PATOM(Z) * nuclei_per_atom(Z, PE) / comfh1.PNUC(Z), 1, 1e-5) << Z << " at " << t;
    }
    EXPECT_NEAR(charge_residual(), 0, 1e-5) << t;
  }
  // Hydrogen has no second ionisation.
  EXPECT_EQ(comfh1.SAHA2(1), 0.0);
}

// A table of H- and one more molecule of the constituents given, with
// log10 K = C1.
void two_molecules(std::initializer_list<std::pair<int, int>> constituents, double C1) {
  auto& c = comfh1;
  molflg.NMOLEC = 2;
  c.NCOMP(1) = 2;
  c.MOLEL(1, 1) = 1;
  c.MOLCNT(1, 1) = 1;
  c.MOLEL(2, 1) = 99;
  c.MOLCNT(2, 1) = 1;
  c.NCOMP(2) = int(constituents.size());
  int m = 0;
  for (const auto& [e, n] : constituents) {
    ++m;
    c.MOLEL(m, 2) = e;
    c.MOLCNT(m, 2) = n;
  }
  c.KCOEF(2, 1) = C1;
}

// A positive molecular ion that carries most of the charge of a cool gas
// (H2+ with an equilibrium constant made large), and H-: both enter the
// charge balance with their pressures.
TEST_F(Russell, MolecularIonsEnterTheChargeBalance) {
  auto& c = comfh1;
  two_molecules({{1, 2}, {99, -1}}, 8);  // K = p_H^2 / (p_e p_H2+), in dyn cm^-2
  EXPECT_EQ(run(4000, 1e4, 1e-2), "");
  EXPECT_GT(c.PMOL(2), 0.5 * c.PATOM(99));  // H2+ holds most of the positive charge
  EXPECT_NEAR(charge_residual(), 0, 1e-5);
}

// The start solves the pressure balance of a hydrogen-helium gas with H2
// from the built-in constant D and electrons from hydrogen only:
// PG = p_H + p_H2 + 2 p+ + y_He F, F = p_H + 2 p_H2 + p+ the hydrogen nuclei.
TEST_F(Russell, StartSolvesTheHydrogenHeliumGasInEachBranch) {
  struct Case {
    double T, PG, yhe;
    const char* branch;
  };
  const double yhe = comfh1.ABREL(2);
  for (const Case& c :
       {Case{10000, 1e5, yhe, "ionised (theta < 0.6)"}, Case{5000, 1e2, yhe, "atomic (PG <= 0.1 D)"},
        Case{2000, 1e6, yhe, "molecular"}, Case{2000, 1e6, 0, "molecular, no helium"},
        Case{10000, 1e3, 0, "ionised, no helium"}}) {
    comfh1.ABREL(2) = c.yhe;
    for (int Z = 1; Z <= 92; ++Z) comfh1.PATOM(Z) = 1e-70;
    EXPECT_EQ(run(c.T, c.PG, 1), "") << c.branch;  // no message of an unconverged start
    const double F = comfh1.PNUC(1);
    EXPECT_NEAR(comfh1.PNUC(2), F * c.yhe, 1e-12 * F);
    const double theta = 5040.39990234375 / c.T;
    const double D = std::pow(
        10.0, (((0.001196951954625547 * theta - 0.021257130429148674) * theta + 0.1545252948999405) * theta -
               5.161451816558838) *
                      theta +
                  12.7735595703125);
    const double KH = comfh1.SAHA1(1);
    // p_H from F by bisection on the monotonic nuclei count.
    double lo = 0, hi = F;
    for (int i = 0; i < 200; ++i) {
      const double ph = 0.5 * (lo + hi);
      (ph + 2 * ph * ph / D + std::sqrt(KH * ph) > F ? hi : lo) = ph;
    }
    const double ph = 0.5 * (lo + hi);
    const double pressure = ph + ph * ph / D + 2 * std::sqrt(KH * ph) + c.yhe * F;
    EXPECT_NEAR(pressure / c.PG, 1, 1e-6) << c.branch;
  }
}

// At the pass limit the message follows NITMAX + 1 passes, and the pressures
// are those of the last pass: the same as three single passes in a row.
TEST_F(Russell, PassLimitReportsAndKeepsTheLastPressures) {
  const double T = 7000, PG = 1e4;
  comfh1.NITMAX = 2;
  iprntr.IPRNTR = 5;
  const std::string out = run(T, PG, 1);
  EXPECT_NE(out.find("0*DOES NOT CONVERGE AFTER    2 ITERATIONS"), std::string::npos) << out;
  int lines = 0;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) lines += l.rfind("russel iterations ", 0) == 0;
  EXPECT_EQ(lines, 4);  // one per pass and one after the loop
  Array1<double, 100> limited = comfh1.PATOM;

  iprntr.IPRNTR = 0;
  comfh1.NITMAX = 0;
  for (int Z = 1; Z <= 92; ++Z) comfh1.PATOM(Z) = 1e-70;
  run(T, PG, 1);
  for (int pass = 2; pass <= 3; ++pass) run(T, PG, comfh1.PATOM(99));
  for (int Z : {1, 2, 6, 26, 99}) EXPECT_EQ(comfh1.PATOM(Z), limited(Z)) << Z;
}

// An element number 93..98 in a molecule: no such molecule forms.
TEST_F(Russell, ElementsOutsideTheEquilibriumFormNoMolecules) {
  auto& c = comfh1;
  two_molecules({{8, 1}, {95, 1}}, -50);  // a constant that would make it abundant
  EXPECT_EQ(run(5000, 1e4, 1), "");
  EXPECT_EQ(c.PMOL(2), 0.0);
  EXPECT_GT(c.PMOL(1), 0.0);
  EXPECT_NEAR(c.PATOM(8) * nuclei_per_atom(8, c.PATOM(99)) / c.PNUC(8), 1, 1e-5);
}

}  // namespace
}  // namespace korvane
