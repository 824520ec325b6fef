// korvane through the synthesis set-up: a hydrogen atom and a five-depth hot
// star, with the control-file records of the standard and of the wind mode;
// the set-up report, and the stops on bad set-up records.  Each report is
// compared whole with its expected file and its values that matter are
// checked by value from the inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_util.hpp"

namespace {

namespace fs = std::filesystem;
using korvane::e2e::number_after;
using korvane::e2e::slurp;

constexpr double kC = 2.99792458e18;  // A/s

// The temperatures of the set-up fixture's model, depth by depth.
std::vector<double> model_temperatures() {
  std::ifstream in(fs::path(KORVANE_FIXTURES) / "setup" / "fort.8");
  int nd = 0, nlev = 0;
  in >> nd >> nlev;
  for (int id = 0; id < nd; ++id) {
    double cmass = 0;
    in >> cmass;
  }
  std::vector<double> t(static_cast<std::size_t>(nd));
  for (double& v : t) {
    double ne = 0, rho = 0;
    in >> v >> ne >> rho;
  }
  return t;
}

class SetupRun : public korvane::e2e::RunFolder {
 protected:
  void SetUp() override {
    RunFolder::SetUp();
    const fs::path fixtures(KORVANE_FIXTURES);
    for (const char* f : {"stdin", "fort.8"}) copy_in(fixtures / "setup" / f);
    copy_in(fixtures / "model_atoms" / "h1.dat");
  }

  // Runs korvane with the control file given; returns the exit status.
  int run(const std::string& control) {
    write("fort.55", control);
    const auto r = RunFolder::run("korvane", "stdin");
    out_ = r.out + r.err;
    return r.status;
  }
  // The control file and the expected set-up report of a fixture.
  static std::string fixture(const std::string& name, const std::string& file) {
    return slurp(fs::path(KORVANE_FIXTURES) / "setup" / name / file);
  }

  // The report from the set-up's first line on.
  std::string setup_report() const {
    const auto at = out_.find("************************\n LINE LISTS:");
    return at == std::string::npos ? std::string() : out_.substr(at);
  }

  std::string out_;
};

TEST_F(SetupRun, StandardModeReport) {
  // Range and spacing from the model (B3 zeros), a two-part angle scheme.
  run(fixture("standard", "fort.55"));
  const std::string expected = fixture("standard", "expected_setup");
  ASSERT_FALSE(expected.empty());
  EXPECT_NE(out_.find("\n" + expected), std::string::npos) << out_;

  const std::string rep = setup_report();
  ASSERT_FALSE(rep.empty()) << out_;
  // The range from the temperature of the top depth, T1: 5e6/T1 to 1e9/T1 A.
  const std::vector<double> t = model_temperatures();
  const double t1 = t.front();
  EXPECT_NEAR(number_after(rep, "INITIAL LAMBDA"), 5e6 / t1, 1e-3);
  EXPECT_NEAR(number_after(rep, "FINAL   LAMBDA"), 1e9 / t1, 1e-3);
  // The spacing: three quarters of the thermal Doppler width of iron at the
  // standard depth (3, as given) and the middle of the range.
  const double mid = 0.5 * (5e6 / t1 + 1e9 / t1);
  const double doppler_fe =
      mid * std::sqrt(2 * 1.380649e-16 * t[2] / (55.845 * 1.66053907e-24)) / 2.99792458e10;
  EXPECT_NEAR(number_after(rep, "I.E.") / (0.75 * doppler_fe), 1, 0.01);
  EXPECT_NEAR(number_after(rep, "FREQUENCY SPACING") / (0.75 * doppler_fe * kC / (mid * mid)), 1, 0.01);
  EXPECT_NEAR(number_after(rep, "CUTOFF PARAMETER"), 1.5, 1e-9);
  EXPECT_NEAR(number_after(rep, "CHANGED TO   VTURB ="), 2.5, 1e-9);
  // Text atomic list "fort.19" made binary by the line-list option 1.
  EXPECT_NE(rep.find("   0  ATOMIC  fort.19     1\n"), std::string::npos) << rep;
  // Four angles with ANG0 = 0: equidistant in sin(theta) from 0 to 45
  // degrees, then equidistant in mu below: six angles.
  EXPECT_NEAR(number_after(rep, "COMPUTED FOR"), 6, 0);
  std::istringstream mu(rep.substr(rep.find("---\n\n", rep.find("COMPUTED FOR")) + 5));
  const double h = std::sqrt(0.5);
  for (double want : {1.0, std::sqrt(1 - h * h / 9), std::sqrt(1 - 4 * h * h / 9), h, 2 * h / 3, h / 3}) {
    double got = -1;
    mu >> got;
    EXPECT_NEAR(got, want, 0.005);
  }
}

TEST_F(SetupRun, WindModeReport) {
  // Wind switches with a negative VELMAX: no wind model, the continuum grid
  // of the range as read.
  run(fixture("wind", "fort.55"));
  const std::string expected = fixture("wind", "expected_setup");
  ASSERT_FALSE(expected.empty());
  EXPECT_NE(out_.find("\n" + expected), std::string::npos) << out_;

  const std::string rep = setup_report();
  ASSERT_FALSE(rep.empty()) << out_;
  // The range and the spacing as read: 1000 to 2000 A, 0.05 A.
  EXPECT_NEAR(number_after(rep, "INITIAL LAMBDA"), 1000, 1e-9);
  EXPECT_NEAR(number_after(rep, "FINAL   LAMBDA"), 2000, 1e-9);
  EXPECT_NEAR(number_after(rep, "I.E."), 0.05, 1e-9);
  EXPECT_NEAR(number_after(rep, "FREQUENCY SPACING") / (0.05 * kC / (1500.0 * 1500.0)), 1, 1e-3);
  // The wind switches as read; the molecular list of B4 on unit 20 with the
  // default temperature limit TMOLIM = 9000 K.
  EXPECT_NEAR(number_after(rep, "itrad,nltoff,iemoff"), -5, 1e-9);
  EXPECT_NE(rep.find("   1  MOLEC   fort.20     0     9000.0\n"), std::string::npos) << rep;
  // The wind driver samples no molecular lines: the run says so.
  EXPECT_NE(rep.find("molecular line lists are not used in the wind mode"), std::string::npos) << rep;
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
    EXPECT_EQ(status, 1) << c.control;
    EXPECT_NE(out_.find(c.message), std::string::npos) << out_;
  }
}

}  // namespace
