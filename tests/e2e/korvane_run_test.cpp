// korvane as a whole: its phases in their fixed order, a stop that ends the
// run in the phase that meets it, and a run without a control file, which
// starts with every start value 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_util.hpp"

namespace {

namespace fs = std::filesystem;
using korvane::e2e::last_line;
using korvane::e2e::RunResult;
using korvane::e2e::slurp;

// What each phase of a continuum run prints first, in the order of the run:
// the keyword echo, the banner, the elements, the explicit ions, the opacity
// switches and the turbulent velocity of the main input; the model; the
// set-up; the ionisation balance of the standard depth.
const std::vector<std::string> kSections = {
    " INPUT KEYWORD PARAMETERS:",    "I   S Y N T H E T I C   S P E C T R U M   I",
    " CHEMICAL ELEMENTS INCLUDED",   " EXPLICIT IONS INCLUDED",
    " ADDITIONAL OPACITY SOURCES",   " TURBULENT VELOCITY  -  DEPTH-INDEPENDENT",
    " INPUT KURUCZ MODEL FOR TEFF=", " BASIC INPUT PARAMETERS FOR SYNTHETIC SPECTRA",
    " N/U  AT THE STANDARD DEPTH",
};

class KorvaneRun : public korvane::e2e::RunFolder {
 protected:
  void copy_example() const { copy_in(fs::path(KORVANE_EXAMPLES) / "hot_star"); }
  RunResult run_input(const std::string& input) const {
    write("stdin.txt", input);
    return run("korvane", "stdin.txt", korvane::e2e::Streams::merged);
  }
  // The count of lines of a file that are not blank.
  int lines_of(const std::string& name) const {
    std::istringstream in(read(name));
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find_first_not_of(' ') != std::string::npos;
    return n;
  }
};

// Where each section begins in the report, npos when it is not there.
std::vector<std::size_t> positions(const std::string& report) {
  std::vector<std::size_t> at;
  for (const std::string& s : kSections) at.push_back(report.find(s));
  return at;
}

TEST_F(KorvaneRun, PhasesRunInOrderAndTheFinalLineClosesTheRun) {
  copy_example();
  const RunResult r = run("korvane", "input", korvane::e2e::Streams::merged);
  ASSERT_EQ(r.status, 0) << last_line(r.out);
  const auto at = positions(r.out);
  for (std::size_t k = 0; k < kSections.size(); ++k) {
    ASSERT_NE(at[k], std::string::npos) << "missing: " << kSections[k];
    if (k > 0) {
      EXPECT_LT(at[k - 1], at[k]) << kSections[k - 1] << " after " << kSections[k];
    }
  }
  // Units 12 and 14 are connected for the whole run.
  EXPECT_TRUE(fs::exists(dir() / "fort.12"));
  EXPECT_TRUE(fs::exists(dir() / "fort.14"));
  // One timing line, " FINAL", counting the sets: the continuum file holds
  // one point at the start of each set and one at the end of the range.
  const std::string timing = read("fort.69");
  ASSERT_EQ(lines_of("fort.69"), 1) << timing;
  EXPECT_NE(timing.find(" FINAL"), std::string::npos) << timing;
  EXPECT_EQ(std::stoi(timing.substr(0, 6)), lines_of("fort.17") - 1) << timing;
}

TEST_F(KorvaneRun, AStopEndsTheRunInThePhaseThatMeetsIt) {
  // Each case spoils one input of the example; the run gets as far as the
  // section named last and stops in the next phase with one message.
  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::string message;
    std::size_t sections;  // of kSections printed before the stop
  };
  const Case cases[] = {
      {"model atom of H I missing", [this] { fs::remove(dir() / "h1.dat"); },
       "file \"h1.dat\" does not exist", 4},
      {"empty model file", [this] { write("fort.8", ""); }, "end of file on unit 8", 6},
      {"control file without the set-up records",
       [this] { write("fort.55", "2 46 0\n0 0 0 0\n0 0 0 0 0\n"); }, "end of file on unit 55", 7},
  };
  for (const Case& c : cases) {
    copy_example();
    c.spoil();
    const RunResult r = run("korvane", "input", korvane::e2e::Streams::merged);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(last_line(r.out).find(c.message), std::string::npos) << c.what << ": " << last_line(r.out);
    EXPECT_EQ(r.out.find(c.message), r.out.rfind(c.message)) << c.what << ": the message is printed once";
    const auto at = positions(r.out);
    for (std::size_t k = 0; k < kSections.size(); ++k) {
      EXPECT_EQ(at[k] != std::string::npos, k < c.sections) << c.what << ": " << kSections[k];
    }
    // Units 12 and 14 are connected before anything is read; a run that
    // stops writes no timing line and no spectrum.
    EXPECT_TRUE(fs::exists(dir() / "fort.12")) << c.what;
    EXPECT_TRUE(fs::exists(dir() / "fort.14")) << c.what;
    EXPECT_FALSE(fs::exists(dir() / "fort.69")) << c.what;
    EXPECT_FALSE(fs::exists(dir() / "fort.7")) << c.what;
  }
}

TEST_F(KorvaneRun, MissingControlFileRunsWithTheStartDefaults) {
  // The Kurucz model of the Sun and hydrogen alone on record; molecules off,
  // so the cool model needs no molecular equilibrium.
  write("fort.8", slurp(fs::path(KORVANE_FIXTURES) / "kurucz" / "public_grid.mod"));
  write("keys", "IFMOL=0\n");
  const RunResult r = run_input("5000. 4.0\nT F\n'keys'\n50\n1\n2 0. 0\n");
  // Model input 0: the model is read as a Kurucz model.
  EXPECT_NE(r.out.find(" INPUT KURUCZ MODEL FOR TEFF=  5750.   LOG G =   4.44"), std::string::npos) << r.out;
  // Run mode 0 keeps the elements without a record, with their default
  // abundances: the table runs to element 99.
  EXPECT_NE(r.out.find("\n   99     Es       1.02E-22      1.00E+00\n"), std::string::npos) << r.out;
  // Print level 0: the ion table and the opacity switches, not the basic
  // parameters or the level table; the Lyman-wing switch is 0.
  EXPECT_NE(r.out.find(" EXPLICIT IONS INCLUDED"), std::string::npos);
  EXPECT_EQ(r.out.find(" BASIC INPUT PARAMETERS\n"), std::string::npos);
  EXPECT_EQ(r.out.find(" EXPLICIT ENERGY LEVELS INCLUDED"), std::string::npos);
  EXPECT_NE(r.out.find(" IOPHLI  (LYMAN LINES WINGS)        =  0"), std::string::npos);
  // The set-up then needs its records, which the missing file cannot give.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(last_line(r.out).find("end of file on unit 55 (file \"fort.55\")"), std::string::npos)
      << last_line(r.out);
  EXPECT_EQ(r.out.find(" BASIC INPUT PARAMETERS FOR SYNTHETIC SPECTRA"), std::string::npos);
}

TEST_F(KorvaneRun, BadRunModeStopsWithAMessage) {
  write("fort.55", "mode 0 1\n");
  const RunResult r = run_input("");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(last_line(r.out).find("fort.55"), std::string::npos) << r.out;
  // Units 12 and 14 are connected before the first record is read.
  EXPECT_TRUE(fs::exists(dir() / "fort.12"));
  EXPECT_TRUE(fs::exists(dir() / "fort.14"));
}

}  // namespace
