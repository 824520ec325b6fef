// korvane as a whole: run in a fresh folder on a tiny control file, it goes
// through its fixed order until the first phase this build does not contain,
// and stops there with that phase's one-line message and a non-zero status.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "e2e_util.hpp"

namespace {

namespace fs = std::filesystem;
using korvane::e2e::RunResult;
using korvane::e2e::slurp;

// The phases of the run order up to the set-up and the routines the set-up
// calls, in the order they are met.
constexpr const char* kPhases[] = {"initia", "getlal", "inpmod", "inkur",  "change", "inpbf",
                                   "ingrid", "sigavs", "hydini", "xenini", "he1ini", "he2ini",
                                   "dwnfr0", "wnstor", "pretab", "croset", "opac",   "crosew",
                                   "opacon", "opacw",  "inimod", "tint"};

class KorvaneRun : public korvane::e2e::RunFolder {
 protected:
  // A Kurucz model of the Sun as the model file, with the data tables that
  // the molecular equilibrium of its cool depths reads.
  void write_model() const {
    write("fort.8", slurp(fs::path(KORVANE_FIXTURES) / "kurucz" / "public_grid.mod"));
    fs::copy(fs::path(KORVANE_FIXTURES).parent_path().parent_path() / "data", dir() / "data",
             fs::copy_options::recursive);
  }
  RunResult run(const std::string& input) const {
    write("stdin.txt", input);
    return RunFolder::run("korvane", "stdin.txt");
  }
};

void expect_stopped_in_first_unbuilt_phase(const RunResult& r) {
  EXPECT_NE(r.status, 0);
  const std::optional<std::string> phase = korvane::e2e::unbuilt_phase(r.out + r.err);
  ASSERT_TRUE(phase) << "stdout:\n" << r.out << "\nstderr:\n" << r.err;
  bool known = false;
  for (const char* p : kPhases) known = known || *phase == p;
  EXPECT_TRUE(known) << *phase;
  // The message is printed once.
  const auto first = (r.out + r.err).find("not available in this build");
  EXPECT_EQ((r.out + r.err).find("not available in this build", first + 1), std::string::npos);
}

// The equation-of-state mode (keyword IFEOS above 0) takes its grid from
// the opacity-table mode instead of the model input.
TEST_F(KorvaneRun, StopsInTheFirstUnbuiltPhase) {
  write("fort.55", "0 0 1\n0 0 0 0\n0 0 0 0 0\n");
  write("fort.4", "IPFEXO=0 IFEOS=1\n");
  write_model();
  const RunResult r = run("35000. 4.0\nT F\n''\n50\n1\n2 0. 0\n");
  expect_stopped_in_first_unbuilt_phase(r);
  // Units 12 and 14 are connected before anything is read.
  EXPECT_TRUE(fs::exists(dir() / "fort.12"));
  EXPECT_TRUE(fs::exists(dir() / "fort.14"));
  // A run that stops early writes no final timing line.
  EXPECT_TRUE(!fs::exists(dir() / "fort.69") || slurp(dir() / "fort.69").empty());
}

// The default model input is a Kurucz model; the run reads and solves it and
// stops at the first control record of the set-up, which is missing.
TEST_F(KorvaneRun, MissingControlFileRunsWithTheStartDefaults) {
  write("fort.4", "IPFEXO=0\n");
  write_model();
  const RunResult r = run("5000. 4.0\nT F\n''\n50\n1\n2 0. 0\n");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("INPUT KURUCZ MODEL"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("fort.55"), std::string::npos) << r.err;
  EXPECT_EQ((r.out + r.err).find("not available"), std::string::npos);
}

TEST_F(KorvaneRun, BadRunModeStopsWithAMessage) {
  write("fort.55", "mode 0 1\n");
  const RunResult r = run("");
  EXPECT_NE(r.status, 0);
  EXPECT_NE((r.out + r.err).find("fort.55"), std::string::npos) << r.out << r.err;
  EXPECT_EQ((r.out + r.err).find("not available"), std::string::npos);
}

}  // namespace
