// korvane through the synthesis set-up: a hydrogen atom and a five-depth hot
// star, with the control-file records of the standard and of the wind mode;
// the set-up report, and the stops on bad set-up records.  A build that
// stops before the set-up (an earlier phase not built yet) skips these.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e_util.hpp"

namespace {

namespace fs = std::filesystem;
using korvane::e2e::slurp;

// The phases run before the set-up.
constexpr const char* kEarlier[] = {"initia", "getlal", "inpmod", "inkur", "change", "inpbf", "ingrid"};

class SetupRun : public korvane::e2e::RunFolder {
 protected:
  void SetUp() override {
    RunFolder::SetUp();
    const fs::path fixtures(KORVANE_FIXTURES);
    for (const char* f : {"stdin", "fort.8"}) copy_in(fixtures / "setup" / f);
    copy_in(fixtures / "model_atoms" / "h1.dat");
  }

  // Runs korvane with the control file given; skips the test when the run
  // stops in a phase before the set-up.  Returns the exit status.
  int run(const std::string& control) {
    write("fort.55", control);
    const auto r = RunFolder::run("korvane", "stdin");
    out_ = r.out + r.err;
    for (const char* phase : kEarlier) {
      if (out_.find(std::string(phase) + ": not available in this build") != std::string::npos) {
        skipped_ = phase;
      }
    }
    return r.status;
  }
  // The control file and the expected set-up report of a fixture.
  static std::string fixture(const std::string& name, const std::string& file) {
    return slurp(fs::path(KORVANE_FIXTURES) / "setup" / name / file);
  }

  std::string out_;
  std::string skipped_;
};

#define SKIP_BEFORE_SETUP()                                                                    \
  do {                                                                                         \
    if (!skipped_.empty()) GTEST_SKIP() << "the run stops before the set-up, in " << skipped_; \
  } while (0)

TEST_F(SetupRun, StandardModeReport) {
  // Range and spacing from the model (B3 zeros), a two-part angle scheme.
  run(fixture("standard", "fort.55"));
  SKIP_BEFORE_SETUP();
  const std::string expected = fixture("standard", "expected_setup");
  ASSERT_FALSE(expected.empty());
  EXPECT_NE(out_.find("\n" + expected), std::string::npos) << out_;
}

TEST_F(SetupRun, WindModeReport) {
  // Wind switches with a negative VELMAX: no wind model, the continuum grid
  // of the range as read.
  run(fixture("wind", "fort.55"));
  SKIP_BEFORE_SETUP();
  const std::string expected = fixture("wind", "expected_setup");
  ASSERT_FALSE(expected.empty());
  EXPECT_NE(out_.find("\n" + expected), std::string::npos) << out_;
}

TEST_F(SetupRun, BadSetupRecordsStop) {
  const std::string start = "0 3 1\n1 0 0 0\n0 0 0 0 0\n";
  const std::string b1b3 = "0 0 0 0 0\n0 0 0\n4000. 5000. 1. 0 1e-4 0.01\n";
  const struct {
    std::string control, keywords, message;
  } cases[] = {
      {start + b1b3 + "1 20\n", "IFMOL=0\n", " NEEDS TO SET IFMOL > 0 with NMLIST>0"},
      {"0 9 1\n1 0 0 0\n0 0 0 0 0\n" + b1b3, "", "IDSTD = 9 (control-file record 1) is outside 1..ND = 5"},
      {start + b1b3 + "4 20 21 22 23\n", "", "record B4 gives NMLIST = 4"},
      {start + b1b3 + "0\n2.\n-25 1. 1\n", "", "explicit list of 25 angles"},
      {start + "0 0 0 0 0\n0 0 0\n", "", "end of file on unit 55"},
  };
  for (const auto& c : cases) {
    write("fort.4", c.keywords);
    const int status = run(c.control);
    SKIP_BEFORE_SETUP();
    EXPECT_EQ(status, 1) << c.control;
    EXPECT_NE(out_.find(c.message), std::string::npos) << out_;
  }
}

}  // namespace
