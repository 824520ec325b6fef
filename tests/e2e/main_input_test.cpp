// korvane on hand-made main inputs: the keyword echo, the banner and the
// element tables of the input report, and the stops on bad main input.  Each
// report is compared whole with its expected file, and the values it is
// about are checked by value: abundances against the published solar set,
// level energies against the Rydberg formula.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "e2e_util.hpp"

namespace {

namespace fs = std::filesystem;
using korvane::e2e::number_after;

// Default abundances, log N/N(H) + 12: the solar photosphere of Asplund,
// Grevesse and Sauval (2005, ASP Conf. Ser. 336, 25).
const std::map<int, double> kSolar = {{2, 10.93}, {6, 8.39}, {7, 7.78}, {8, 8.66}, {26, 7.45}};
double solar(int z) { return std::pow(10.0, kSolar.at(z) - 12); }
// The second built-in set (keyword file with abundance set 1): the revised
// solar values of Asplund et al. (2009, ARA&A 47, 481).
const std::map<int, double> kSolar09 = {{2, 10.93}, {7, 7.83}, {8, 8.69}};
double solar09(int z) { return std::pow(10.0, kSolar09.at(z) - 12); }

// One line of an element table: the abundance and its ratio to the default.
struct Element {
  double abund = std::nan(""), ratio = std::nan("");
};
// The line of atomic number z in the table whose title is given (the first
// such table of the report, which ends at two blank lines or at the "0" line
// of the next heading); NaNs when the table has no such line.
Element element(const std::string& report, const std::string& title, int z) {
  const auto table = report.find(title);
  if (table == std::string::npos) return {};
  const auto end = std::min(report.find("\n\n\n", table), report.find("\n0\n", table));
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "\n %4d     ", z);
  const auto at = report.find(prefix, table);
  if (at == std::string::npos || at > end) return {};
  std::istringstream line(report.substr(at + 11, 60));
  std::string symbol;
  Element e;
  line >> symbol >> e.abund >> e.ratio;
  return e;
}

// The energy (erg) and weight of level i of the level table.
struct Level {
  double energy = std::nan(""), g = std::nan("");
};
Level level(const std::string& report, int i) {
  const auto table = report.find(" EXPLICIT ENERGY LEVELS INCLUDED");
  if (table == std::string::npos) return {};
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "\n%4d  ", i);
  const auto at = report.find(prefix, table);
  if (at == std::string::npos) return {};
  // Fields: number, label (10 columns), ion (4), energy, weight.
  std::istringstream line(report.substr(at + 21, 30));
  Level l;
  line >> l.energy >> l.g;
  return l;
}

constexpr const char* kElements = " CHEMICAL ELEMENTS INCLUDED\n";

// The sum of the abundances of the first element table.
double total_abundance(const std::string& report) {
  double sum = 0;
  for (int z = 1; z <= 99; ++z) {
    const double a = element(report, kElements, z).abund;
    if (!std::isnan(a)) sum += a;
  }
  return sum;
}
constexpr double kRydbergErg = 2.17869e-11;  // h c R_H, hydrogen with its reduced mass (13.5984 eV)

// A run of korvane in a fresh folder holding copies of a fixture's files.
class MainInput : public korvane::e2e::RunFolder {
 protected:
  // The fixture's files and the model atoms.
  void copy_fixture(const std::string& name) const {
    copy_in(fs::path(KORVANE_FIXTURES) / "main_input" / name);
    copy_in(fs::path(KORVANE_FIXTURES) / "model_atoms");
  }

  // Runs korvane with the folder's "stdin"; returns the exit status, stdout in out_.
  int run() {
    const auto r = RunFolder::run("korvane", "stdin");
    out_ = r.out + r.err;
    return r.status;
  }
  // Runs the fixture and checks that its report begins with the expected text.
  void expect_report(const std::string& name) {
    copy_fixture(name);
    run();
    const std::string expected = read("expected_report");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(out_.substr(0, expected.size()), expected);
  }
  // The abundance and ratio of element z in the table titled title: the
  // abundance within the rounding of its two printed decimals.
  void expect_element(const std::string& title, int z, double abund, double ratio) const {
    const Element e = element(out_, title, z);
    EXPECT_NEAR(e.abund / abund, 1, 0.006) << "element " << z << " in" << title;
    EXPECT_NEAR(e.ratio / ratio, 1, 0.006) << "element " << z << " in" << title;
  }
  // A bad main input: a non-zero status and a message holding the given text.
  void expect_stop(const std::string& stdin_text, const std::string& message) {
    write("fort.55", "1 0 0\n1 0 0 0\n0 0 0 0 0\n");
    write("stdin", stdin_text);
    EXPECT_NE(run(), 0) << stdin_text;
    EXPECT_NE(out_.find(message), std::string::npos) << out_;
  }

  std::string out_;
};

TEST_F(MainInput, DefaultRunReport) {
  expect_report("default");
  EXPECT_NEAR(number_after(out_, "TEFF  ="), 5777, 0);
  EXPECT_NEAR(number_after(out_, "LOG G ="), 4.44, 1e-9);
  // No keyword file, no abundances given: the solar defaults, hydrogen
  // explicit, every element up to 99 included in a run of mode 1.
  for (const auto& [z, _] : kSolar) expect_element(kElements, z, solar(z), 1);
  EXPECT_NE(out_.find("    1     H        1.00E+00      1.00E+00   EXPLICIT: IAT=  1"), std::string::npos);
  EXPECT_NEAR(element(out_, kElements, 99).ratio, 1, 0);
  // The main input is kept without its comment lines, 80 columns a line.
  const std::string copy = read("fort.95");
  EXPECT_EQ(copy.substr(0, 81), std::string("5777. 4.44") + std::string(70, ' ') + "\n");
  EXPECT_EQ(copy.find('!'), std::string::npos);
  EXPECT_EQ(copy.find('*'), std::string::npos);
  // The missing keyword file "fort.4" is left behind empty.
  EXPECT_TRUE(fs::exists(dir() / "fort.4"));
  EXPECT_EQ(read("fort.84").substr(0, 15), "      1\n   1.D0");
}

TEST_F(MainInput, ElementRecordsAndRenormalisation) {
  expect_report("elements");
  // Hydrogen left out and helium the reference atom (IATREF = 1, the first
  // explicit atom) at abundance 1; the second abundance set is chosen.
  EXPECT_TRUE(std::isnan(element(out_, kElements, 1).abund));
  expect_element(kElements, 2, 1, 1 / solar09(2));
  // Records: lithium 10 times its default, boron 1e-9, oxygen half its
  // default (explicit); the elements after helium without a record follow
  // helium's change relative to its default.
  EXPECT_NEAR(element(out_, kElements, 3).ratio, 10, 0.05);
  EXPECT_NEAR(element(out_, kElements, 5).abund / 1e-9, 1, 0.006);
  EXPECT_NEAR(element(out_, kElements, 8).ratio, 0.5, 1e-9);
  expect_element(kElements, 7, solar09(7) / solar09(2), 1 / solar09(2));
  // Carbon (mode 3) is printed only in the renormalised table.
  EXPECT_TRUE(std::isnan(element(out_, kElements, 6).abund));
  const std::string renorm = "CHEMICAL ELEMENTS INCLUDED - RENORMALIZATION";
  EXPECT_NE(out_.find("    6     C        3.16E-03      1.17E+01   EXPLICIT: IAT=  2"), std::string::npos);
  expect_element(renorm, 7, solar09(7) / solar09(2), 1 / solar09(2));
}

TEST_F(MainInput, AbundanceChangeFile) {
  expect_report("change");
  // "fort.56": iron 7.5 on the log scale, carbon 0.5 as a number, oxygen
  // twice its default, helium per depth after a value above 1e6.
  const std::string changed = "CHEMICAL ELEMENTS INCLUDED - CHANGED (unit 56)";
  expect_element(changed, 26, std::pow(10.0, 7.5 - 12), std::pow(10.0, 7.5 - 12) / solar(26));
  expect_element(changed, 6, 0.5, 0.5 / solar(6));
  expect_element(changed, 8, 2 * solar(8), 2);
  expect_element(changed, 2, 2e7, 2e7 / solar(2));
  // The mean-particle values are not recomputed after the changes: YTOT is
  // the sum of the abundances of the first table.
  EXPECT_NEAR(number_after(out_, "YTOT   ="), total_abundance(out_), 2e-4);
}

TEST_F(MainInput, HydrogenAtomReport) {
  expect_report("hydrogen");
  // H I n = 1..5 and the proton as its continuum level 6.
  EXPECT_NE(out_.find("\nH 1      1     5     6     1\n"), std::string::npos);
  for (int n = 1; n <= 5; ++n) {
    const Level l = level(out_, n);
    EXPECT_NEAR(l.energy * n * n / kRydbergErg, 1, 1e-3) << "n = " << n;
    EXPECT_NEAR(l.g, 2.0 * n * n, 0) << "n = " << n;
  }
  EXPECT_NEAR(level(out_, 6).energy, 0, 0);
  EXPECT_NEAR(level(out_, 6).g, 1, 0);
  // The mean-particle values: YTOT the sum of the abundances, WMM = m_u WMY / YTOT.
  EXPECT_NEAR(number_after(out_, "YTOT   ="), total_abundance(out_), 2e-4);
  EXPECT_NEAR(number_after(out_, "WMM    =") /
                  (1.67333e-24 * number_after(out_, "WMY    =") / number_after(out_, "YTOT   =")),
              1, 1e-5);
}

TEST_F(MainInput, HydrogenAndHeliumReport) {
  expect_report("hhe");
  // He II's ground level is He I's continuum level; its levels scale as
  // Z^2 / n^2 with helium's reduced mass.
  EXPECT_NE(out_.find("\nHe1      7     9    10     1\nHe2     10    12    13     2\n"), std::string::npos);
  const double he2 = kRydbergErg * 4 * (1 + 5.4462e-4) / (1 + 1.3707e-4);
  for (int n = 1; n <= 3; ++n) EXPECT_NEAR(level(out_, 9 + n).energy * n * n / he2, 1, 1e-3) << "n = " << n;
  // Keywords: VTB 1500 is taken as cm/s, IOPHEM 0 switches He- off.
  EXPECT_NEAR(number_after(out_, "DEPTH-INDEPENDENT   VTURB ="), 0.015, 1e-12);
  EXPECT_NEAR(number_after(out_, "IOPHEM  (HE- B-F AND F-F)          ="), 0, 0);
}

TEST_F(MainInput, ModelParameterRecordDependsOnInmod) {
  // INMOD = 3: the main input starts with the LTE record, TEFF stays 0.
  write("fort.55", "1 0 0\n3 0 0 0\n0 0 0 0 0\n");
  write("stdin", "T F\n''\n50\n0\n");
  run();
  EXPECT_NE(out_.find("TEFF  =     0."), std::string::npos) << out_;
  // INMOD = 2: one value is read and ignored.
  write("fort.55", "1 0 0\n2 0 0 0\n0 0 0 0 0\n");
  write("stdin", "4.5\nT F\n''\n50\n1\n2 0. 0\n");
  run();
  EXPECT_NE(out_.find("LOG G =   0.00"), std::string::npos) << out_;
  EXPECT_NE(out_.find("EXPLICIT: IAT=  1"), std::string::npos) << out_;
}

TEST_F(MainInput, NegativeContinuumCountSkipsItsRecords) {
  write("fort.55", "1 0 0\n1 0 0 0\n0 0 0 0 0\n");
  write("stdin", "6000. 4.5\nT F\n''\n-3\n1.\n! between\n2.\n3.\n1\n2 0.5 0\n");
  run();
  EXPECT_NE(out_.find("    1     H        5.00E-01      5.00E-01   EXPLICIT"), std::string::npos) << out_;
}

TEST_F(MainInput, BadInputStops) {
  expect_stop("5000. 4.\nT F\n'a_keyword_file_name_too_long'\n50\n", "a_keyword_file_name_too_long");
  expect_stop("5000. 4.\nT F\n''\n2001\n", "MFRQ = 2000");
  expect_stop("5000. 4.\nT F\n''\n50\n", "fort.95");
  expect_stop("5000. 4.\nT F\n''\n50\n1\n2 abc 0\n", "fort.95");
  write("keys", "IFEOS=1.5\n");
  expect_stop("5000. 4.\nT F\nkeys\n50\n", "IFEOS");
  write("keys", "ND 101\n");
  expect_stop("5000. 4.\nT F\nkeys\n50\n", "MDEP = 100");
}

}  // namespace
