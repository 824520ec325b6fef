// LTE populations: Saha-Boltzmann factors against the physical formula,
// particle conservation, the upper sums of every mode against explicit
// levels, merged levels, and the dense solver.

#include "atmosphere/lte_populations.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "atmosphere/occupation.hpp"
#include "population_fixture.hpp"

namespace korvane {
namespace {

using namespace poptest;

// Occupation probabilities, Saha-Boltzmann factors and populations of depth ID into LEVPOP.
void lte_depth(int ID) {
  wnstor(ID);
  sabolf(ID);
  ratmat(ID, popwrk.POPMAT, popwrk.POPRHS);
  levsol(popwrk.POPMAT, popwrk.POPRHS, popwrk.POPSOL, basnum.NLEVEL, ID);
  for (int i = 1; i <= basnum.NLEVEL; ++i) modelp.LEVPOP(i, ID) = popwrk.POPSOL(i);
}

// Population of atom IAT counted as the conservation row counts it: the
// levels above each ion's explicit ones go with its continuum level.
double atom_total(int IAT, int ID) {
  double s = 0;
  for (int i = atopar.N0A(IAT); i <= atopar.NKA(IAT); ++i) {
    const int ion = levpar.ILK(i);
    s += modelp.LEVPOP(i, ID) * (ion != 0 ? 1 + modelp.PFREST(ion) * modelp.ELEC(ID) : 1);
  }
  return s;
}

class LtePopulations : public PopulationTest {};

// One ion with two levels and its continuum: Saha-Boltzmann by hand.
TEST_F(LtePopulations, TwoLevelsAndContinuumByHand) {
  ModelAtoms m;
  m.atom(6);
  // A ground level and an excited level with the hydrogen table; IUPSUM = 1 sums nothing.
  m.ion(1, {{11.26 * EV, 9, 2, 0}, {8.6 * EV, 5, 3, 1}}, 1);
  m.close_atom(6);
  set_model(hot_star_depths());
  for (int id = 1; id <= basnum.ND; ++id) {
    inppar.ATDENS(1, id) = 3e9 * id;
    lte_depth(id);
    const double T = modelp.TEMP(id), ne = modelp.ELEC(id);
    EXPECT_EQ(modelp.PFREST(1), 0.0);
    const double hand1 = 9.0 / 6 * saha_constant(T) * std::exp(11.26 * EV / (BOLTZ * T));
    const double hand2 = 5.0 / 6 * saha_constant(T) * std::exp(8.6 * EV / (BOLTZ * T));
    EXPECT_NEAR(modelp.SAHFAC(1) / hand1, 1, 2e-3) << id;
    EXPECT_NEAR(modelp.SAHFAC(2) / hand2, 1, 2e-3) << id;
    EXPECT_EQ(modelp.OCCPRB(2, id), modelp.OCCHYD(3, id));
    const double nc = modelp.LEVPOP(3, id);
    EXPECT_NEAR(modelp.LEVPOP(1, id) / (modelp.SAHFAC(1) * ne * nc), 1, 1e-12) << id;
    EXPECT_NEAR(modelp.LEVPOP(2, id) / (modelp.SAHFAC(2) * ne * modelp.OCCPRB(2, id) * nc), 1, 1e-12) << id;
    const double sum = modelp.LEVPOP(1, id) + modelp.LEVPOP(2, id) + nc;
    EXPECT_NEAR(sum / inppar.ATDENS(1, id), 1, 1e-12) << id;
  }
}

// The upper sum of a truncated hydrogen atom equals the Saha-Boltzmann
// factors of the levels it leaves out (with their occupation probabilities
// when it sums to n = 80), as a fully resolved atom gives them.
TEST_F(LtePopulations, UpperSumsEqualTheMissingLevels) {
  ModelAtoms m;
  m.atom(1);
  m.ion(1, hydrogenic(1, 1, 2), 10);
  m.close_atom(1);
  m.atom(1);
  m.ion(1, hydrogenic(1, 1, 2), -100);
  m.close_atom(1);
  m.atom(1);
  const int full = m.ion(1, hydrogenic(1, 1, 80), 1);
  m.close_atom(1);
  set_model(hot_star_depths());
  for (int id : {1, 5}) {
    wnstor(id);
    sabolf(id);
    double s10 = 0, s80 = 0;
    for (int n = 3; n <= 80; ++n) {
      const int i = ionpar.NFIRST(full) + n - 1;
      if (n <= 10) s10 += modelp.SAHFAC(i);
      s80 += modelp.SAHFAC(i) * modelp.OCCPRB(i, id);
    }
    EXPECT_NEAR(modelp.PFREST(1) / s10, 1, 1e-12) << id;
    EXPECT_NEAR(modelp.PFREST(2) / s80, 1, 1e-12) << id;
    EXPECT_EQ(modelp.PFREST(full), 0.0);  // nothing from n = 81 to 1
  }
}

// IUPSUM = 0: the partition function of the ion covers its explicit levels
// and the rest; the rest is kept only when it is positive and the ion has
// excited explicit levels. C I under MODPF > 0 has the constant U = 9.
TEST_F(LtePopulations, UpperSumFromThePartitionFunction) {
  struct Case {
    std::vector<Level> levels;
    bool kept;
  };
  const std::vector<Case> cases = {
      {{{11.26 * EV, 1, 2, 0}, {10.0 * EV, 3, 3, 0}}, true},   // U exceeds the explicit sum
      {{{11.26 * EV, 1, 2, 0}}, false},                        // ground level only
      {{{11.26 * EV, 9, 2, 0}, {10.0 * EV, 5, 3, 0}}, false},  // explicit sum exceeds U
  };
  for (const auto& c : cases) {
    reset_records();
    pfstds.MODPF(6) = 1;
    ModelAtoms m;
    m.atom(6);
    m.ion(1, c.levels, 0);
    m.close_atom(6);
    set_model(hot_star_depths());
    wnstor(2);
    sabolf(2);
    const double T = modelp.TEMP(2);
    const double CFN = 2.0706e-16 / T / std::sqrt(T) / 6;
    const double whole = 9 * CFN * std::exp(11.26 * EV / (1.38054e-16 * T));
    double explicit_sum = 0;
    for (int i = 1; i <= int(c.levels.size()); ++i) explicit_sum += modelp.SAHFAC(i);
    if (c.kept) {
      EXPECT_GT(modelp.PFREST(1), 0.0);
      EXPECT_NEAR((modelp.PFREST(1) + explicit_sum) / whole, 1, 1e-12);
    } else {
      EXPECT_EQ(modelp.PFREST(1), 0.0) << c.levels.size();
    }
  }
}

// A merged superlevel stands for the hydrogenic levels from its quantum
// number to n = 80: its weight, and so its population, is theirs together.
TEST_F(LtePopulations, MergedLevelCarriesTheLevelsItStandsFor) {
  ModelAtoms m;
  m.atom(1);
  auto levels = hydrogenic(1, 1, 3);
  levels.push_back({0, 0, 4, -1});
  m.ion(1, levels, -100);
  m.close_atom(1);
  mrgpar.IMER(4) = 1;
  m.atom(1);
  m.ion(1, hydrogenic(1, 1, 80), 1);
  m.close_atom(1);
  set_model(hot_star_depths());
  for (int id = 1; id <= basnum.ND; ++id) {
    inppar.ATDENS(1, id) = inppar.ATDENS(2, id) = 1e10;
    lte_depth(id);
    EXPECT_EQ(modelp.PFREST(1), 0.0);
    EXPECT_EQ(mrgpar.GMER(1, id), levpar.G(4));
    const int n0 = atopar.N0A(2);
    double rest = 0;
    for (int n = 4; n <= 80; ++n) rest += modelp.LEVPOP(n0 + n - 1, id);
    EXPECT_NEAR(modelp.LEVPOP(4, id) / rest, 1, 1e-10) << id;
    for (int n = 1; n <= 3; ++n) EXPECT_NEAR(modelp.LEVPOP(n, id) / modelp.LEVPOP(n0 + n - 1, id), 1, 1e-10);
    EXPECT_NEAR(modelp.LEVPOP(5, id) / modelp.LEVPOP(atopar.NKA(2), id), 1, 1e-10);
  }
  // The weight follows the depth.
  EXPECT_GT(std::abs(mrgpar.GMER(1, 1) / mrgpar.GMER(1, 5) - 1), 1e-3);
}

// A merged level or an upper sum over the hydrogen table must start at n >= 1.
TEST_F(LtePopulations, SumsBelowTheTableStop) {
  for (int iupsum : {-100, 0}) {
    reset_records();
    ModelAtoms m;
    m.atom(1);
    m.ion(1, {{13.6 * EV, 2, 1, 0}, {0, 0, -2, iupsum == 0 ? -1 : 0}}, iupsum);
    m.close_atom(1);
    mrgpar.IMER(2) = 1;
    levpar.NQUANT(2) = iupsum == 0 ? 0 : -2;
    set_model(hot_star_depths());
    wnstor(1);
    const std::string msg = stop_message([] { sabolf(1); });
    EXPECT_NE(msg.find("level 2 (L2)"), std::string::npos) << msg;
    EXPECT_NE(msg.find("n = " + std::string(iupsum == 0 ? "0" : "-1")), std::string::npos) << msg;
  }
}

TEST_F(LtePopulations, LargeExponentIsCapped) {
  ModelAtoms m;
  m.atom(1);
  m.ion(1, {{13.6 * EV, 2, 1, 0}}, 1);
  m.close_atom(1);
  set_model({{1, 1000, 1e10, 1e-10}});
  inppar.ATDENS(1, 1) = 1e14;
  lte_depth(1);
  const double CFN = 2.0706e-16 / 1000 / std::sqrt(1000.0);
  EXPECT_NEAR(modelp.SAHFAC(1) / (2 * CFN * std::exp(110.0)), 1, 1e-14);
  EXPECT_NEAR((modelp.LEVPOP(1, 1) + modelp.LEVPOP(2, 1)) / 1e14, 1, 1e-12);
}

// Hydrogen and helium of a hot star at five depths: every level obeys its
// Saha row and every atom keeps its particles, upper sums included.
TEST_F(LtePopulations, HotStarConservesParticles) {
  hot_star_atoms(12, 10);
  hot_star_composition(5, true);
  set_model(hot_star_depths());
  for (int id = 1; id <= basnum.ND; ++id) {
    lte_depth(id);
    const double ne = modelp.ELEC(id);
    for (int iat = 1; iat <= basnum.NATOM; ++iat) {
      EXPECT_NEAR(atom_total(iat, id) / inppar.ATDENS(iat, id), 1, 1e-12) << iat << " " << id;
      for (int i = atopar.N0A(iat); i < atopar.NKA(iat); ++i) {
        const double up = modelp.LEVPOP(ionpar.NNEXT(levpar.IEL(i)), id);
        EXPECT_NEAR(modelp.LEVPOP(i, id) / (modelp.SAHFAC(i) * ne * modelp.OCCPRB(i, id) * up), 1, 1e-12);
      }
    }
    EXPECT_GT(modelp.PFREST(1), 0.0);
    // Hydrogen is almost fully ionised in such an atmosphere.
    EXPECT_GT(modelp.LEVPOP(13, id) / inppar.ATDENS(1, id), 0.99);
  }
}

TEST_F(LtePopulations, SingularSystemStops) {
  ModelAtoms m;
  m.atom(1);
  m.ion(1, {{13.6 * EV, 2, 1, 0}}, 1);
  m.close_atom(1);
  atobln.TYPAT(1) = " H";
  auto& A = popwrk.POPMAT;
  auto& B = popwrk.POPRHS;
  A(1, 1) = A(1, 2) = A(2, 1) = A(2, 2) = 1;
  B(1) = 0;
  B(2) = 1;
  const std::string msg = stop_message([&] { levsol(A, B, popwrk.POPSOL, 2, 4); });
  EXPECT_NE(msg.find("atom 1 (H)"), std::string::npos) << msg;
  EXPECT_NE(msg.find("depth 4"), std::string::npos) << msg;
}

// An explicit atom without levels is passed over; one without its last level is refused.
TEST_F(LtePopulations, AtomsWithoutLevels) {
  ModelAtoms m;
  m.atom(99);  // atom 1: an element made explicit without ion records
  atopar.N0A(1) = 0;
  m.atom(1);
  m.ion(1, hydrogenic(1, 1, 2), 1);
  m.close_atom(1);
  set_model(hot_star_depths());
  inppar.ATDENS(2, 1) = 1e10;
  popwrk.POPSOL.fill(-1);
  lte_depth(1);
  EXPECT_NEAR((modelp.LEVPOP(1, 1) + modelp.LEVPOP(2, 1) + modelp.LEVPOP(3, 1)) / 1e10, 1, 1e-12);
  atopar.NKA(2) = 0;
  const std::string msg = stop_message([] { ratmat(1, popwrk.POPMAT, popwrk.POPRHS); });
  EXPECT_NE(msg.find("explicit atom 2"), std::string::npos) << msg;
}

// Column-major storage with leading dimension NR, as lineqs reads it.
struct Dense {
  int n, nr;
  std::vector<double> a;
  Dense(int n_, int nr_) : n(n_), nr(nr_), a(std::size_t(n_) * nr_, 0.0) {}
  double& operator()(int i, int j) { return a[std::size_t(i - 1) + std::size_t(nr) * (j - 1)]; }
};

TEST(Lineqs, SolvesWithPivotingAndLeadingDimension) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int n : {1, 2, 7, 40}) {
    Dense A(n, n + 3);
    std::vector<double> x(n), b(n, 0.0), sol(n);
    for (int j = 1; j <= n; ++j) {
      x[j - 1] = u(gen);
      for (int i = 1; i <= n; ++i) A(i, j) = u(gen);
    }
    if (n > 1) A(1, 1) = 0;  // the first column must pivot
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) b[i - 1] += A(i, j) * x[j - 1];
    }
    lineqs(A.a, b, sol, n, A.nr);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(sol[i], x[i], 1e-10 * (1 + std::abs(x[i]))) << n << " " << i;
  }
}

// Candidate pivots of equal magnitude: the upper row stays the pivot row.
TEST(Lineqs, TieKeepsTheUpperRow) {
  Dense A(2, 2);
  A(1, 1) = 1;
  A(1, 2) = 2;
  A(2, 1) = -1;
  A(2, 2) = 5;
  std::vector<double> b = {3, 4}, x(2);
  lineqs(A.a, b, x, 2, 2);
  EXPECT_EQ(A(1, 1), 1.0);
  EXPECT_EQ(A(1, 2), 2.0);
  EXPECT_EQ(A(2, 1), -1.0);
  EXPECT_EQ(A(2, 2), 7.0);
  EXPECT_NEAR(x[0], 1.0, 1e-15);
  EXPECT_NEAR(x[1], 1.0, 1e-15);
}

}  // namespace
}  // namespace korvane
