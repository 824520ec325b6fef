// A fresh working directory for a test that reads and writes numbered units:
// every unit is closed before and after, and the previous directory restored.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "common/io/io.hpp"
#include "common/stop.hpp"

namespace korvane::testing {

class ScratchDir {
 public:
  ScratchDir() : old_(std::filesystem::current_path()) {
    io::reset_all();
    std::string tmpl = (std::filesystem::temp_directory_path() / "korvane-control-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    io::reset_all();
    if (saved_stdin_ >= 0) {
      ::dup2(saved_stdin_, 0);
      ::close(saved_stdin_);
    }
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  static void write(const std::string& name, const std::string& text) { std::ofstream(name) << text; }
  // Makes TEXT the process's standard input (unit 5) until the folder is left.
  void feed_stdin(const std::string& text) {
    write("stdin.txt", text);
    if (saved_stdin_ < 0) saved_stdin_ = ::dup(0);
    const int fd = ::open("stdin.txt", O_RDONLY);
    ::dup2(fd, 0);
    ::close(fd);
    io::reset_all();
  }
  static std::string read(const std::string& name) {
    std::ifstream in(name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::filesystem::path old_;
  std::filesystem::path path_;
  int saved_stdin_ = -1;
};

// Runs f, which is to stop the run: its status (0 when it did not stop) and
// what it printed on standard output followed by the stop's own message.
template <class F>
std::pair<int, std::string> stop_of(F f) {
  ::testing::internal::CaptureStdout();
  int status = 0;
  std::string message;
  try {
    f();
  } catch (const Stop& s) {
    status = s.status;
    message = s.message;
  }
  io::flush_all();
  return {status, ::testing::internal::GetCapturedStdout() + message};
}

// Runs f, which is not to stop the run, and returns what it printed on
// standard output.
template <class F>
std::string printed(F f) {
  auto [status, out] = stop_of(f);
  EXPECT_EQ(status, 0) << out;
  return out;
}

// A model-atom file of the fixtures.
inline std::string model_atom(const std::string& name) {
  return ScratchDir::read(std::string(KORVANE_FIXTURES) + "/model_atoms/" + name);
}

}  // namespace korvane::testing
