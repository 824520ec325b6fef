// A whole korvane run in a child process of its own (the run fills the
// global records), in a prepared run folder.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "common/io/io.hpp"
#include "common/program.hpp"
#include "control/main_program.hpp"

namespace korvane::testing {

// Runs korvane in folder D with "input" as standard input and the report
// (standard output and error) in "report.txt": before() ahead of the run,
// after() when it ended normally (writing what the parent is to see into a
// file). Returns the exit status.
inline int run_in_child(const std::filesystem::path& d, const std::function<void()>& before,
                        const std::function<void()>& after) {
  io::flush_all();
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::filesystem::current_path(d);
    const int in = ::open("input", O_RDONLY);
    const int out = ::open("report.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) ::_exit(90);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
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

}  // namespace korvane::testing
