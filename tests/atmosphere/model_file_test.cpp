// The ostrel model reader: every record layout, model populations and
// departure coefficients, the level map, the model table, the LTE reference
// of the explicit ions, and the refusal of models that do not fit.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "atmosphere/lte_populations.hpp"
#include "atmosphere/model_input.hpp"
#include "atmosphere/occupation.hpp"
#include "population_fixture.hpp"

namespace korvane {
namespace {

using namespace poptest;

constexpr int NLEV = 10;  // H I 1..4, H II, He I, He II 1..3, He III

// A depth record: the leading values of the layout, then the population values.
struct Layout {
  int inmod;
  bool with_n;  // NUMPAR < 0: the record carries the total particle density
  int npop;     // population values per record
  int first;    // position of the first population value
};

std::string num(double x) {
  char b[40];
  std::snprintf(b, sizeof b, " %.9e", x);
  return b;
}

// Population value k of depth id as the fixture writes it.
double pop_value(int k, int id) { return 1000.0 * k + id; }

// The model file of the hot-star depths in layout L: skipped values are 9.9e30,
// the total particle density 1e30, so that neither can pass for another value.
std::string model_file(const Layout& L, const std::vector<Depth>& d) {
  const int lead = L.first - 1;
  const int nump = lead + L.npop;
  std::string s = std::to_string(d.size()) + " " + std::to_string(L.with_n ? -nump : nump) + "\n";
  for (const auto& x : d) s += num(x.cmass);
  s += "\n";
  for (std::size_t id = 1; id <= d.size(); ++id) {
    const auto& x = d[id - 1];
    s += num(x.T) + num(x.ne) + num(x.rho);
    if (L.inmod == 2) s += num(9.9e30);
    if (L.with_n) s += num(1e30);
    if (L.inmod == 2) s += num(9.9e30);
    s += "\n";
    for (int k = 1; k <= L.npop; ++k) s += num(pop_value(k, int(id))) + (k % 5 == 0 ? "\n" : "");
    s += "\n";
  }
  return s;
}

class ModelFile : public PopulationTest {
 protected:
  void SetUp() override {
    PopulationTest::SetUp();
    atoms(true);
  }
  void atoms(bool map_helium) {
    reset_records();
    hot_star_atoms(4, 3, map_helium);
    hot_star_composition(MDEP, true);
    ASSERT_EQ(basnum.NLEVEL, NLEV);
  }
  // Reads the model file of layout L; returns the printed report.
  std::string read(const Layout& L) {
    intkey.INMOD = L.inmod;
    put_file("fort.8", model_file(L, hot_star_depths()));
    return printed([] { inpmod(); });
  }
  // LTE populations of the hot-star model, solved directly.
  std::vector<std::vector<double>> lte() {
    set_model(hot_star_depths());
    std::vector<std::vector<double>> p;
    for (int id = 1; id <= basnum.ND; ++id) {
      wnstor(id);
      sabolf(id);
      ratmat(id, popwrk.POPMAT, popwrk.POPRHS);
      levsol(popwrk.POPMAT, popwrk.POPRHS, popwrk.POPSOL, basnum.NLEVEL, id);
      p.emplace_back(popwrk.POPSOL.data(), popwrk.POPSOL.data() + NLEV);
    }
    return p;
  }
};

// Every layout: the leading values, the total particle density that does
// not enter the atom densities, and where the populations start.
TEST_F(ModelFile, Layouts) {
  const auto ref = lte();
  const std::vector<Layout> layouts = {
      {1, false, 0, 4},  {1, true, 0, 5},  {2, false, 0, 6},  {2, true, 0, 7},
      {1, false, 10, 4}, {1, true, 10, 5}, {2, false, 10, 6}, {2, true, 10, 7},
  };
  for (const auto& L : layouts) {
    atoms(true);
    modelp.LEVPOP.fill(0);
    read(L);
    SCOPED_TRACE("INMOD " + std::to_string(L.inmod) + (L.with_n ? " with N" : "") + ", " +
                 std::to_string(L.npop) + " populations");
    ASSERT_EQ(basnum.ND, 5);
    for (int id = 1; id <= 5; ++id) {
      const auto& d = hot_star_depths()[id - 1];
      EXPECT_EQ(modelp.TEMP(id), d.T);
      EXPECT_EQ(modelp.ELEC(id), d.ne);
      EXPECT_EQ(modelp.DENS(id), d.rho);
      EXPECT_EQ(modelp.CMASS(id), d.cmass);
      const double nh = d.rho / inppar.WMM(id) / inppar.YTOT(id);
      EXPECT_NEAR(inppar.ATDENS(1, id) / nh, 1, 1e-14);
      EXPECT_NEAR(inppar.ATDENS(2, id) / (0.1 * nh), 1, 1e-14);
      for (int i = 1; i <= NLEV; ++i) {
        if (L.npop == 0) {
          EXPECT_NEAR(modelp.LEVPOP(i, id) / ref[id - 1][i - 1], 1, 1e-13) << i << " " << id;
        } else {
          EXPECT_EQ(modelp.LEVPOP(i, id), pop_value(quasex.LEVMOD(i), id)) << i << " " << id;
        }
      }
    }
  }
}

// Departure coefficients of 1 reproduce the LTE populations times the
// abundance change factor of each atom.
TEST_F(ModelFile, UnitDepartureCoefficientsGiveLte) {
  const auto ref = lte();
  basicm.IBFAC = 1;
  for (int id = 1; id <= MDEP; ++id) atopar.ABNCH(2, id) = 2;
  intkey.INMOD = 1;
  std::string s = "5 13\n";
  for (const auto& x : hot_star_depths()) s += num(x.cmass);
  s += "\n";
  for (const auto& x : hot_star_depths()) {
    s += num(x.T) + num(x.ne) + num(x.rho);
    for (int k = 1; k <= NLEV; ++k) s += " 1.0";
    s += "\n";
  }
  put_file("fort.8", s);
  printed([] { inpmod(); });
  for (int id = 1; id <= 5; ++id) {
    for (int i = 1; i <= NLEV; ++i) {
      const double f = levpar.IAT(i) == 2 ? 2 : 1;
      EXPECT_NEAR(modelp.LEVPOP(i, id) / (f * ref[id - 1][i - 1]), 1, 1e-13) << i << " " << id;
    }
  }
}

// A model that lists only the hydrogen levels: helium stays in LTE.
TEST_F(ModelFile, PartialLevelMapLeavesLte) {
  atoms(false);
  const auto ref = lte();
  read({1, false, 5, 4});
  for (int id = 1; id <= 5; ++id) {
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(modelp.LEVPOP(i, id), pop_value(i, id));
    for (int i = 6; i <= NLEV; ++i) EXPECT_NEAR(modelp.LEVPOP(i, id) / ref[id - 1][i - 1], 1, 1e-13);
  }
}

// The table shows the file's depth scale, replacing the one given before,
// and the first level's population.
TEST_F(ModelFile, ModelTable) {
  for (int id = 1; id <= 5; ++id) modelp.CMASS(id) = 77;
  const std::string out = read({1, false, 10, 4});
  std::istringstream s(out);
  std::vector<std::string> lines;
  for (std::string l; std::getline(s, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 11u) << out;
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " INPUT OSTREL MODEL");
  EXPECT_EQ(lines[2], " ------------------");
  EXPECT_EQ(lines[3], "         MASS         T         NE         DENS");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], "     1 1.000E-04   22000.0   1.200E+12   2.600E-12   1.001E+03");
  EXPECT_EQ(lines[10], "     5 1.000E+00   41000.0   2.100E+15   4.900E-09   1.005E+03");
  EXPECT_EQ(modelp.CMASS(3), 1e-2);
}

// The LTE reference of each ion is its ground level's LTE population without
// the level's weight, energy and occupation probability.
TEST_F(ModelFile, LteReferenceOfTheIons) {
  read({1, false, 0, 4});
  for (int id = 1; id <= 5; ++id) {
    const double kT = 1.38054e-16 * modelp.TEMP(id);
    struct Ground {
      int Z, IZ, level;
    };
    for (const Ground g : {Ground{1, 1, 1}, Ground{2, 1, 6}, Ground{2, 2, 7}}) {
      const double lte = nltpop.NLTPOP(g.Z, g.IZ, id) * levpar.G(g.level) *
                         std::exp(levpar.ENION(g.level) / kT) * modelp.OCCPRB(g.level, id);
      EXPECT_NEAR(lte / modelp.LEVPOP(g.level, id), 1, 3e-8) << g.Z << " " << g.IZ << " " << id;
    }
  }
}

// In the single-point run modes the composition of depth 1 serves every depth.
TEST_F(ModelFile, SinglePointModesUseTheFirstDepthComposition) {
  for (int id = 2; id <= MDEP; ++id) {
    atopar.ABNAT(1, id) = 5;
    inppar.YTOT(id) = 9;
  }
  basicm.MODRUN = -2;
  read({1, false, 0, 4});
  const double nh = hot_star_depths()[3].rho / inppar.WMM(1) / inppar.YTOT(1);
  EXPECT_NEAR(inppar.ATDENS(1, 4) / nh, 1, 1e-14);
}

// Models that do not fit the arrays or the level map are refused with the
// file, the depth or the limit named.
TEST_F(ModelFile, RefusedModels) {
  struct Case {
    std::string head;  // first record
    int inmod;
    bool map_helium;
    std::vector<std::string> words;
  };
  const std::vector<Case> cases = {
      {"101 3", 1, true, {"fort.8", "NDPTH = 101", "MDEP = 100"}},
      {"0 3", 1, true, {"fort.8", "NDPTH = 0"}},
      {"5 2155", 1, true, {"fort.8", "NUMPAR = 2155", "limit 2154"}},
      {"5 2", 1, true, {"fort.8", "NUMPAR = 2", "3 leading"}},
      {"5 -5", 2, true, {"fort.8", "NUMPAR = -5", "6 leading"}},
      {"5 14", 1, true, {"fort.8", "depth 1", "value 11 of 11", "MODLEV = 0", "levels 1..10"}},
      {"5 9", 1, false, {"fort.8", "depth 1", "value 6 of 6", "MODLEV = 0"}},
  };
  for (const auto& c : cases) {
    atoms(c.map_helium);
    intkey.INMOD = c.inmod;
    put_file("fort.8", c.head + "\n 1 2 3 4 5\n");
    const std::string msg = stop_message([] { printed([] { inpmod(); }); });
    for (const auto& w : c.words) EXPECT_NE(msg.find(w), std::string::npos) << c.head << ": " << msg;
    io::reset_all();
  }
}

// A model with more depths than the composition was set up for (the keyword ND).
TEST_F(ModelFile, DepthsWithoutComposition) {
  basnum.ND = 4;
  for (int id = 5; id <= MDEP; ++id) inppar.WMM(id) = inppar.YTOT(id) = 0;
  const std::string msg = stop_message([&] { read({1, false, 0, 4}); });
  EXPECT_NE(msg.find("fort.8: depth 5 has no chemical composition"), std::string::npos) << msg;
  EXPECT_NE(msg.find("ND = 4"), std::string::npos) << msg;
}

TEST_F(ModelFile, ShortRecordStopsInTheUnitLayer) {
  intkey.INMOD = 1;
  put_file("fort.8", "2 3\n 1e-3 1e-2\n 20000 1e13 1e-10\n");
  EXPECT_NE(stop_message([] { printed([] { inpmod(); }); }), "");
}

}  // namespace
}  // namespace korvane
