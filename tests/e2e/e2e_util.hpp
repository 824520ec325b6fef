// What the end-to-end tests share: a fresh run folder per test, files put
// into it, and a built program run there with its standard input from a file.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace korvane::e2e {

namespace fs = std::filesystem;

// The whole file as a string; empty when it cannot be read.
inline std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The last non-empty line of a text.
inline std::string last_line(const std::string& text) {
  std::istringstream in(text);
  std::string last;
  for (std::string line; std::getline(in, line);) {
    if (line.find_first_not_of(' ') != std::string::npos) last = line;
  }
  return last;
}

// A record of a spectrum or continuum file: wavelength, flux, and the
// record as written (for messages).
struct Point {
  double wlam = 0, flux = 0;
  std::string text;
};

// The (wavelength, flux) records of a spectrum or continuum file; a flux
// below 1e-99 is written without its exponent letter ("1.23456-130"). An
// unreadable record fails the test.
inline std::vector<Point> read_points(const std::string& text) {
  std::vector<Point> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    Point pt{0, 0, line};
    std::string f;
    if (!(fields >> pt.wlam >> f)) {
      ADD_FAILURE() << "unreadable record '" << line << "'";
      continue;
    }
    const auto sign = f.find_first_of("+-", 1);
    if (f.find('E') == std::string::npos && sign != std::string::npos) f.insert(sign, "E");
    pt.flux = std::strtod(f.c_str(), nullptr);
    out.push_back(pt);
  }
  return out;
}

// The number that follows the first occurrence of label in a text (blanks
// and "=" skipped); NaN when the label or the number is not there, so that
// a comparison with it fails.
inline double number_after(const std::string& text, const std::string& label) {
  const auto at = text.find(label);
  if (at == std::string::npos) return std::nan("");
  auto from = text.find_first_not_of(" =", at + label.size());
  if (from == std::string::npos) return std::nan("");
  const std::string rest = text.substr(from, 40);
  char* end = nullptr;
  const double v = std::strtod(rest.c_str(), &end);
  return end == rest.c_str() ? std::nan("") : v;
}

// The exit status of a run (-1 when it did not exit normally) and what it printed.
struct RunResult {
  int status = -1;
  std::string out, err;
};

// Standard error to its own file, or into standard output in the order printed.
enum class Streams { separate, merged };

// Files the run writes its standard output and error to, in the run folder.
inline constexpr const char* kStdout = "stdout.txt";
inline constexpr const char* kStderr = "stderr.txt";

// A fresh folder per test, named from the process and the test, removed
// after the test (kept for a failed test when keep_failed_ is set).
class RunFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("korvane_e2e_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!(keep_failed_ && HasFailure())) fs::remove_all(dir_);
  }

  const fs::path& dir() const { return dir_; }
  void write(const std::string& name, const std::string& text) const { std::ofstream(dir_ / name) << text; }
  std::string read(const std::string& name) const { return slurp(dir_ / name); }

  // A copy of a file in the folder (under the name given, else its own), or
  // of every file of a folder; what is there already is replaced.
  void copy_in(const fs::path& from, const std::string& as = {}) const {
    if (fs::is_directory(from)) {
      for (const auto& f : fs::directory_iterator(from)) copy_in(f.path());
      return;
    }
    fs::copy_file(from, dir_ / (as.empty() ? from.filename() : fs::path(as)),
                  fs::copy_options::overwrite_existing);
  }

  // Runs KORVANE_BIN_DIR/<program> in the folder with standard input from
  // the folder's file stdin_file.
  RunResult run(const std::string& program, const std::string& stdin_file,
                Streams streams = Streams::separate) const {
    const std::string err = streams == Streams::merged ? std::string("2>&1") : std::string("2> ") + kStderr;
    const std::string cmd = "cd '" + dir_.string() + "' && '" + std::string(KORVANE_BIN_DIR) + "/" + program +
                            "' < '" + stdin_file + "' > " + kStdout + " " + err;
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read(kStdout),
            streams == Streams::merged ? std::string() : read(kStderr)};
  }

  bool keep_failed_ = false;

 private:
  fs::path dir_;
};

}  // namespace korvane::e2e
