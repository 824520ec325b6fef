#include "common/memo.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace korvane {
namespace {

// A value is computed once per distinct set of arguments and handed back
// unchanged; arguments that compare equal as numbers but differ in their
// bits (+0 and -0) are different arguments, since a function can tell them
// apart (1 / x).
TEST(Memo, ComputesOncePerArgumentsComparedBitForBit) {
  Memo<2, double, 8> memo;
  int calls = 0;
  const auto inverse_sum = [&calls](double a, double b) {
    return [&calls, a, b](double& v) {
      ++calls;
      v = 1 / (a + b);
    };
  };
  EXPECT_EQ(memo.get({1.0, 3.0}, inverse_sum(1.0, 3.0)), 0.25);
  EXPECT_EQ(memo.get({1.0, 3.0}, inverse_sum(1.0, 3.0)), 0.25);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(memo.get({3.0, 1.0}, inverse_sum(3.0, 1.0)), 0.25);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(memo.get({0.0, 0.0}, inverse_sum(0.0, 0.0)), HUGE_VAL);
  EXPECT_EQ(memo.get({-0.0, -0.0}, inverse_sum(-0.0, -0.0)), -HUGE_VAL);
  EXPECT_EQ(calls, 4);
}

// With more arguments than slots every value is still right: a slot taken
// by other arguments is refilled, never reused.
TEST(Memo, FullTableRecomputesInsteadOfReusing) {
  Memo<1, double, 4> memo;
  for (int pass = 0; pass < 3; ++pass) {
    for (int k = 1; k <= 50; ++k) {
      const double x = k * 0.37;
      ASSERT_EQ(memo.get({x}, [x](double& v) { v = std::sqrt(x); }), std::sqrt(x)) << k;
    }
  }
}

// A computation that stops the run leaves no entry: the next look-up
// computes again instead of returning a half-made value.
TEST(Memo, StoppedComputationLeavesNoEntry) {
  Memo<1, double, 4> memo;
  EXPECT_THROW(memo.get({2.0},
                        [](double& v) {
                          v = 7;
                          throw std::runtime_error("stop");
                        }),
               std::runtime_error);
  int calls = 0;
  EXPECT_EQ(memo.get({2.0},
                     [&calls](double& v) {
                       ++calls;
                       v = 4;
                     }),
            4);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace korvane
