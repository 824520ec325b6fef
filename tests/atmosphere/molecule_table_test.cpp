// The molecule table: both fixed-column layouts, its ends, the records it
// drops and refuses, the choice by MOLTAB, and the composition at every
// position the program addresses in the project's table.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "atmosphere/molecules.hpp"
#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "tests/atmosphere/molecule_fixture.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using poptest::stop_message;

struct Rec {
  std::string name;
  std::vector<double> c;
  std::vector<std::pair<int, int>> pairs;  // (element, count)
  int n = -1;                              // number of kinds as written; -1: the pairs' count
};

std::string field(const char* fmt, double x) {
  char b[40];
  std::snprintf(b, sizeof b, fmt, x);
  return b;
}

// A record in the layout "(a8,5e13.5,9i3)" (ORIG false) or
// "(A8,E11.5,4E12.5,I1,(I2,I3),3(I2,I2))"; pairs not given are left blank.
std::string record(const Rec& r, bool orig) {
  std::string s = (r.name + "        ").substr(0, 8);
  for (std::size_t k = 0; k < 5; ++k) {
    const double x = k < r.c.size() ? r.c[k] : 0;
    s += orig ? field(k == 0 ? "%11.4E" : "%12.5E", x) : field("%13.5E", x);
  }
  const int n = r.n >= 0 ? r.n : int(r.pairs.size());
  char b[8];
  std::snprintf(b, sizeof b, orig ? "%1d" : "%3d", n);
  s += b;
  for (std::size_t k = 0; k < r.pairs.size(); ++k) {
    const char* ef = orig ? "%2d" : "%3d";
    const char* cf = orig ? (k == 0 ? "%3d" : "%2d") : "%3d";
    std::snprintf(b, sizeof b, ef, r.pairs[k].first);
    s += b;
    std::snprintf(b, sizeof b, cf, r.pairs[k].second);
    s += b;
  }
  return s;
}

class MoleculeTable : public moltest::MoleculeTest {
 protected:
  void SetUp() override {
    MoleculeTest::SetUp();
    moltest::set_elements(moltest::solar_model().abund, MDEP);
  }
  static void write_table(const std::string& file, const std::vector<Rec>& recs, bool orig, bool end) {
    std::ofstream out("data/" + file);
    for (const Rec& r : recs) out << record(r, orig) << "\n";
    if (end)
      out << record({"END", {}, {}, 0}, orig) << "\n" << record({"AFTER", {1}, {{1, 2}}}, orig) << "\n";
  }
  // One depth, so that the table is read.
  static void solve() {
    double ANE = 0;
    moleq(1, 5000, 1e16, 1e12, ANE, 0);
  }
};

// The records of one table: the carbon-5 record is dropped and its slot taken
// by the next; blank pairs read as 0; an ion with the electron.
const std::vector<Rec>& sample() {
  static const std::vector<Rec> r = {
      {"H-", {10.9, -0.754}, {{1, 1}, {99, 1}}},
      {"H2", {12.7, -5.1, 0.15, -0.02, 0.0012}, {{1, 2}}},
      {"C5", {70, -30}, {{6, 5}}},
      {"H2O", {25.4, -10.5, 0.17}, {{1, 2}, {8, 1}}},
      {"C4H2", {63.0, -28.5}, {{6, 4}, {1, 2}}},
      {"CO+", {2.8, 4.3}, {{8, 1}, {6, 1}, {99, -1}}},
  };
  return r;
}

void expect_sample() {
  ASSERT_EQ(molflg.NMOLEC, 5);
  const std::vector<std::string> names = {"H-", "H2", "H2O", "C4H2", "CO+"};
  for (int j = 1; j <= 5; ++j)
    EXPECT_EQ(std::string(molpar.MOLNAM(j).view()), (names[j - 1] + "      ").substr(0, 8));
  EXPECT_NEAR(comfh1.KCOEF(2, 5), 0.0012, 1e-12);
  EXPECT_NEAR(comfh1.KCOEF(3, 3), 0.17, 1e-12);
  EXPECT_EQ(comfh1.KCOEF(3, 4), 0.0);
  EXPECT_EQ(comfh1.NCOMP(3), 2);
  EXPECT_EQ(comfh1.MOLEL(2, 3), 8);
  EXPECT_EQ(comfh1.MOLCNT(1, 3), 2);
  EXPECT_EQ(comfh1.MOLEL(1, 4), 6);
  EXPECT_EQ(comfh1.MOLCNT(1, 4), 4);
  EXPECT_EQ(comfh1.NCOMP(5), 3);
  EXPECT_EQ(comfh1.MOLEL(3, 5), 99);
  EXPECT_EQ(comfh1.MOLCNT(3, 5), -1);
}

TEST_F(MoleculeTable, BothLayoutsEndAtTheZeroRecordOrTheEndOfTheFile) {
  for (const bool orig : {false, true}) {
    for (const bool end : {false, true}) {
      SCOPED_TRACE(std::string(orig ? "MOLTAB 0" : "MOLTAB 1") + (end ? ", n = 0 record" : ", end of file"));
      forget();
      io::reset_all();
      molflg.MOLTAB = orig ? 0 : 1;
      write_table(orig ? "tsuji.molec_orig" : "tsuji.molec_bc2", sample(), orig, end);
      solve();
      expect_sample();
    }
  }
}

TEST_F(MoleculeTable, NegativeMoltabOpensTheTableAndReadsNothing) {
  molflg.MOLTAB = -1;
  solve();
  EXPECT_EQ(molflg.NMOLEC, 0);
  EXPECT_EQ(molpar.AH2MOL(1), 0.0);
  EXPECT_EQ(molpar.AHMMOL(1), 0.0);
  EXPECT_GT(modelp.ELEC(1), 0);  // atoms and ions are still solved

  forget();
  fs::remove("data/tsuji.molec_bc2");
  EXPECT_NE(stop_message([] { solve(); }).find("data/tsuji.molec_bc2"), std::string::npos);
}

// Records that would index past the arrays stop the run, naming the file and record.
TEST_F(MoleculeTable, RecordsOutsideTheArraysStop) {
  struct Case {
    Rec bad;
    std::string what;
  };
  const std::vector<Case> cases = {
      {{"XX", {1}, {{0, 1}}}, "element number 0"},
      {{"XX", {1}, {{1, 1}, {100, 1}}}, "element number 100"},
      {{"XX", {1}, {{1, 1}}, 5}, "constituents 5"},
  };
  for (const Case& c : cases) {
    forget();
    io::reset_all();
    write_table("tsuji.molec_bc2", {sample()[0], sample()[1], c.bad}, false, true);
    const std::string msg = stop_message([] { solve(); });
    EXPECT_NE(msg.find("data/tsuji.molec_bc2, record 3"), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.what), std::string::npos) << msg;
  }
  // More molecules than MMOL.
  forget();
  io::reset_all();
  write_table("tsuji.molec_bc2", std::vector<Rec>(MMOL + 1, sample()[1]), false, true);
  const std::string msg = stop_message([] { solve(); });
  EXPECT_NE(msg.find("MMOL = 500"), std::string::npos) << msg;
  EXPECT_NE(msg.find("record 501"), std::string::npos) << msg;
}

// The iteration counts every element's nuclei from hydrogen's.
TEST_F(MoleculeTable, EquilibriumWithoutHydrogenStops) {
  atobln.ABNDEP(1, 1) = 0;
  EXPECT_NE(stop_message([] { solve(); }).find("needs hydrogen"), std::string::npos);
}

// Atomic numbers of a formula such as "H2O" or "CO2".
std::map<int, int> composition(const std::string& formula) {
  static const std::map<std::string, int> z = {{"H", 1},   {"C", 6},   {"N", 7},   {"O", 8},   {"F", 9},
                                               {"Na", 11}, {"Mg", 12}, {"Al", 13}, {"Si", 14}, {"P", 15},
                                               {"S", 16},  {"Cl", 17}, {"Ca", 20}, {"Ti", 22}, {"V", 23},
                                               {"Cr", 24}, {"Fe", 26}};
  std::map<int, int> out;
  for (std::size_t i = 0; i < formula.size();) {
    std::string sym(1, formula[i++]);
    if (i < formula.size() && std::islower(static_cast<unsigned char>(formula[i]))) sym += formula[i++];
    int n = 0;
    while (i < formula.size() && std::isdigit(static_cast<unsigned char>(formula[i])))
      n = 10 * n + (formula[i++] - '0');
    out[z.at(sym)] += n == 0 ? 1 : n;
  }
  return out;
}

// The project's table holds the molecule the program expects at every
// position that it names: the head, the line-list codes, the ExoMol list and
// the labels of the equation-of-state tables; and at the positions of the
// equation-of-state sums, the counts of H, C, N and O that they weigh.
TEST_F(MoleculeTable, ProjectTableHoldsEveryFixedPosition) {
  solve();
  ASSERT_EQ(molflg.NMOLEC, 454);
  const auto count = [](int j, int z) {
    int n = 0;
    for (int m = 1; m <= comfh1.NCOMP(j); ++m) {
      if (comfh1.MOLEL(m, j) == z) n += comfh1.MOLCNT(m, j);
    }
    return n;
  };
  const std::map<int, std::string> named = {
      {2, "H2"},   {3, "H2O"},   {4, "OH"},    {5, "CH"},    {6, "CO"},    {7, "CN"},    {8, "C2"},
      {9, "N2"},   {10, "O2"},   {11, "NO"},   {12, "NH"},   {14, "HCN"},  {16, "SH"},   {17, "SiH"},
      {20, "CS"},  {21, "SiC"},  {23, "NS"},   {24, "SiN"},  {25, "SiO"},  {26, "SO"},   {28, "SiS"},
      {29, "TiO"}, {30, "VO"},   {32, "MgH"},  {33, "HF"},   {34, "CaH"},  {36, "HCl"},  {37, "CH4"},
      {38, "CH2"}, {41, "NH3"},  {44, "CO2"},  {57, "H2S"},  {122, "NaH"}, {126, "MgO"}, {134, "AlO"},
      {148, "PH"}, {179, "CaO"}, {198, "CrH"}, {214, "FeH"}, {315, "TiH"}};
  for (const auto& [j, formula] : named) {
    std::map<int, int> got;
    for (int m = 1; m <= comfh1.NCOMP(j); ++m) got[comfh1.MOLEL(m, j)] += comfh1.MOLCNT(m, j);
    EXPECT_EQ(got, composition(formula)) << "position " << j << " should hold " << formula;
  }
  // The ions: H- (1), H2- (312), H2+ (426).
  for (const auto& [j, h, e] : {std::tuple{1, 1, 1}, std::tuple{312, 2, 1}, std::tuple{426, 2, -1}}) {
    EXPECT_EQ(comfh1.NCOMP(j), 2) << j;
    EXPECT_EQ(count(j, 1), h) << j;
    EXPECT_EQ(count(j, 99), e) << j;
  }
  // Weight lists of the hydrogen, carbon, nitrogen and oxygen sums: (position, count).
  const std::map<int, std::vector<std::pair<int, int>>> weights = {
      {1, {{1, 1},  {2, 2},   {3, 2},   {4, 1},   {5, 1},   {12, 1},  {13, 2},  {14, 1},  {15, 1},
           {16, 1}, {17, 1},  {32, 1},  {34, 1},  {37, 4},  {38, 2},  {39, 3},  {40, 2},  {41, 3},
           {57, 2}, {118, 1}, {133, 1}, {140, 2}, {141, 3}, {142, 4}, {148, 1}, {149, 2}, {222, 1}}},
      {6,
       {{5, 1},
        {6, 1},
        {7, 1},
        {8, 2},
        {13, 4},
        {14, 1},
        {15, 2},
        {20, 1},
        {37, 1},
        {38, 1},
        {39, 1},
        {44, 1},
        {118, 1},
        {119, 1},
        {437, 1},
        {453, 1}}},
      {7,
       {{7, 1},
        {9, 2},
        {11, 1},
        {12, 1},
        {14, 1},
        {23, 1},
        {24, 1},
        {40, 1},
        {41, 1},
        {109, 1},
        {152, 1},
        {347, 1},
        {438, 1},
        {452, 1},
        {454, 1}}},
      {8, {{3, 1},   {4, 1},   {6, 1},   {10, 2},  {11, 1},  {25, 1},  {26, 1},  {29, 1},  {30, 1},  {31, 1},
           {35, 1},  {44, 2},  {49, 1},  {51, 1},  {54, 1},  {56, 2},  {65, 1},  {66, 2},  {84, 1},  {109, 1},
           {113, 1}, {115, 1}, {118, 1}, {119, 1}, {126, 1}, {134, 1}, {153, 1}, {179, 1}, {184, 1}, {185, 2},
           {200, 1}, {216, 1}, {221, 1}, {247, 2}, {292, 1}, {439, 1}, {453, 1}, {454, 1}}},
  };
  for (const auto& [z, list] : weights) {
    for (const auto& [j, w] : list) EXPECT_EQ(count(j, z), w) << "element " << z << " at position " << j;
  }
}

// The Irwin row that the cross-reference gives each molecule of the project's
// table carries, in its label, the atomic numbers of that molecule.
TEST_F(MoleculeTable, IrwinRowsOfTheProjectFilesBelongToTheirMolecules) {
  solve();
  std::vector<std::string> rows;
  {
    std::ifstream in("data/irwin_bc.dat");
    int data = 0;
    for (std::string l; std::getline(in, l);) {
      if (l.empty() || l[0] == '#') continue;
      if (++data > 275) rows.push_back(l);
    }
  }
  ASSERT_EQ(rows.size(), 324u);
  // Row r has U = exp(a1 + a2 x + ...); its label is the molecule code.
  int matched = 0;
  for (int j = 1; j <= molflg.NMOLEC; ++j) {
    double U = 0;
    irwpf(0, 0, j, 4000, U);
    if (U <= 0) continue;
    // Find the row by its value at 4000 K.
    const double x = std::log(4000.0);
    int row = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      std::istringstream s(rows[r]);
      long label;
      double a[6];
      s >> label >> a[0] >> a[1] >> a[2] >> a[3] >> a[4] >> a[5];
      const double u = std::exp(a[0] + x * (a[1] + x * (a[2] + x * (a[3] + x * (a[4] + x * a[5])))));
      if (label != 0 && std::abs(u / U - 1) < 1e-12) {
        row = int(r) + 1;
        // Atomic numbers from the code: two-digit groups after the first.
        std::map<int, int> code;
        std::string digits = std::to_string(label);
        const std::size_t lead = digits.size() % 2 == 0 ? 2 : 1;
        code[std::stoi(digits.substr(0, lead))] += 1;
        for (std::size_t i = lead; i < digits.size(); i += 2) code[std::stoi(digits.substr(i, 2))] += 1;
        std::map<int, int> table;
        for (int m = 1; m <= comfh1.NCOMP(j); ++m) table[comfh1.MOLEL(m, j)] += comfh1.MOLCNT(m, j);
        EXPECT_EQ(code, table) << "molecule " << j << " (" << std::string(molpar.MOLNAM(j).view())
                               << "), row " << row;
        ++matched;
        break;
      }
    }
    EXPECT_GT(row, 0) << "molecule " << j << " has a positive Irwin value from no labelled row";
  }
  EXPECT_EQ(matched, 35);
}

}  // namespace
}  // namespace korvane
