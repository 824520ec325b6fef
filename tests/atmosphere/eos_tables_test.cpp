// The equation-of-state tables: the report and the rows of "fort.51" to
// "fort.54" of a fixed store at a cool depth, character for character;
// headers once per run; the depth stride; and a hotter depth, whose
// densities come from the electron-density solution and conserve the
// nuclei of every element.

#include "atmosphere/eos_tables.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/atmosphere/eos_test_util.hpp"
#include "tests/atmosphere/molecule_fixture.hpp"

namespace korvane {
namespace {

using poptest::printed;

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream s(text);
  for (std::string l; std::getline(s, l);) v.push_back(l);
  return v;
}

// Element symbols 1..28 as the element set-up stores them.
void symbols() {
  const char* sym[] = {"H", "He", "Li", "Be", "B", "C",  "N",  "O",  "F", "Ne", "Na", "Mg", "Al", "Si",
                       "P", "S",  "Cl", "Ar", "K", "Ca", "Sc", "Ti", "V", "Cr", "Mn", "Fe", "Co", "Ni"};
  for (int z = 1; z <= 28; ++z) atobln.TYPAT(z) = std::string(" ") + sym[z - 1];
}

class EosTables : public poptest::PopulationTest {
 protected:
  void SetUp() override {
    PopulationTest::SetUp();
    eospri_reset();
    moltst.ANMOL.fill(0);
    moltst.PFMOL.fill(1);
    moltst.ANNEU.fill(0);
    moltst.ANION.fill(0);
    moltst.PFNEU.fill(0);
    moltst.PFION.fill(0);
    ioniz2.ANAT2.fill(0);
    molpar.MOLNAM.fill(FixedString<8>());
    symbols();
    basicm.IFEOS = -1;
    molflg.IFMOL = 1;
    molflg.TMOLIM = 5000;
  }
  void TearDown() override {
    eospri_reset();
    PopulationTest::TearDown();
  }
  // A cool depth ID as the molecular equilibrium leaves it: atoms and ions
  // (with copper and barium, which are not printed), nine molecules (C2
  // below the printing threshold) and the abundances of He, C, N and O.
  static void cool_store(int ID, double T) {
    modelp.TEMP(ID) = T;
    modelp.DENS(ID) = 1e-7;
    modelp.ELEC(ID) = 1e10;
    inppar.WMM(ID) = 2e-24;
    inppar.WMY(ID) = 1.4;
    inppar.YTOT(ID) = 1.1;
    const struct {
      int z;
      double neu, pfneu, ion, pfion;
    } atoms[] = {{1, 4e16, 2, 1e12, 1}, {2, 4e15, 1, 0, 0},       {6, 1e11, 9, 2e10, 6}, {7, 3e12, 4, 0, 0},
                 {8, 5e12, 9, 1e9, 4},  {26, 2e11, 25, 3e11, 30}, {29, 7e9, 0, 0, 0},    {56, 0, 0, 3e8, 0}};
    for (const auto& a : atoms) {
      moltst.ANNEU(a.z, ID) = a.neu;
      moltst.PFNEU(a.z, ID) = a.pfneu;
      moltst.ANION(a.z, ID) = a.ion;
      moltst.PFION(a.z, ID) = a.pfion;
    }
    const char* names[] = {"H-", "H2", "H2O", "OH", "CH", "CO", "CN", "C2", "N2"};
    const double an[] = {2e7, 4e15, 1e12, 1e9, 1e8, 2e13, 1e7, 10, 1e12};
    molflg.NMOLEC = 9;
    for (int m = 1; m <= 9; ++m) {
      molpar.MOLNAM(m) = names[m - 1];
      moltst.ANMOL(m, ID) = an[m - 1];
      moltst.PFMOL(m, ID) = m == 1 ? 1 : m == 2 ? 3 : m == 3 ? 100 : 10.0 * (m - 3);
    }
    atobln.ABNDEP(2, ID) = 0.1;
    atobln.ABNDEP(6, ID) = 2.5e-4;
    atobln.ABNDEP(7, ID) = 6e-5;
    atobln.ABNDEP(8, ID) = 4.5e-4;
  }
};

// The golden report and rows; molecules without density give log10 of 0
// on units 53 and 54, printed as -Inf.
TEST_F(EosTables, CoolDepthGoldenText) {
  basnum.ND = 1;
  cool_store(1, 4000);
  const std::string out = printed([] { eospri(); });
  io::reset_all();
  EXPECT_EQ(out, slurp(std::filesystem::path(KORVANE_FIXTURES) / "eos_tables" / "summary_cool_depth.txt"));
  EXPECT_EQ(
      slurp("fort.52"),
      "    T      rho     w_mol    Ne/Ntot  N(Htot)    n(H)   n(H2)      a(He)   a(C)    a(N)    a(O)   "
      "molfr(C) molfr(N) molfr(O)\n"
      "\n"
      "  4000.0 1.00E-07 1.19522  2.00E-07 4.80E+16 4.00E+16 8.00E+15  0.83328 1.67657 1.73601 1.20372  "
      "9.94E-01 4.00E-01 8.08E-01\n");
  EXPECT_EQ(
      slurp("fort.51"),
      "    T      rho     w_mol      N        Ne     N(Htot)   N(H)    N(H+)    N(H-)   N(H2)    N(H2-)    "
      "N(H2+)\n"
      "\n"
      "  4000.0 1.00E-07 1.19522  5.00E+16 1.00E+10 4.80E+16 4.00E+16 1.00E+12 2.00E+07 4.00E+15 0.00E+00 "
      "0.00E+00\n");
  // Six characters of each of the 20 molecules' names (unnamed ones blank).
  const std::string columns =
      "   T     rho   H2    H2O   OH    CH    CO    CN    C2    " + std::string(13 * 6, ' ') + "\n";
  EXPECT_EQ(slurp("fort.53"),
            " log10(N/U)\n" + columns +
                "\n"
                "4000.0  -7.0   15.1  10.0   8.0   6.7  11.8   5.4  -0.7  -Inf  -Inf  -Inf  -Inf  "
                "-Inf  -Inf  -Inf  -Inf  -Inf  -Inf  -Inf  -Inf  -Inf\n");
  EXPECT_EQ(slurp("fort.54"),
            " log10[N/n(H)]\n" + columns +
                "\n"
                "4000.0  -7.0   -1.1  -4.7  -7.7  -8.7  -3.4  -9.7 -15.7  -Inf  -Inf  -Inf  -Inf  "
                "-Inf  -Inf  -Inf  -Inf  -Inf  -Inf  -Inf  -Inf  -Inf\n");
}

// The headers appear once however many calls follow (a grid point each in
// the equation-of-state mode); IFEOS = -3 prints every third depth.
TEST_F(EosTables, HeadersOnceAndTheDepthStride) {
  basnum.ND = 1;
  cool_store(1, 4000);
  printed([] { eospri(); });
  cool_store(1, 4100);
  printed([] { eospri(); });
  io::flush_all();
  for (const char* f : {"fort.51", "fort.52", "fort.53", "fort.54"}) {
    const auto l = lines_of(slurp(f));
    ASSERT_GE(l.size(), 4u) << f;
    EXPECT_EQ(l[l.size() - 2].substr(0, 6),
              std::string(f) == "fort.53" || std::string(f) == "fort.54" ? "4000.0" : "  4000")
        << f;
    EXPECT_EQ(l.back().substr(0, 6),
              std::string(f) == "fort.53" || std::string(f) == "fort.54" ? "4100.0" : "  4100")
        << f;
    EXPECT_EQ(l.size(), std::string(f) == "fort.53" || std::string(f) == "fort.54" ? 5u : 4u) << f;
  }

  io::reset_all();
  std::filesystem::remove("fort.51");
  basicm.IFEOS = -3;
  basnum.ND = 50;
  for (int id = 1; id <= 50; ++id) cool_store(id, 3000 + id);
  const std::string out = printed([] { eospri(); });
  io::flush_all();
  std::size_t n = 0;
  for (std::size_t at = out.find("EOS useful"); at != std::string::npos; at = out.find("EOS useful", at + 1))
    ++n;
  EXPECT_EQ(n, 17u);
  const auto rows = lines_of(slurp("fort.51"));
  ASSERT_EQ(rows.size(), 17u);
  for (int k = 0; k < 17; ++k) EXPECT_EQ(std::stod(rows[std::size_t(k)].substr(0, 8)), 3001 + 3 * k);
}

// A depth hotter than the molecule limit, printed first: its densities come
// from the electron-density solution, scaled from per hydrogen nucleus to
// absolute. No molecule lines, no rows on units 53 and 54; H- and H2 are
// those of the solution; helium, carbon, nitrogen and oxygen keep their
// abundances and the hydrogen nuclei their number.
TEST_F(EosTables, HotterDepth) {
  eostest::set_composition(eostest::solar_mixture());
  symbols();
  basicm.IFEOS = -1;
  molflg.IFMOL = 1;
  molflg.TMOLIM = 5000;
  basnum.ND = 2;
  modelp.TEMP(1) = 6500;
  modelp.DENS(1) = 3e-7;
  modelp.ELEC(1) = 1e14;
  cool_store(2, 4000);
  molflg.NMOLEC = 9;
  for (int m = 1; m <= 9; ++m) moltst.ANMOL(m, 1) = 1e10;  // left from an earlier solution
  const std::string out = printed([] { eospri(); });
  io::flush_all();
  const auto first = out.substr(0, out.find("EOS useful"));
  EXPECT_EQ(first.find("Molecular number densities"), std::string::npos);
  EXPECT_NE(out.find("Molecular number densities", first.size()), std::string::npos);
  EXPECT_EQ(lines_of(slurp("fort.53")).size(), 4u);  // the header and the cool depth's row
  EXPECT_EQ(moltst.ANMOL(3, 1), 0);

  // Depth 1 alone, to compare with the last electron-density solution.
  io::reset_all();
  eospri_reset();
  basnum.ND = 1;
  printed([] { eospri(); });
  io::flush_all();
  EXPECT_EQ(moltst.ANMOL(1, 1), hydmol.AHMIN);
  EXPECT_EQ(moltst.ANMOL(2, 1), hydmol.AH2);
  EXPECT_GT(hydmol.AH2, 0);
  const double HTOT = moltst.ANNEU(1, 1) + moltst.ANION(1, 1) + moltst.ANMOL(1, 1) + 2 * moltst.ANMOL(2, 1);
  // The hydrogen nuclei of the mass density: the repetition ends as soon
  // as the particle density stops growing, here after the first solution,
  // whose particle density still held the model's electron density.
  const double HPOP = modelp.DENS(1) / (1.67333e-24 * inppar.WMY(1));
  EXPECT_NEAR(HTOT / HPOP, 1, 1e-3);
  for (const int z : {2, 6, 7, 8}) {
    const double nuclei = moltst.ANNEU(z, 1) + moltst.ANION(z, 1) + ioniz2.ANAT2(z, 1);
    EXPECT_NEAR(nuclei / HPOP / atobln.ABNDEP(z, 1), 1, 1e-12) << z;
  }
  // The row of unit 52: a(He), a(C), a(N), a(O) are 1, nothing is in molecules but hydrogen.
  const auto rows = lines_of(slurp("fort.52"));
  ASSERT_EQ(rows.size(), 3u);
  std::istringstream fractions(rows[2].substr(62));
  for (int k = 0; k < 4; ++k) {
    double a = 0;
    fractions >> a;
    EXPECT_NEAR(a, 1, 1e-3) << rows[2];
  }
  EXPECT_EQ(rows[2].substr(95), "  0.00E+00 0.00E+00 0.00E+00");
  // The mean mass per heavy particle, a hydrogen molecule counted as one.
  EXPECT_NEAR(inppar.WMM(1) / (modelp.DENS(1) / (HPOP * inppar.YTOT(1) - moltst.ANMOL(2, 1))), 1, 1e-12);
}

// The tables after the molecular equilibrium with the project's molecule
// table, for the solar mixture at 4000 K and 1e5 dyn cm^-2: CO holds
// nearly all the carbon, so the oxygen in molecules is about C/O plus
// what water and OH hold; and the hydrogen nuclei, counted over the
// molecules with their weights, are those of the mass density.
class EosPhysics : public moltest::MoleculeTest {
 protected:
  void SetUp() override {
    MoleculeTest::SetUp();
    eospri_reset();
  }
  void TearDown() override {
    eospri_reset();
    MoleculeTest::TearDown();
  }
};

TEST_F(EosPhysics, CoolSolarGas) {
  const auto& abund = moltest::solar_model().abund;
  moltest::set_elements(abund, MDEP, {1});
  poptest::hot_star_atoms(3, 0);
  symbols();
  basnum.ND = 1;
  basicm.IDSTD = 1;
  basicm.IFEOS = -1;
  const double T = 4000, P = 1e5;
  const double AN = P / (moltest::BK * T);
  modelp.TEMP(1) = T;
  modelp.ELEC(1) = 1e-4 * AN;
  modelp.DENS(1) = (AN - modelp.ELEC(1)) * inppar.WMM(1);
  const std::string out = printed([] {
    molini();
    eospri();
  });
  io::flush_all();
  const auto row = lines_of(slurp("fort.52"));
  ASSERT_EQ(row.size(), 3u);
  std::istringstream f(row[2]);
  std::vector<double> v;
  for (double x; f >> x;) v.push_back(x);
  ASSERT_EQ(v.size(), 14u) << row[2];
  const double CO = abund[6] / abund[8];
  EXPECT_GT(v[11], 0.9) << row[2];
  EXPECT_GT(v[13], CO) << row[2];
  EXPECT_LT(v[13], CO + 0.15) << row[2];
  // Helium forms no molecules here: all of it is in atoms.
  EXPECT_NEAR(v[7], 1, 1e-4) << row[2];
  const auto at = out.find("\nHtot        ");
  ASSERT_NE(at, std::string::npos) << out;
  const double HTOT = std::stod(out.substr(at + 13, 13));
  EXPECT_NEAR(HTOT / (modelp.DENS(1) / (1.67333e-24 * inppar.WMY(1))), 1, 1e-3);
  // Four rows of tables, the molecule rows of the cool depth included.
  EXPECT_EQ(lines_of(slurp("fort.53")).size(), 4u);
  EXPECT_NE(out.find("Molecular number densities and partition functions"), std::string::npos);
}

}  // namespace
}  // namespace korvane
