// korvane as a whole: run in a fresh folder on a tiny control file, it goes
// through its fixed order until the first phase this build does not contain,
// and stops there with that phase's one-line message and a non-zero status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The phases of the run order up to the set-up and the routines the set-up
// calls, in the order they are met (moleq: the molecular equilibrium of a
// cool model, within its input).
constexpr const char* kPhases[] = {"initia", "getlal", "inpmod", "inkur",  "moleq",  "change", "inpbf",
                                   "ingrid", "velset", "radtem", "setray", "wgtjh1", "sigavs", "hydini",
                                   "xenini", "he1ini", "he2ini", "dwnfr0", "wnstor", "pretab", "croset",
                                   "opac",   "crosew", "opacon", "opacw",  "inimod", "tint"};

struct Result {
  int status;
  std::string out, err;
};

class KorvaneRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("korvane_e2e_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const std::string& name, const std::string& text) const { std::ofstream(dir_ / name) << text; }
  // A Kurucz model of the Sun as the model file.
  void write_model() const {
    write("fort.8", slurp(fs::path(KORVANE_FIXTURES) / "kurucz" / "public_grid.mod"));
  }
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  Result run(const std::string& input) const {
    write("stdin.txt", input);
    const std::string cmd = "cd '" + dir_.string() + "' && '" + std::string(KORVANE_BIN_DIR) +
                            "/korvane' < stdin.txt > stdout.txt 2> stderr.txt";
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir_ / "stdout.txt"), slurp(dir_ / "stderr.txt")};
  }
  fs::path dir_;
};

// The last non-empty line of a text.
std::string last_line(const std::string& text) {
  std::istringstream in(text);
  std::string line, last;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(' ') != std::string::npos) last = line;
  }
  return last;
}

void expect_stopped_in_first_unbuilt_phase(const Result& r) {
  EXPECT_NE(r.status, 0);
  const std::string message = last_line(r.out + r.err);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(message, m, std::regex(R"(^ ?(\w+): not available in this build$)")))
      << "stdout:\n"
      << r.out << "\nstderr:\n"
      << r.err;
  bool known = false;
  for (const char* p : kPhases) known = known || m[1] == p;
  EXPECT_TRUE(known) << m[1];
  // The message is printed once.
  const auto first = (r.out + r.err).find("not available in this build");
  EXPECT_EQ((r.out + r.err).find("not available in this build", first + 1), std::string::npos);
}

TEST_F(KorvaneRun, StopsInTheFirstUnbuiltPhase) {
  write("fort.55", "0 0 1\n0 0 0 0\n0 0 0 0 0\n");
  write_model();
  const Result r = run("35000. 4.0\nT F\n''\n50\n1\n2 0. 0\n");
  expect_stopped_in_first_unbuilt_phase(r);
  // Units 12 and 14 are connected before anything is read.
  EXPECT_TRUE(fs::exists(dir_ / "fort.12"));
  EXPECT_TRUE(fs::exists(dir_ / "fort.14"));
  // A run that stops early writes no final timing line.
  EXPECT_TRUE(!fs::exists(dir_ / "fort.69") || slurp(dir_ / "fort.69").empty());
}

TEST_F(KorvaneRun, MissingControlFileRunsWithTheStartDefaults) {
  write_model();  // the default model input is a Kurucz model
  const Result r = run("5000. 4.0\nT F\n''\n50\n1\n2 0. 0\n");
  expect_stopped_in_first_unbuilt_phase(r);
}

TEST_F(KorvaneRun, BadRunModeStopsWithAMessage) {
  write("fort.55", "mode 0 1\n");
  const Result r = run("");
  EXPECT_NE(r.status, 0);
  EXPECT_NE((r.out + r.err).find("fort.55"), std::string::npos) << r.out << r.err;
  EXPECT_EQ((r.out + r.err).find("not available"), std::string::npos);
}

}  // namespace
