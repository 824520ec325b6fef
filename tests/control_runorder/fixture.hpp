// Each test runs in a fresh temporary folder with the units closed and the
// record members that start and the main routine read set back to 0.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/io_test_util.hpp"

namespace korvane::doubles {

class RunFixture : public io::InTempDir {
 protected:
  void SetUp() override;
  // Writes a text file in the test folder.
  static void write_file(const std::string& name, const std::string& text) { put_file(name, text); }
  // Lines of a file of the test folder (after flushing the units).
  static std::vector<std::string> lines(const std::string& name);
};

}  // namespace korvane::doubles
