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
