// The layout of list-directed output, which follows the Fortran runtime's:
// the expected records are what it prints for the same items.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/farray.hpp"
#include "common/io/io.hpp"

namespace korvane::io {
namespace {

// Each item fills a fixed field: 12 characters for an int, 21 for a long, 17 for a float, 26 for a
// double. A float shows 9 significant digits and a double 17. Values printed without an exponent
// keep blanks where it would stand, four for a float and five for a double, so 1.0f ends in four
// blanks while 1.0e10f ends in E+10.
TEST(ListWrite, NumberLayout) {
  const struct {
    std::string got, want;
  } cases[] = {
      {write_list_text(5), "           5"},
      {write_list_text(-5, 123456789), "          -5   123456789"},
      {write_list_text(1234567890123L), "        1234567890123"},
      {write_list_text(1.0f), "   1.00000000    "},
      {write_list_text(0.1f), "  0.100000001    "},
      {write_list_text(123456.7f), "   123456.703    "},
      {write_list_text(1.0e10f), "   1.00000000E+10"},
      {write_list_text(-2.5f), "  -2.50000000    "},
      {write_list_text(1.0e-5f), "   9.99999975E-06"},
      {write_list_text(0.0f), "   0.00000000    "},
      {write_list_text(1.0e9f), "   1.00000000E+09"},
      {write_list_text(0.09f), "   9.00000036E-02"},
      {write_list_text(1.0), "   1.0000000000000000     "},
      {write_list_text(0.1), "  0.10000000000000001     "},
      {write_list_text(1.5e-5), "   1.5000000000000000E-005"},
      {write_list_text(-2.5), "  -2.5000000000000000     "},
      {write_list_text(1.0e100), "   1.0000000000000000E+100"},
      {write_list_text(0.0), "   0.0000000000000000     "},
      {write_list_text(123456789.123), "   123456789.12300000     "},
      {write_list_text(1e16), "   10000000000000000.     "},
      {write_list_text(1e15), "   1000000000000000.0     "},
      {write_list_text(1e-300), "   1.0000000000000000E-300"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(ListWrite, TextsAndSeparators) {
  FixedString<3> abc("abc");
  EXPECT_EQ(write_list_text("abc", 5), " abc           5");
  EXPECT_EQ(write_list_text(5, abc), "           5 abc");
  // The blank before a text appears at the start of the record or after a number, but not after
  // another text.
  EXPECT_EQ(write_list_text("a", "b"), " ab");  // adjacent texts are not separated
  EXPECT_EQ(write_list_text(true, false), " T F");
  // Six blanks stand before y: five close the 26-character field of the double and one precedes
  // the text.
  EXPECT_EQ(write_list_text("x", 1.0, "y"), " x   1.0000000000000000      y");
  EXPECT_EQ(write_list_text("NFTOT=", 1234), " NFTOT=        1234");
  EXPECT_EQ(write_list_text(3, 2.5f, 2.5, "z", true),
            "           3   2.50000000       2.5000000000000000      z T");
  // The leading blank comes with the first item, so a record without items has none.
  EXPECT_EQ(write_list_text(), "");  // an empty record
  std::array<int, 3> v{1, 2, 3};
  EXPECT_EQ(write_list_text(std::span<int>(v)), "           1           2           3");
  EXPECT_EQ(write_list_text(v), write_list_text(1, 2, 3));
  const std::vector<double> w{0.5, 2.0};
  EXPECT_EQ(write_list_text(w), write_list_text(0.5, 2.0));
  std::vector<FixedString<2>> t{FixedString<2>("ab"), FixedString<2>("c")};
  // The elements are written as adjacent texts, so "ab" and the padded "c " join up. The final
  // blank is that padding, and the empty vector adds nothing.
  EXPECT_EQ(write_list_text(t, std::vector<int>{}), " abc ");
}

}  // namespace
}  // namespace korvane::io
