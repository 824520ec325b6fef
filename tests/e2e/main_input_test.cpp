// korvane on hand-made main inputs: the keyword echo, the banner and the
// element tables of the input report, and the stops on bad main input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e_util.hpp"

namespace {

namespace fs = std::filesystem;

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
  // The main input is kept without its comment lines, 80 columns a line.
  const std::string copy = read("fort.95");
  EXPECT_EQ(copy.substr(0, 81), std::string("5777. 4.44") + std::string(70, ' ') + "\n");
  EXPECT_EQ(copy.find('!'), std::string::npos);
  EXPECT_EQ(copy.find('*'), std::string::npos);
  // The missing keyword file "fort.4" is left behind empty.
  EXPECT_TRUE(fs::exists(dir() / "fort.4"));
  EXPECT_EQ(read("fort.84").substr(0, 15), "      1\n   1.D0");
}

TEST_F(MainInput, ElementRecordsAndRenormalisation) { expect_report("elements"); }

TEST_F(MainInput, AbundanceChangeFile) { expect_report("change"); }

TEST_F(MainInput, HydrogenAtomReport) { expect_report("hydrogen"); }

TEST_F(MainInput, HydrogenAndHeliumReport) { expect_report("hhe"); }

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
