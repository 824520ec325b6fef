// The molecular equilibrium over a model: molini's depths, its list at the
// standard depth and the rebuild of the level populations, and the two
// model readers, whose cool depths take the equilibrium's electron density,
// mass density and mean mass, with the table of "fort.86".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "atmosphere/model_input.hpp"
#include "atmosphere/molecules.hpp"
#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "tests/atmosphere/molecule_fixture.hpp"

namespace korvane {
namespace {

using moltest::BK;
using poptest::printed;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::vector<double> numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

// The tables of "fort.86": per table, its rows of nine numbers.
std::vector<std::vector<std::vector<double>>> unit86_tables() {
  io::flush_all();
  std::ifstream in("fort.86");
  std::vector<std::vector<std::vector<double>>> tables;
  for (std::string l; std::getline(in, l);) {
    if (l.find("ne(old)") != std::string::npos) {
      EXPECT_EQ(l, "  id     m         T       ne(old)   ne(new)  dens(old) dens(new) wmm(old)  wmm(new)");
      tables.emplace_back();
    } else if (!l.empty()) {
      EXPECT_FALSE(tables.empty()) << l;
      if (!tables.empty()) tables.back().push_back(numbers(l));
    }
  }
  return tables;
}

struct Point {
  double T, P;
};

class MoleculeRun : public moltest::MoleculeTest {
 protected:
  // A model of the given depths with the solar composition, hydrogen the
  // explicit atom (H I n = 1..3, H II), and an electron density far too high.
  void model(const std::vector<Point>& depths) {
    moltest::set_elements(moltest::solar_model().abund, MDEP, {1});
    poptest::hot_star_atoms(3, 0);
    basnum.ND = int(depths.size());
    for (int d = 1; d <= basnum.ND; ++d) {
      const auto& p = depths[d - 1];
      const double AN = p.P / (BK * p.T);
      modelp.CMASS(d) = 0.1 * d;
      modelp.TEMP(d) = p.T;
      modelp.ELEC(d) = 1e-3 * AN;
      modelp.DENS(d) = (AN - modelp.ELEC(d)) * inppar.WMM(d);
    }
  }
};

const std::vector<Point> kCool = {{4000, 1e3}, {5000, 1e4}, {6000, 1e5}};

TEST_F(MoleculeRun, MoliniSolvesTheDepthsUpToTheLimit) {
  use_table(moltest::kFixtures / "tsuji.molec_bc2");
  model({{4000, 1e3}, {9000, 1e5}, {9500, 1e5}});
  molpar.MOLNU(2, 3) = 7;
  molpar.MOLNU(20, 1) = 7;
  basicm.IDSTD = 2;
  printed([] { molini(); });
  EXPECT_EQ(molflg.NMOLEC, 9);
  EXPECT_GT(molpar.MOLNU(2, 1), 0);
  EXPECT_GT(molpar.MOLNU(2, 2), 0);  // T = TMOLIM is solved
  EXPECT_EQ(molpar.MOLNU(2, 3), 0.0);
  EXPECT_EQ(molpar.MOLNU(20, 1), 0.0);
  EXPECT_EQ(molpar.MOLNU(1, 1), molpar.AHMMOL(1));
}

// The list has a line per molecule at the standard depth, and 32 lines when
// that is depth 1, where the rows past a short table are blank.
TEST_F(MoleculeRun, StandardDepthList) {
  use_table(moltest::kFixtures / "tsuji.molec_bc2");
  model(kCool);
  for (const int idstd : {2, 1}) {
    basicm.IDSTD = idstd;
    const double NH = modelp.DENS(idstd) / inppar.WMM(idstd) / inppar.YTOT(idstd);
    const auto out = lines_of(printed([] { molini(); }));
    std::size_t at = 0;
    while (at < out.size() && out[at] != "Molecular number densities at the standard depth") ++at;
    ASSERT_LT(at + 2, out.size());
    EXPECT_EQ(out[at - 1], "");
    EXPECT_EQ(out[at + 1], "");
    const std::size_t n = idstd == 1 ? 32 : 9;
    ASSERT_EQ(out.size(), at + 2 + n) << idstd;
    char want[80];
    std::snprintf(want, sizeof want, "%4d %-8s %12.2E %12.2E", 2, "H2", molpar.MOLNU(2, idstd),
                  molpar.MOLNU(2, idstd) / NH);
    EXPECT_EQ(out[at + 3], want);
    if (idstd == 1) {
      std::snprintf(want, sizeof want, "%4d %-8s %12.2E %12.2E", 32, "", 0.0, 0.0);
      EXPECT_EQ(out.back(), want);
    }
  }
}

// Run modes below -4: explicit levels from N/U of their stage with the
// Boltzmann factor; the H- level from the H- density; merged levels stay.
TEST_F(MoleculeRun, RebuildsLevelPopulationsFromTheEquilibrium) {
  moltest::set_elements(moltest::solar_model().abund, MDEP, {1});
  poptest::ModelAtoms atoms;
  atoms.atom(1);
  atoms.ion(0, {{0.754 * poptest::EV, 1, 1, 0}});
  atoms.ion(1, poptest::hydrogenic(1, 1, 3, 0));
  atoms.close_atom(1);
  basnum.ND = 2;
  for (int d = 1; d <= 2; ++d) {
    modelp.TEMP(d) = 4500 + 1000 * d;
    const double AN = 1e4 / (BK * modelp.TEMP(d));
    modelp.ELEC(d) = 1e-4 * AN;
    modelp.DENS(d) = (AN - modelp.ELEC(d)) * inppar.WMM(d);
  }
  levpar.IFWOP(4) = -1;  // H I n = 3, a merged level
  modelp.LEVPOP(4, 1) = 42;
  basicm.MODRUN = -5;
  printed([] { molini(); });
  for (int d = 1; d <= 2; ++d) {
    const double T = modelp.TEMP(d);
    EXPECT_EQ(modelp.LEVPOP(1, d), molpar.AHMMOL(d));
    EXPECT_NEAR(modelp.LEVPOP(2, d) / (2 * modelp.POPNU(d, 1, 1)), 1, 1e-12);
    // Boltzmann: n2 / n1 = 8 / 2 exp(-(E1 - E2) / kT).
    const double dE = levpar.ENION(2) - levpar.ENION(3);
    EXPECT_NEAR(modelp.LEVPOP(3, d) / modelp.LEVPOP(2, d) / (4 * std::exp(-dE / (1.38054e-16 * T))), 1,
                1e-12);
    EXPECT_NEAR(modelp.LEVPOP(5, d) / moltst.ANION(1, d), 1, 1e-12);  // H II, weight 1
  }
  EXPECT_EQ(modelp.LEVPOP(4, 1), 42.0);

  // No other negative ion comes out of the equilibrium.
  poptest::reset_records();
  moltest::set_elements(moltest::solar_model().abund, 2, {6});
  poptest::ModelAtoms carbon;
  carbon.atom(6);
  carbon.ion(0, {{1.26 * poptest::EV, 4, 1, 0}});
  carbon.close_atom(9);
  basnum.ND = 2;
  for (int d = 1; d <= 2; ++d) {
    modelp.TEMP(d) = 5000;
    modelp.ELEC(d) = 1e12;
    modelp.DENS(d) = 1e-7;
  }
  basicm.MODRUN = -5;
  molflg.TMOLIM = 9000;
  const std::string msg = poptest::stop_message([] { printed([] { molini(); }); });
  EXPECT_NE(msg.find("molini: level 1"), std::string::npos) << msg;
}

// A model file of cool depths, read by inpmod: the equilibrium replaces the
// file's electron and mass densities and the mean mass, and "fort.86" gets a
// table from the reader and one from molini.
TEST_F(MoleculeRun, ModelFileOfCoolDepths) {
  model(kCool);
  std::ostringstream f;
  f.precision(17);
  f << "3 3\n";
  for (int d = 1; d <= 3; ++d) f << " " << modelp.CMASS(d);
  f << "\n";
  std::vector<double> elec, dens, wmm, totn;
  for (int d = 1; d <= 3; ++d) {
    f << modelp.TEMP(d) << " " << modelp.ELEC(d) << " " << modelp.DENS(d) << "\n";
    elec.push_back(modelp.ELEC(d));
    dens.push_back(modelp.DENS(d));
    wmm.push_back(inppar.WMM(d));
    totn.push_back(modelp.ELEC(d) + modelp.DENS(d) / inppar.WMM(d));
  }
  put_file("fort.8", f.str());
  intkey.INMOD = 1;
  printed([] { inpmod(); });
  auto tables = unit86_tables();
  ASSERT_EQ(tables.size(), 1u);
  for (int d = 1; d <= 3; ++d) {
    const auto& row = tables[0][d - 1];
    ASSERT_EQ(row.size(), 9u);
    EXPECT_EQ(row[0], d);
    EXPECT_NEAR(row[3] / elec[d - 1], 1, 0.01);  // old values: the file's
    EXPECT_NEAR(row[5] / dens[d - 1], 1, 0.01);
    EXPECT_NEAR(row[7] / wmm[d - 1], 1, 0.01);
    EXPECT_LT(modelp.ELEC(d), 0.5 * elec[d - 1]);
    EXPECT_NEAR(row[4] / modelp.ELEC(d), 1, 0.01);
    EXPECT_NEAR(inppar.WMM(d), modelp.DENS(d) / (totn[d - 1] - modelp.ELEC(d)), 1e-12 * inppar.WMM(d));
    EXPECT_NEAR(moltest::charge_excess(d) / modelp.ELEC(d), 0, 1e-5);
    EXPECT_EQ(inppar.ATDENS(1, d), moltst.ANNEU(1, d) + moltst.ANION(1, d));
    // The LTE populations of the depth follow its new electron density.
    const double np = modelp.LEVPOP(atopar.NKA(1), d);
    EXPECT_NEAR(np / moltst.ANION(1, d), 1, 0.03) << d;
  }
  std::vector<double> after(4);
  for (int d = 1; d <= 3; ++d) after[d] = modelp.ELEC(d);

  basicm.IDSTD = 2;
  printed([] { molini(); });
  tables = unit86_tables();
  ASSERT_EQ(tables.size(), 2u);
  for (int d = 1; d <= 3; ++d) EXPECT_NEAR(tables[1][d - 1][3] / after[d], 1, 0.01);
}

// A Kurucz model of cool depths: the converted model holds the equilibrium's densities.
TEST_F(MoleculeRun, KuruczModelOfCoolDepths) {
  model(kCool);
  std::ifstream in(std::string(KORVANE_FIXTURES) + "/kurucz/public_grid.mod");
  std::string deck, l;
  for (int i = 0; i < 22 && std::getline(in, l); ++i) deck += l + "\n";
  deck += "READ DECK6  4 RHOX,T,P,XNE\n 1.0E-03 9999. 1.0E+01 1.0E+10\n";
  for (int d = 1; d <= 3; ++d) {
    char b[120];
    std::snprintf(b, sizeof b, " %.6E %.1f %.4E %.4E\n", modelp.CMASS(d), kCool[d - 1].T, kCool[d - 1].P,
                  modelp.ELEC(d));
    deck += b;
  }
  put_file("fort.8", deck);
  std::vector<double> from_pressure(4);
  for (int d = 1; d <= 3; ++d) from_pressure[d] = modelp.DENS(d);
  printed([] { inkur(); });
  ASSERT_EQ(basnum.ND, 3);
  io::flush_all();
  std::ifstream converted("fort.77");
  int nd = 0, nump = 0;
  converted >> nd >> nump;
  std::vector<double> v;
  for (double x; converted >> x;) v.push_back(x);
  ASSERT_EQ(v.size(), 12u);
  for (int d = 1; d <= 3; ++d) {
    EXPECT_GT(std::abs(modelp.DENS(d) / from_pressure[d] - 1), 1e-4) << d;
    EXPECT_NEAR(v[3 + 3 * (d - 1) + 1] / modelp.ELEC(d), 1, 1e-6);
    EXPECT_NEAR(v[3 + 3 * (d - 1) + 2] / modelp.DENS(d), 1, 1e-6);
  }
  EXPECT_EQ(unit86_tables().size(), 1u);
}

}  // namespace
}  // namespace korvane
