// Ionisation balance: a two-stage element against the Saha equation, the
// stage densities of every element against its abundance, radiation
// temperatures, and the balance over the model's depths.

#include "atmosphere/ionisation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "population_fixture.hpp"

namespace korvane {
namespace {

using namespace poptest;

// Number density per hydrogen atom of stage J of element Z, as the latest balance left it.
double stage_density(int Z, int J) { return pfstds.PFST(J, Z) * addpop.RNUST(Z, J); }

class Ionisation : public PopulationTest {
 protected:
  // Only element Z takes part in the balance, with N stages and abundance AB.
  void only_element(int Z, int N, double AB) {
    set_light_elements(8);
    for (int z = 1; z <= 8; ++z) atoini.IELOFF(z) = z == Z ? 0 : 1;
    atoini.NSTAGE(Z) = N;
    for (int id = 1; id <= MDEP; ++id) atobln.ABNDEP(Z, id) = AB;
  }
};

// C I and C II with the constant partition functions 9 and 6 (MODPF > 0):
// the stage ratio is the Saha ratio of the physical constants, and the
// two stages hold the whole abundance. At these low densities the lowering
// of the potential is below 1e-3 in the ratio.
TEST_F(Ionisation, TwoStagesAgainstSaha) {
  only_element(6, 2, 3.3e-4);
  pfstds.MODPF(6) = 1;
  const double chi = double(11.264f) * EV;
  bool neutral_dominant = false, ion_dominant = false;
  for (double T : {5000.0, 8000.0, 12000.0, 20000.0}) {
    for (double ne : {1e9, 1e11, 1e12}) {
      double Q = -1;
      state(1, T, ne, Q);
      EXPECT_EQ(pfstds.PFST(1, 6), 9.0);
      EXPECT_EQ(pfstds.PFST(2, 6), 6.0);
      const double n1 = stage_density(6, 1), n2 = stage_density(6, 2);
      const double saha = 6.0 / 9 / saha_constant(T) * std::exp(-chi / (BOLTZ * T)) / ne;
      EXPECT_NEAR(n2 / n1 / saha, 1, 2e-3) << T << " " << ne;
      EXPECT_NEAR((n1 + n2) / 3.3e-4, 1, 1e-12);
      EXPECT_NEAR(Q / (3.3e-4 * n2 / (n1 + n2)), 1, 1e-12);
      EXPECT_EQ(atobln.ABUND(6), 3.3e-4);
      (n1 > n2 ? neutral_dominant : ion_dominant) = true;
    }
  }
  EXPECT_TRUE(neutral_dominant && ion_dominant);
}

// H to O with their potentials and stage counts, at the depths of a hot star:
// the stages of each element hold its abundance, and Q counts the free
// electrons of all elements but hydrogen.
TEST_F(Ionisation, StagesSumToTheAbundance) {
  set_light_elements(8);
  const int nstage[] = {2, 3, 3, 3, 4, 5, 5, 5};
  const double abund[] = {1, 0.1, 1.26e-11, 2.51e-11, 5e-10, 3.31e-4, 8.32e-5, 6.76e-4};
  for (int z = 1; z <= 8; ++z) {
    atoini.NSTAGE(z) = nstage[z - 1];
    for (int id = 1; id <= MDEP; ++id) atobln.ABNDEP(z, id) = abund[z - 1] * (1 + 0.01 * id);
  }
  const auto& d = hot_star_depths();
  for (int id = 1; id <= int(d.size()); ++id) {
    double Q = 0;
    state(id, d[id - 1].T, d[id - 1].ne, Q);
    double q = 0;
    for (int z = 1; z <= 8; ++z) {
      double s = 0;
      for (int j = 1; j <= nstage[z - 1]; ++j) {
        s += stage_density(z, j);
        if (z > 1) q += (j - 1) * stage_density(z, j);
      }
      EXPECT_NEAR(s / atobln.ABNDEP(z, id), 1, 1e-12) << z << " " << id;
    }
    EXPECT_NEAR(Q / q, 1, 1e-12) << id;
    // Hot-star conditions: hydrogen and helium are mostly ionised.
    EXPECT_GT(stage_density(1, 2) / atobln.ABNDEP(1, id), 0.99);
    EXPECT_LT(stage_density(2, 1) / atobln.ABNDEP(2, id), 0.01);
    EXPECT_NEAR(moltst.ANION(1, id), stage_density(1, 2), 0);
    EXPECT_NEAR(ioniz2.ANAT2(2, id), stage_density(2, 3), 0);
  }
}

// A radiation temperature for every potential class makes every stage's
// Saha temperature the radiation temperature. Fluorine takes nine stages;
// the ninth, which has no potential of its own, takes the class of the eighth.
TEST_F(Ionisation, RadiationTemperatures) {
  only_element(6, 5, 3.3e-4);
  atoini.IELOFF(9) = 0;
  atoini.NELEM = 9;
  atoini.NSTAGE(9) = 9;
  const double fe[] = {17.418, 34.98, 62.646, 87.14, 114.21, 157.12, 185.14, 953.6};
  for (int j = 1; j <= 8; ++j) {
    atobln.ENEV(9, j) = double(float(fe[j - 1]));
    atobln.IPOTCL(9, j) = atobln.ENEV(9, j) >= 54.399898529052734 ? 3 : atobln.ENEV(9, j) >= 24.5799 ? 2 : 1;
  }
  atobln.IPOTCL(9, 9) = 0;  // not classified
  for (int id = 1; id <= MDEP; ++id) atobln.ABNDEP(9, id) = 3.16e-8;
  const double T = 15000, TR = 2e5, ne = 1e13;
  double Q = 0;
  state(2, TR, ne, Q);
  std::vector<double> at_tr;
  for (int z : {6, 9}) {
    for (int j = 1; j <= 9; ++j) at_tr.push_back(addpop.RNUST(z, j));
  }
  for (int c = 1; c <= 3; ++c) opavel.TRADIA(c, 2) = TR;
  state(2, T, ne, Q);
  std::size_t k = 0;
  for (int z : {6, 9}) {
    for (int j = 1; j <= 9; ++j, ++k) EXPECT_EQ(addpop.RNUST(z, j), at_tr[k]) << z << " " << j;
  }
  EXPECT_GT(addpop.RNUST(9, 9), 0.0);
  // A radiation temperature at another depth changes nothing here.
  opavel.TRADIA.fill(0);
  opavel.TRADIA(1, 3) = TR;
  state(2, T, ne, Q);
  EXPECT_NE(addpop.RNUST(6, 2), at_tr[1]);
}

TEST_F(Ionisation, StageCounts) {
  only_element(2, 1, 0.1);
  double Q = -1;
  state(1, 30000, 1e14, Q);
  EXPECT_EQ(Q, 0.0);
  EXPECT_NEAR(addpop.RNUST(2, 1) * pfstds.PFST(1, 2), 0.1, 1e-15);

  // Eight potentials allow nine stages: a larger count (all stages up to the
  // bare nucleus, as the Opacity Project branch leaves it) balances nine.
  only_element(8, 9, 6.76e-4);
  state(1, 3e5, 1e15, Q);
  std::vector<double> nine;
  for (int j = 1; j <= 9; ++j) nine.push_back(addpop.RNUST(8, j));
  const double q9 = Q;
  atoini.NSTAGE(8) = 9 + 1;
  state(1, 3e5, 1e15, Q);
  for (int j = 1; j <= 9; ++j) EXPECT_EQ(addpop.RNUST(8, j), nine[j - 1]) << j;
  EXPECT_EQ(Q, q9);
  EXPECT_GT(addpop.RNUST(8, 9), 0.0);
}

// The balance over the model: N/U per cm^3 at every depth, the explicit-atom
// densities, the standard-depth values and their report.
TEST_F(Ionisation, BalanceOfTheModel) {
  hot_star_atoms(10, 8);
  hot_star_composition(5, true);
  set_model(hot_star_depths());
  set_light_elements(8);
  const double abund[] = {1, 0.1, 1.26e-11, 2.51e-11, 5e-10, 3.31e-4, 8.32e-5, 6.76e-4};
  const int nstage[] = {2, 3, 3, 3, 4, 5, 5, 5};
  for (int z = 1; z <= 8; ++z) {
    atoini.NSTAGE(z) = nstage[z - 1];
    for (int id = 1; id <= MDEP; ++id) atobln.ABNDEP(z, id) = abund[z - 1];
  }
  basicm.IDSTD = 3;
  for (int id = 1; id <= 5; ++id) modelp.VTURB2(id) = 4e10;
  inppar.ATDENS.fill(0);
  const std::string out = printed([] { inimod(); });

  for (int id = 1; id <= 5; ++id) {
    const double nh = modelp.DENS(id) / inppar.WMM(id) / inppar.YTOT(id);
    EXPECT_NEAR(inppar.ATDENS(1, id) / nh, 1, 1e-14);
    EXPECT_NEAR(inppar.ATDENS(2, id) / (0.1 * nh), 1, 1e-14);
    double Q = 0;
    state(id, modelp.TEMP(id), modelp.ELEC(id), Q);
    for (int z = 1; z <= 8; ++z) {
      double s = 0;
      for (int j = 1; j <= 9; ++j) s += modelp.POPNU(id, j, z) * (j <= nstage[z - 1] ? pfstds.PFST(j, z) : 0);
      EXPECT_NEAR(s / (abund[z - 1] * nh), 1, 1e-12) << z << " " << id;
    }
    EXPECT_EQ(modelp.POPNU(id, 1, 20), 0.0);  // elements out of the balance
  }
  EXPECT_NEAR(hpopst.HPOPST, modelp.DENS(5) / inppar.WMM(5) / inppar.YTOT(5), 0);
  EXPECT_EQ(blapar.TEMSTD, 27000.0);
  EXPECT_NEAR(blapar.DOPSTD, std::sqrt(4e10 + 1.4e7 * 27000), 1e-6);

  std::istringstream s(out);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(s, line)) lines.push_back(line);
  ASSERT_GE(lines.size(), 35u);
  EXPECT_EQ(lines[0], "");
  const double nh3 = modelp.DENS(3) / inppar.WMM(3) / inppar.YTOT(3);
  char head[120];
  std::snprintf(head, sizeof head,
                " N/U  AT THE STANDARD DEPTH  (ID =  3 ; T,Ne =  27000.0   6.500E+13%12.3E )", nh3);
  EXPECT_EQ(lines[1], head);
  EXPECT_EQ(lines[2], " --------------------------");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines.size(), 35u);
  // One row per element 1..30 with N/U of stages 1..8.
  std::istringstream h(lines[5].substr(5));
  for (int j = 1; j <= 8; ++j) {
    double v = -1;
    h >> v;
    EXPECT_NEAR(v, modelp.POPNU(3, j, 1), 0.006 * modelp.POPNU(3, j, 1)) << j;
  }
  EXPECT_EQ(lines[5].substr(0, 5), "  H  ");
  EXPECT_EQ(lines[6].substr(0, 5), "  He ");
}

// With molecules on, depths cooler than the limit keep what the molecular
// equilibrium left; the report shows those values.
TEST_F(Ionisation, MolecularDepthsKeepTheirValues) {
  hot_star_atoms(4, 0);
  hot_star_composition(1, false);
  set_model({{1, 3000, 1e10, 1e-8}});
  set_light_elements(2);
  for (int id = 1; id <= MDEP; ++id) atobln.ABNDEP(1, id) = atobln.ABNDEP(2, id) = 1;
  molflg.IFMOL = 1;
  molflg.TMOLIM = 5000;
  inppar.ATDENS(1, 1) = 7e15;
  modelp.POPNU(1, 1, 1) = 3e15;
  basicm.IDSTD = 1;
  const std::string out = printed([] { inimod(); });
  EXPECT_EQ(inppar.ATDENS(1, 1), 7e15);
  EXPECT_EQ(modelp.POPNU(1, 1, 1), 3e15);
  EXPECT_EQ(hpopst.HPOPST, 7e15);
  EXPECT_NE(out.find("   7.000E+15 )"), std::string::npos) << out;
  EXPECT_NE(out.find("\n  H   3.00E+15 0.00E+00"), std::string::npos) << out;
  // A negative switch means no molecules: the balance is solved there.
  molflg.IFMOL = -1;
  printed([] { inimod(); });
  EXPECT_NE(modelp.POPNU(1, 1, 1), 3e15);
}

}  // namespace
}  // namespace korvane
