#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "common/farray.hpp"
#include "tools/tabrook/tabrook.hpp"

namespace korvane::tabrook {
namespace {

struct Case {
  const char* line;
  int npr;  // 0: no layout fits
  int npi;
};

void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class DetectLayout : public ::testing::TestWithParam<Case> {};

TEST_P(DetectLayout, PicksTheFirstLayoutThatReadsCompletely) {
  const Case& c = GetParam();
  LineRecord rec;
  const bool found = detect_layout(c.line, rec);
  EXPECT_EQ(found, c.npr > 0) << c.line;
  EXPECT_EQ(rec.NPR, c.npr) << c.line;
  EXPECT_EQ(rec.NPI, c.npi) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    FirstLines, DetectLayout,
    ::testing::Values(
        // 17 numbers, the last seven integers: quantum-number atomic layout.
        Case{"500.0 26.01 -1.5 0.0 2.0 20000.0 3.0 8.1 -5.5 -7.2 0 1 2 3 1 2 3", 10, 7},
        // An integer written with a decimal point ends the 10+7 read; 10+1 still fits.
        Case{"500.0 26.01 -1.5 0.0 2.0 20000.0 3.0 8.1 -5.5 -7.2 0 1 2.0 3 1 2 3", 10, 1},
        // 11 numbers, the last an integer: basic atomic layout.
        Case{"500.0 26.01 -1.5 0.0 2.0 20000.0 3.0 8.1 -5.5 -7.2 0", 10, 1},
        // Commas separate as blanks do.
        Case{"500.0,26.01,-1.5,0.0,2.0,20000.0,3.0,8.1,-5.5,-7.2,1", 10, 1},
        // 11 numbers whose last is "0.": not an integer, so the 9-real layout.
        Case{"500.0 26.01 -1.5 0.0 2.0 20000.0 3.0 8.1 -5.5 -7.2 0.", 9, 0},
        // An exponent makes an integer item fail too.
        Case{"500.0 26.01 -1.5 0.0 2.0 20000.0 3.0 8.1 -5.5 -7.2 1e0", 9, 0},
        Case{"400.1 106.0 -2.0 1000.0 5.0 2000.0 6.0 8.0 -6.0", 9, 0},
        Case{"400.1 106.0 -2.0 1000.0 5.0 2000.0 6.0 8.0", 7, 0},
        Case{"400.1 106.0 -2.0 1000.0 5.0 2000.0 6.0", 7, 0},
        Case{"400.1 106.0 -2.0 1000.0 5.0 2000.0", 4, 0}, Case{"400.1 106.0 -2.0 1000.0 5.0", 4, 0},
        Case{"400.1 106.0 -2.0 1000.0", 4, 0},
        // Too few numbers, or a word among the first four: nothing fits.
        Case{"400.1 106.0 -2.0", 0, 0}, Case{"400.1 106.0 FeI 1000.0 5.0 2000.0 6.0", 0, 0}, Case{"", 0, 0}),
    [](const ::testing::TestParamInfo<Case>& info) {
      return "Line" + std::to_string(info.index) + "_Reals" + std::to_string(info.param.npr) + "_Ints" +
             std::to_string(info.param.npi);
    });

TEST(DetectLayout, KeepsTheValuesOfTheSuccessfulRead) {
  LineRecord rec;
  ASSERT_TRUE(detect_layout("500.0 26.01 -1.5 0.0 2.0 20000.0 3.0 8.1 -5.5 -7.2 0.", rec));
  const std::vector<double> expect{500.0, 26.01, -1.5, 0.0, 2.0, 20000.0, 3.0, 8.1, -5.5};
  EXPECT_EQ(std::vector<double>(rec.reals().begin(), rec.reals().end()), expect);

  ASSERT_TRUE(detect_layout("1 2 3 4 5 6 7 8 9 10 -3 4 5 6 7 8 9 99", rec));
  EXPECT_EQ(rec.R[9], 10.0);
  const std::vector<int> ints{-3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(std::vector<int>(rec.ints().begin(), rec.ints().end()), ints);
}

TEST(DetectLayout, SeesOnlyTheFirst102Columns) {
  // Seventeen numbers eight columns wide: the cut at column 102 leaves twelve
  // whole numbers and part of the thirteenth, so only ten reals and one
  // integer can be read.
  std::string line;
  char field[16];
  for (int k = 1; k <= 10; ++k) {
    std::snprintf(field, sizeof field, "%8.2f", k + 0.25);
    line += field;
  }
  for (int k = 1; k <= 7; ++k) {
    std::snprintf(field, sizeof field, "%8d", k);
    line += field;
  }
  ASSERT_EQ(line.size(), 136u);

  LineRecord rec;
  ASSERT_TRUE(detect_layout(line, rec));
  EXPECT_EQ(rec.NPI, 7);
  const FixedString<102> first(line);
  ASSERT_TRUE(detect_layout(first.view(), rec));
  EXPECT_EQ(rec.NPR, 10);
  EXPECT_EQ(rec.NPI, 1);
  EXPECT_EQ(rec.I[0], 1);
}

}  // namespace
}  // namespace korvane::tabrook
