// Each test runs in a fresh temporary folder with the units closed and the
// record members that start and the main routine read set back to 0.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace korvane::doubles {

class RunFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes a text file in the test folder.
  static void write_file(const std::string& name, const std::string& text);
  // Lines of a file of the test folder (after flushing the units).
  static std::vector<std::string> lines(const std::string& name);

 private:
  std::filesystem::path old_, dir_;
};

}  // namespace korvane::doubles
