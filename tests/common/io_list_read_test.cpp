// List-directed reading; the expected values are what the Fortran runtime
// reads from the same records.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/farray.hpp"
#include "common/io/io.hpp"
#include "io_test_util.hpp"

namespace korvane::io {
namespace {

using ListRead = InTempDir;

TEST_F(ListRead, RecordsOfAFile) {
  put_file("fort.10",
           "1 2 / 3\n"
           "3*7, 2*1.5\n"
           "3*, 5\n"
           "1,,3\n"
           "1.5D2 2.d-3\n"
           "'ab c, d''e' xyz\n"
           "T .FALSE. .t f\n"
           "1 2\n3 4 5\n6\n"
           "1\n\n2 3\n"
           ",5\n"
           "1.0+5\n"
           "abc abc\n"
           "1/\n"
           "'a/b' 5\n"
           "2*'x y'\n"
           "2*3\n9\n"
           "+5 -0\n"
           "1 , 2 ,, 4\n"
           "   \n8\n");
  int a = -1, b = -1, c = 99, d4 = 4;
  double x = 0, y = 0;
  read_list(10, a, b, c);  // slash: the rest keeps its value
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 99);
  read_list(10, a, b, c, x, y);  // repeat counts
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 7);
  EXPECT_EQ(c, 7);
  EXPECT_EQ(x, 1.5);
  EXPECT_EQ(y, 1.5);
  a = 1, b = 2, c = 3;
  read_list(10, a, b, c, d4);  // three null values
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(d4, 5);
  a = -1, b = -2, c = -3;
  read_list(10, a, b, c);  // a null between commas
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, -2);
  EXPECT_EQ(c, 3);
  read_list(10, x, y);  // D exponents
  EXPECT_EQ(x, 150.0);
  EXPECT_EQ(y, 2.0e-3);
  FixedString<10> t1, t2;
  read_list(10, t1, t2);  // quoted text with blank, comma and doubled quote
  EXPECT_EQ(t1.view(), "ab c, d'e ");
  EXPECT_EQ(t2.view(), "xyz       ");
  std::array<bool, 4> l{};
  read_list(10, std::span<bool>(l));
  EXPECT_EQ(l, (std::array<bool, 4>{true, false, true, false}));
  read_list(10, a, b, c);  // spans lines; the rest of the last line is dropped
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  read_list(10, a);
  EXPECT_EQ(a, 6);
  read_list(10, a, b, c);  // a blank line supplies no value
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  a = -1, b = -2;
  read_list(10, a, b);  // a leading comma: the first value is null
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, 5);
  read_list(10, x);  // exponent without letter
  EXPECT_EQ(x, 1.0e5);
  FixedString<2> c2;
  FixedString<5> c5;
  read_list(10, c2, c5);  // bare texts cut or padded
  EXPECT_EQ(c2.view(), "ab");
  EXPECT_EQ(c5.view(), "abc  ");
  a = -1, b = -2;
  read_list(10, a, b);  // slash right after a value
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, -2);
  read_list(10, c5, a);
  EXPECT_EQ(c5.view(), "a/b  ");
  EXPECT_EQ(a, 5);
  read_list(10, c5, t1);  // a repeated quoted text
  EXPECT_EQ(c5.view(), "x y  ");
  EXPECT_EQ(t1.view(), "x y       ");
  read_list(10, a);  // unused repetitions are dropped with the line
  EXPECT_EQ(a, 3);
  read_list(10, a);
  EXPECT_EQ(a, 9);
  read_list(10, a, b);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 0);
  a = -1, b = -2, c = -3, d4 = -4;
  read_list(10, a, b, c, d4);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, -3);
  EXPECT_EQ(d4, 4);
  read_list(10, a);  // blank lines before the value
  EXPECT_EQ(a, 8);
  EXPECT_LT(read_list_stat(10, a), 0);  // end of file
  EXPECT_EQ(a, 8);
}

TEST_F(ListRead, ACommaAfterALineEndBelongsToTheSeparatorBefore) {
  // The line end after a value is a blank, so a comma opening the next line
  // is that value's separator, not a null value; after a comma it is a null.
  put_file("fort.12", "1\n,2 3\n4,\n,5 6\n7  \n  , 8\n");
  int a = -1, b = -2, c = -3;
  read_list(12, a, b, c);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  a = -1, b = -2, c = -3;
  read_list(12, a, b, c);
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, -2);
  EXPECT_EQ(c, 5);
  a = -1, b = -2;
  read_list(12, a, b);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 8);
}

TEST_F(ListRead, BadValueIsAnErrorAndTheNextReadStartsOnTheNextLine) {
  put_file("fort.11", "1.5\n77\n12 abc\n1e3\n1 x\n2 3\n 4\n");
  int a = -9, b = -2, c = -3;
  EXPECT_GT(read_list_stat(11, a), 0);  // an integer written with a point
  EXPECT_EQ(a, -9);
  read_list(11, a);
  EXPECT_EQ(a, 77);
  EXPECT_GT(read_list_stat(11, a, b), 0);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, -2);
  EXPECT_GT(read_list_stat(11, a), 0);  // an integer with an exponent
  // An error inside a read that spans lines: the next read takes the line
  // after the one that held the error.
  a = -1, b = -2, c = -3;
  EXPECT_GT(read_list_stat(11, a, b, c), 0);
  EXPECT_EQ(a, 1);
  read_list(11, a);
  EXPECT_EQ(a, 2);
  read_list(11, a);
  EXPECT_EQ(a, 4);
}

TEST_F(ListRead, EndOfFileAndErrorsStopWithUnitFileAndRecord) {
  put_file("fort.12", "1\nx\n");
  int a = 0;
  read_list(12, a);
  try {
    read_list(12, a);
    FAIL() << "no stop";
  } catch (const Stop& s) {
    EXPECT_NE(s.status, 0);
    EXPECT_NE(s.message.find("unit 12"), std::string::npos) << s.message;
    EXPECT_NE(s.message.find("fort.12"), std::string::npos) << s.message;
    EXPECT_NE(s.message.find("record 2"), std::string::npos) << s.message;
    EXPECT_NE(s.message.find("\"x\""), std::string::npos) << s.message;
  }
  try {
    read_list(12, a);
    FAIL() << "no stop";
  } catch (const Stop& s) {
    EXPECT_NE(s.status, 0);
    EXPECT_NE(s.message.find("end of file"), std::string::npos) << s.message;
    EXPECT_NE(s.message.find("fort.12"), std::string::npos) << s.message;
  }
}

TEST_F(ListRead, EndOfFileBranchOnlyStopsOnABadValue) {
  // A record split over lines, one at the end of the file, then a bad value.
  put_file("fort.13", "1.5\n2.5 3\n4 5\n");
  std::array<double, 3> a{};
  EXPECT_TRUE(read_list_more(13, a));
  EXPECT_EQ(a[2], 3.0);
  EXPECT_FALSE(read_list_more(13, a));  // the file ends inside the record
  put_file("fort.14", "1 2 3\n4 y 6\n");
  EXPECT_TRUE(read_list_more(14, a));
  try {
    (void)read_list_more(14, a);
    FAIL() << "no stop";
  } catch (const Stop& s) {
    EXPECT_NE(s.message.find("unit 14 (file \"fort.14\"), record 2"), std::string::npos) << s.message;
  }
}

TEST(ListReadText, InternalRecords) {
  int a = -1, b = -2, c = -3;
  EXPECT_LT(read_list_text_stat("1 2", a, b, c), 0);  // a short text ends the read
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, -3);
  double x = 0;
  float f = 0;
  std::string s;
  read_list_text("  4.5e1, 0.1 'it''s' ", x, f, s);
  EXPECT_EQ(x, 45.0);
  EXPECT_EQ(f, 0.1f);
  EXPECT_EQ(s, "it's");
  long n = 0;
  read_list_text("123456789012", n);
  EXPECT_EQ(n, 123456789012L);
  EXPECT_GT(read_list_text_stat("3000000000", a), 0);  // beyond a 4-byte integer
  EXPECT_GT(read_list_text_stat("1.5", a), 0);
  EXPECT_GT(read_list_text_stat("x", x), 0);
  EXPECT_GT(read_list_text_stat("1.5.5", x), 0);
  EXPECT_GT(read_list_text_stat("'1.5'", x), 0);
  EXPECT_THROW(read_list_text("abc", a), Stop);
}

}  // namespace
}  // namespace korvane::io
