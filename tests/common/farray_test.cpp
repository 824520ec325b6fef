/*
 * Checks the containers of the Fortran-style code: column-major storage with one-based subscripts,
 * the bounds check where it is compiled in, and blank-padded texts of fixed length.
 */
#include "common/farray.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(Array2, FirstIndexFastestAndOneBased) {
  Array2<int, 3, 2> a;
  int k = 0;
  for (long j = 1; j <= 2; ++j)
    for (long i = 1; i <= 3; ++i) a(i, j) = ++k;
  for (int n = 0; n < 6; ++n) EXPECT_EQ(a.data()[n], n + 1);
  // Column 2 holds 4, 5, 6; its rows 2 to 3 come back as a zero-based view.
  auto c = a.col(2, 2, 3);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0], 5);
  EXPECT_EQ(c[1], 6);
}

#ifdef KORVANE_BOUNDS_CHECK
TEST(Array1, BoundsCheckStopsOutsideTheArray) {
  Array1<double, 4> a;
  EXPECT_NO_THROW(a(1) = 1.0);
  EXPECT_NO_THROW(a(4) = 1.0);
  EXPECT_THROW(a(0) = 1.0, Stop);
  EXPECT_THROW(a(5) = 1.0, Stop);
}
#endif

TEST(FixedString, PadsCutsAndComparesLikeFortranText) {
  FixedString<6> s("ab");
  EXPECT_EQ(s.view(), "ab    ");
  EXPECT_EQ(s.trimmed(), "ab");
  EXPECT_TRUE(s == "ab");
  EXPECT_TRUE(s == "ab   ");
  s = "abcdefgh";
  EXPECT_EQ(s.view(), "abcdef");
  FixedString<8> t("abcdef");
  EXPECT_TRUE(s == t);
}

}  // namespace
}  // namespace korvane
