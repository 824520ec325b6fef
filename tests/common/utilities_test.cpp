#include "common/utilities.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "tests/common/io_test_util.hpp"

namespace korvane {
namespace {

// ---- interp ----------------------------------------------------------------

struct Table {
  std::vector<double> x, y;
};

// Interpolates one abscissa and returns the value.
double interp1(Table t, double at, int npol, int ilogx = 0, int ilogy = 0) {
  std::vector<double> xx{at}, yy{0.0};
  interp(t.x, t.y, xx, yy, static_cast<int>(t.x.size()), 1, npol, ilogx, ilogy);
  return yy[0];
}

Table powers(int p) {
  Table t;
  for (int i = 1; i <= 6; ++i) {
    t.x.push_back(i);
    t.y.push_back(std::pow(double(i), p));
  }
  return t;
}

TEST(Interp, OnATableNodeGivesTheNodeValue) {
  const Table t{{1.0, 2.0, 4.0, 7.0, 11.0}, {3.0, -1.0, 5.0, 2.5, 8.0}};
  for (int npol = 2; npol <= 5; ++npol) {
    for (std::size_t i = 1; i < t.x.size(); ++i) {
      EXPECT_NEAR(interp1(t, t.x[i], npol), t.y[i], 1e-13) << "npol " << npol << " node " << i + 1;
    }
  }
}

TEST(Interp, TwoPointsInterpolateAndExtrapolateLinearly) {
  const Table t{{1.0, 2.0, 3.0}, {10.0, 20.0, 40.0}};
  EXPECT_DOUBLE_EQ(interp1(t, 1.5, 2), 15.0);
  EXPECT_DOUBLE_EQ(interp1(t, 2.5, 2), 30.0);
  // Below the first node: the line through points 1 and 2; above: 2 and 3.
  EXPECT_DOUBLE_EQ(interp1(t, 0.5, 2), 5.0);
  EXPECT_DOUBLE_EQ(interp1(t, 0.0, 2), 0.0);
  EXPECT_DOUBLE_EQ(interp1(t, 4.0, 2), 60.0);
}

// The polynomial through a window of a cubic (or quartic) table differs from
// window to window, so the value shows which table points were used.
TEST(Interp, ThreePointsUseTheNodeAtOrAboveAndTwoBelow) {
  const Table cube = powers(3);
  struct Case {
    double at, expected;
    const char* window;
  } cases[] = {
      {3.5, 43.25, "2..4"},  // 9x^2 - 26x + 24
      {3.0, 27.0, "1..3"},   // a node: window ends at the node
      {0.5, 2.0, "1..3"},    // below the table: 6x^2 - 11x + 6
      {7.0, 337.0, "4..6"},  // above the table: 15x^2 - 74x + 120
  };
  for (const auto& c : cases) EXPECT_NEAR(interp1(cube, c.at, 3), c.expected, 1e-11) << c.window;
}

TEST(Interp, FourPointsUseTwoBelowAndTwoAtOrAbove) {
  const Table quartic = powers(4);
  struct Case {
    double at, expected;
    const char* window;
  } cases[] = {
      {3.5, 149.5, "2..5"},
      {2.5, 38.5, "1..4"},
      {1.5, 6.0, "1..4, window kept inside the table"},
      {5.5, 0.0, "3..6"},
  };
  // x^4 - (x-3)(x-4)(x-5)(x-6) at 5.5
  cases[3].expected = std::pow(5.5, 4) - 2.5 * 1.5 * 0.5 * -0.5;
  for (const auto& c : cases) EXPECT_NEAR(interp1(quartic, c.at, 4), c.expected, 1e-10) << c.window;
}

TEST(Interp, LogAxesFollowPowerLawsAndRestoreTheTable) {
  // A power law is a straight line in log-log.
  Table t{{1.0, 10.0, 100.0}, {3.0, 300.0, 30000.0}};
  std::vector<double> xx{31.6, 2.0, 1000.0}, yy(3);
  const Table before = t;
  const std::vector<double> xx_before = xx;
  interp(t.x, t.y, xx, yy, 3, 3, 2, 1, 1);
  for (std::size_t i = 0; i < xx.size(); ++i) {
    EXPECT_NEAR(yy[i] / (3.0 * xx_before[i] * xx_before[i]), 1.0, 1e-12);
    EXPECT_NEAR(xx[i] / xx_before[i], 1.0, 1e-13);  // restored to the last bits only
  }
  for (std::size_t i = 0; i < t.x.size(); ++i) {
    EXPECT_NEAR(t.x[i] / before.x[i], 1.0, 1e-13);
    EXPECT_NEAR(t.y[i] / before.y[i], 1.0, 1e-13);
  }
  // Log ordinates only: 10^(2x) is linear in log y.
  EXPECT_NEAR(interp1({{0.0, 1.0, 2.0}, {1.0, 100.0, 10000.0}}, 0.5, 2, 0, 1), 10.0, 1e-12);
  // Log abscissae only: log10(x) is linear in log x.
  EXPECT_NEAR(interp1({{1.0, 10.0, 100.0}, {0.0, 1.0, 2.0}}, 5.0, 2, 1, 0), std::log10(5.0), 1e-14);
}

TEST(Interp, NoPolynomialCopiesTheTable) {
  std::vector<double> x{1, 2, 3, 4}, y{5, 6, 7, 8}, xx(4, -1.0), yy(4, -1.0);
  interp(x, y, xx, yy, 3, 4, 0, 0, 0);  // max(NX, NXX) = 4 values
  EXPECT_EQ(xx, x);
  EXPECT_EQ(yy, y);
  std::vector<double> xx2(2, -1.0), yy2(2, -1.0);
  interp(x, y, xx2, yy2, 0, 2, 3, 0, 0);
  EXPECT_EQ(xx2, (std::vector<double>{1, 2}));
  EXPECT_EQ(yy2, (std::vector<double>{5, 6}));
}

TEST(Interp, RejectsAWindowOutsideTheTable) {
  std::vector<double> x{1, 2, 3}, y{1, 4, 9}, xx{1.5}, yy{0};
  for (int npol : {1, 4, 7}) {
    try {
      interp(x, y, xx, yy, 3, 1, npol, 0, 0);
      ADD_FAILURE() << "NPOL " << npol << " accepted";
    } catch (const Stop& s) {
      EXPECT_NE(s.status, 0);
      EXPECT_NE(s.message.find("interp"), std::string::npos) << s.message;
      EXPECT_NE(s.message.find("NPOL = " + std::to_string(npol)), std::string::npos) << s.message;
      EXPECT_NE(s.message.find("NX = 3"), std::string::npos) << s.message;
    }
  }
  // A table shorter than NX says so instead of reading past it.
  EXPECT_THROW(interp(x, y, xx, yy, 4, 1, 2, 0, 0), Stop);
}

// ---- count_words -------------------------------------------------------------

TEST(CountWords, OnlyTheBlankSeparates) {
  struct Case {
    std::string text;
    int words;
  } cases[] = {
      {std::string(1000, ' '), 0},
      {"", 0},
      {"a b", 2},
      {"   leading and trailing   ", 3},
      {"a\tb", 1},         // a tab is a word character
      {"1.0,2.0 3.0", 2},  // so is a comma
      {"x" + std::string(999, ' '), 1},
  };
  for (const auto& c : cases) {
    int now = -1;
    count_words(c.text, now);
    EXPECT_EQ(now, c.words) << '"' << c.text.substr(0, 40) << '"';
  }
}

TEST(CountWords, LooksAtExactlyThousandCharacters) {
  int now = -1;
  std::string last(999, ' ');
  last += 'z';  // a word in position 1000
  count_words(last, now);
  EXPECT_EQ(now, 1);
  last += " more words past the record";
  count_words(last, now);
  EXPECT_EQ(now, 1);
}

// ---- quit and timing (they write through the unit layer) -----------------------

// Lines of a file written through the unit layer.
std::vector<std::string> lines(const std::string& file) {
  io::flush_all();
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

using Quit = io::InTempDir;

TEST_F(Quit, PrintsTheTextAfterABlankAndStopsWithAnError) {
  for (const std::string text : {"too many lines in a set", ""}) {
    ::testing::internal::CaptureStdout();
    try {
      quit(text);
      ADD_FAILURE() << "quit returned";
    } catch (const Stop& s) {
      io::flush_all();
      EXPECT_EQ(::testing::internal::GetCapturedStdout(), " " + text + "\n");
      EXPECT_TRUE(s.message.empty()) << s.message;
      EXPECT_NE(s.status, 0);
    }
  }
}

using Timing = io::InTempDir;

// The only test of this binary that calls timing, so its first line is the
// first of the process.
TEST_F(Timing, LogLinesHaveTheFixedLayout) {
  timing(2, 7);
  const float first = timeta.TMDELT;
  volatile double burn = 0.0;
  for (int i = 0; i < 20000000; ++i) burn = burn + std::sqrt(double(i));
  timing(1, 123456);
  const float second = timeta.TMDELT;
  timing(5, -3);  // any other action keeps the label
  io::flush_all();

  const auto log = lines("fort.69");
  ASSERT_EQ(log.size(), 3u);
  std::vector<float> total, delta;
  for (const auto& l : log) {
    ASSERT_EQ(l.size(), 36u) << '"' << l << '"';
    total.push_back(std::stof(l.substr(6, 11)));
    delta.push_back(std::stof(l.substr(17, 11)));
    EXPECT_EQ(l[14], '.');  // F11.2: two decimals in each time field
    EXPECT_EQ(l[25], '.');
    EXPECT_EQ(l.substr(28, 2), "  ");
  }
  EXPECT_EQ(log[0].substr(0, 6), "     7");
  EXPECT_EQ(log[0].substr(30), " FINAL");
  EXPECT_EQ(log[1].substr(0, 6), "123456");
  EXPECT_EQ(log[1].substr(30), " TABLE");
  EXPECT_EQ(log[2].substr(0, 6), "    -3");
  EXPECT_EQ(log[2].substr(30), " TABLE");

  // First line: the difference is the whole time; then differences add up.
  EXPECT_EQ(log[0].substr(6, 11), log[0].substr(17, 11));
  EXPECT_GT(total[1], total[0]);
  EXPECT_NEAR(delta[1], total[1] - total[0], 0.011);
  EXPECT_NEAR(second, total[1] - total[0], 0.011);
  EXPECT_NEAR(first, total[0], 0.006);
}

}  // namespace
}  // namespace korvane
