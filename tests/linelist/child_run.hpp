// Whole korvane runs inside a test, each in a child process of its own (a
// run fills the global records): a folder per run, made from a folder of
// inputs with some of its files changed, and the run with code of the test
// before it (to set a test hook) and after it (to look at the records).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/program.hpp"
#include "control/main_program.hpp"
#include "linelist/atomic_lines.hpp"
#include "tests/e2e/e2e_util.hpp"

namespace korvane::testing {

namespace fs = std::filesystem;

using e2e::slurp;

// The text with its line N (1-based) replaced.
inline std::string replace_line(const std::string& text, int n, const std::string& line) {
  std::istringstream in(text);
  std::string out;
  int k = 0;
  for (std::string l; std::getline(in, l);) out += (++k == n ? line : l) + "\n";
  return out;
}

// A scratch folder per test, removed after a test that passed.
class ChildRuns : public ::testing::Test {
 protected:
  fs::path dir_;
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("korvane_run_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // A run folder NAME with the files of the folder FROM.
  fs::path copy_of(const fs::path& from, const std::string& name) const {
    const fs::path d = dir_ / name;
    fs::create_directories(d);
    for (const auto& f : fs::directory_iterator(from)) fs::copy_file(f.path(), d / f.path().filename());
    return d;
  }

  // Runs korvane in folder d with standard input "input" and the report in
  // "report.txt": before() ahead of the run, after() when it ended normally
  // (writing what the parent is to see into a file). Returns the exit status.
  static int run(
      const fs::path& d, const std::function<void()>& before = [] {},
      const std::function<void()>& after = [] {}) {
    io::flush_all();
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
      fs::current_path(d);
      const int in = ::open("input", O_RDONLY);
      const int out = ::open("report.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || out < 0) ::_exit(90);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(out, 2);
      // The run keeps nothing of the unit tests that ran before in this
      // process: what inilin keeps for a run, and the populations that a
      // fresh process has at 0 until the model and the ionisation balance
      // set them (the reference opacity is computed before the balance).
      inilin_new_run();
      modelp.POPNU.fill(0);
      nltpop.NLTPOP.fill(0);
      before();
      int status = run_program(korvane_run);
      if (status == 0) {
        after();
        io::flush_all();
      }
      ::_exit(status);
    }
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
};

}  // namespace korvane::testing
