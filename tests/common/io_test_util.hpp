// A fresh temporary working directory per test, for tests that create files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/io/io.hpp"

namespace korvane::io {

// Runs F and returns what it printed on standard output through unit 6; a
// Stop (or anything else) that F throws is passed on, the output dropped.
template <class F>
std::string printed(F&& f) {
  flush(6);
  ::testing::internal::CaptureStdout();
  try {
    f();
  } catch (...) {
    flush(6);
    ::testing::internal::GetCapturedStdout();
    throw;
  }
  flush(6);
  return ::testing::internal::GetCapturedStdout();
}

class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_all();
    old_ = std::filesystem::current_path();
    char tmpl[] = "/tmp/korvane-io-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    reset_all();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  // Test fixtures are written and inspected directly, outside the layer.
  static void put_file(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string file_bytes(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

 private:
  std::filesystem::path old_, dir_;
};

}  // namespace korvane::io
