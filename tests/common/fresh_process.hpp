// Checks that must see a process of their own: memory figures, which every
// earlier test of the same binary would raise.  The check runs in the test
// binary started again for the current test alone (the threadsafe style of
// GoogleTest's death tests), and the test fails with the text it returns.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace korvane::test {

// Resident memory of this process in kB, -1 where /proc/self/status is missing.
inline long resident_kb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Runs check() in a fresh process; check returns what is wrong, empty when
// everything holds.
template <class Check>
void expect_in_fresh_process(Check check) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string wrong = check();
        std::fputs(wrong.c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(wrong.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace korvane::test
