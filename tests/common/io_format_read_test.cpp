// Formatted input: fields as the Fortran runtime reads them, and the record
// layouts of the model, molecule and profile-table readers.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/farray.hpp"
#include "common/io/io.hpp"
#include "io_test_util.hpp"

namespace korvane::io {
namespace {

double real_of(std::string_view rec, std::string_view fmt) {
  // No expected value below is -999, so a read that leaves the item untouched fails the
  // comparison.
  double x = -999;
  read_fmt_text(rec, fmt, x);
  return x;
}
int int_of(std::string_view rec, std::string_view fmt) {
  int i = -999;
  read_fmt_text(rec, fmt, i);
  return i;
}

TEST(FormattedRead, NumericFields) {
  EXPECT_EQ(real_of("12345", "(F5.2)"), 123.45);  // implied decimal point
  EXPECT_EQ(real_of(" 1.5E3", "(F6.0)"), 1500.0);
  EXPECT_EQ(real_of("1.5+3", "(E5.0)"), 1500.0);  // exponent without letter
  // Without a point in the field, the last three digits become the fraction.
  EXPECT_EQ(real_of("  12345", "(E7.3)"), 12.345);
  EXPECT_EQ(real_of("  12345", "(1PE7.3)"), 1.2345);      // scale factor divides
  EXPECT_EQ(real_of("  1.2345E1", "(1PE10.3)"), 12.345);  // but not with an exponent
  EXPECT_EQ(real_of("        ", "(F8.0)"), 0.0);
  EXPECT_EQ(real_of("       1", "(F8.5)"), 1e-5);
  EXPECT_EQ(real_of("-.5", "(F3.1)"), -0.5);
  // The implied point is set before the exponent applies: 12 becomes 1.2, and times 10^2 gives
  // 120.
  EXPECT_EQ(real_of("12E2", "(F4.1)"), 120.0);
  EXPECT_EQ(real_of("1.23E-02", "(E8.1)"), 1.23e-2);
  EXPECT_EQ(real_of("1.5d2", "(D5.0)"), 150.0);
  EXPECT_EQ(real_of(" 1 . 5", "(F6.0)"), 1.5);  // blanks are ignored
  // BZ turns the inner blank into a zero; without it the blank would be dropped and the field
  // would read as 15.
  EXPECT_EQ(real_of("1 5", "(BZ,F3.0)"), 105.0);
  EXPECT_EQ(int_of(" 1 2 3", "(I6)"), 123);
  EXPECT_EQ(int_of("5", "(I3)"), 5);  // a short record reads as blank-padded
  EXPECT_EQ(int_of("- 5", "(I3)"), -5);
  float f = 0;
  read_fmt_text("12345678", "(F8.3)", f);
  EXPECT_EQ(f, 12345.678f);
  read_fmt_text(" 0.1", "(F4.0)", f);
  EXPECT_EQ(f, 0.1f);
  bool a = false, b = true;
  // Both flags start with the opposite of the expected value, so each must really be assigned.
  read_fmt_text(" .T  F", "(2L3)", a, b);
  EXPECT_TRUE(a);
  EXPECT_FALSE(b);
}

TEST(FormattedRead, Positioning) {
  int a = 0, b = 0;
  // T counts columns from 1, and T1 goes back over text already passed, so the second item comes
  // from the start of the record.
  read_fmt_text("12345678", "(T5,I2,T1,I2)", a, b);
  EXPECT_EQ(a, 56);
  EXPECT_EQ(b, 12);
  int c = 0;
  // I2 ends after column 4; TL4 then goes back from column 5 to column 1, and TR3 moves from
  // column 2 to column 5.
  read_fmt_text("12345678", "(2X,I2,TL4,I1,TR3,I1)", a, b, c);
  EXPECT_EQ(a, 34);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 5);
  // Blanks inside a format carry no meaning, nor do omitted parentheses.
  EXPECT_EQ(write_fmt_text("10x,3i10", 1, 2, 3), std::string(10, ' ') + "         1         2         3");
  EXPECT_EQ(write_fmt_text("( 2 X , I 3 )", 7), "    7");
}

TEST(FormattedRead, BadFieldsAreErrors) {
  int i = 0;
  double x = 0;
  // The status follows Fortran's IOSTAT: positive for a field that cannot be read, negative at the
  // end of the input.
  EXPECT_GT(read_fmt_text_stat("  x", "(I3)", i), 0);
  EXPECT_GT(read_fmt_text_stat("1.5", "(I3)", i), 0);
  EXPECT_GT(read_fmt_text_stat("1.5.", "(F4.0)", x), 0);
  EXPECT_GT(read_fmt_text_stat("12a4", "(F4.0)", x), 0);
  // Only the sum is tested, so this demands an error from at least one of the two fields without
  // telling which.
  EXPECT_GT(read_fmt_text_stat("1E+", "(F3.0)", x) + read_fmt_text_stat("E5", "(F2.0)", x), 0);
  EXPECT_LT(read_fmt_text_stat("1", "(I1/I1)", i, i), 0);  // a second record is past the end
  // Without a status to return, the same bad field stops the run by an exception.
  EXPECT_THROW(read_fmt_text("abc", "(I3)", i), Stop);
  EXPECT_THROW(read_fmt_text("abc", "(A3)", i), Stop);  // format and item disagree
}

TEST(FormattedRead, TextsCutAndPadded) {
  FixedString<3> c3;
  read_fmt_text("abc", "(A2)", c3);
  EXPECT_EQ(c3.view(), "ab ");
  // A field wider than the text keeps its rightmost characters.
  read_fmt_text("abcdefg", "(A5)", c3);
  EXPECT_EQ(c3.view(), "cde");
  FixedString<5> c5;
  read_fmt_text("abcdefgh", "(A)", c5);
  EXPECT_EQ(c5.view(), "abcde");
  read_fmt_text("ab", "(A)", c5);
  EXPECT_EQ(c5.view(), "ab   ");
  FixedString<102> line;
  read_fmt_text("  5000.0 1.0", "(a102)", line);
  EXPECT_EQ(line.trimmed(), "  5000.0 1.0");
  EXPECT_EQ(line.size(), 102u);
  FixedString<1000> wide;
  // One item uses one of the thousand A edits. Without a width, A takes the length of its item, so
  // the single text receives the entire record.
  read_fmt_text("one two", "(1000a)", wide);
  EXPECT_EQ(wide.trimmed(), "one two");
  std::string s;
  read_fmt_text("whole line  ", "(A)", s);
  EXPECT_EQ(s, "whole line  ");
  // 1X passes over the a, and the four-column field runs two columns past the end of the record,
  // which read as blanks.
  read_fmt_text("abc", "(1X,A4)", s);
  EXPECT_EQ(s, "bc  ");
  std::array<FixedString<4>, 3> w;
  // Fields are cut by column and not by word. The record has only 11 characters, so the third
  // field is filled up with one blank.
  read_fmt_text("H I He IIFe", "(3A4)", std::span<FixedString<4>>(w));
  EXPECT_EQ(w[0].view(), "H I ");
  EXPECT_EQ(w[1].view(), "He I");
  EXPECT_EQ(w[2].view(), "IFe ");
}

using FormattedFile = InTempDir;

TEST_F(FormattedFile, KuruczModelHeaderAndDepthCount) {
  std::string deck = "TEFF   5777.  GRAVITY 4.43770 LTE\n";
  for (int r = 2; r <= 22; ++r) deck += "TITLE record " + std::to_string(r) + "\n";
  deck += "READ DECK6 72 RHOX,T,P,XNE,ABROSS,ACCRAD,VTURB\n";
  deck += " 6.08162780E-04   3698.2 4.836E-01 2.157E+09\n";
  put_file("fort.8", deck);
  double teff = 0, logg = 0;
  // The 9X passes two blanks and the word GRAVITY, which stand between the two numbers in columns
  // 13 to 21.
  read_fmt(8, "(4X,F8.0,9X,F8.5)", teff, logg);
  EXPECT_EQ(teff, 5777.0);
  EXPECT_EQ(logg, 4.4377);
  int nd = 0;
  // The 21 leading slashes lead from record 2 to record 23, where 10X passes READ DECK6 and I3
  // takes the 72.
  read_fmt(8, "(/////////////////////10X,I3/)", nd);  // records 2-22 and 24 passed over
  EXPECT_EQ(nd, 72);
  int left = 0;
  EXPECT_LT(read_fmt_stat(8, "(I3)", left), 0);  // record 24 was consumed by the last "/"
}

TEST_F(FormattedFile, IonisationFractionAndMoleculeTables) {
  // The reads below work through these records in order, so a read that consumed one record too
  // many or too few would shift all that follow.
  put_file(
      "fort.71",
      "  20  -1   3     0 0.123E+00   1 0.877E+00   2 0.100E-04   3 0.250E-09\n"
      "H2        0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  1  2  3  4  5  6  7  8  9\n"
      "CO      0.12345E+02-0.12346E+02 0.20000E+00 0.30000E+01 0.40000E+012 6 10 820 1 1 0 0\n"
      "   1.234   2.345\n"
      "  -0.500  -1.000   0.000   0.500   1.000   1.500   2.000   2.500   3.000   3.500\n"
      "   4.000\n");
  int iee = 0, ion0 = 0, ion1 = 0;
  std::array<int, 4> unused{};
  std::array<double, 4> frac{};
  // The group repeats an integer and a real, so the items must alternate in the same way.
  read_fmt(71, "(3i4,2x,4(i4,1x,e9.3))", iee, ion0, ion1, unused[0], frac[0], unused[1], frac[1], unused[2],
           frac[2], unused[3], frac[3]);
  EXPECT_EQ(iee, 20);
  EXPECT_EQ(ion0, -1);
  EXPECT_EQ(ion1, 3);
  EXPECT_EQ(frac[0], 0.123);
  EXPECT_EQ(frac[1], 0.877);
  EXPECT_EQ(frac[2], 1e-5);
  EXPECT_EQ(frac[3], 2.5e-10);

  FixedString<8> name;
  std::array<double, 5> c{};
  std::array<int, 9> n{};
  read_fmt(71, "(a8,5e13.5,9i3)", name, std::span<double>(c), std::span<int>(n));
  EXPECT_EQ(name.trimmed(), "H2");
  EXPECT_EQ(c[0], 1.0);
  EXPECT_EQ(c[4], 5.0);
  EXPECT_EQ(n[0], 1);
  EXPECT_EQ(n[8], 9);

  double c0 = 0;
  std::array<double, 4> cc{};
  int nel = 0;
  std::array<int, 8> zz{};
  // Neighbouring fields touch, and only the widths separate them: 0.40000E+012 is 4.0 followed by
  // the count 2, and 820 is 8 followed by 20.
  read_fmt(71, "(A8,E11.5,4E12.5,I1,(I2,I3),3(I2,I2))", name, c0, std::span<double>(cc), nel,
           std::span<int>(zz));
  EXPECT_EQ(name.trimmed(), "CO");
  EXPECT_EQ(c0, 12.345);
  EXPECT_EQ(cc[0], -12.346);
  EXPECT_EQ(cc[3], 4.0);
  EXPECT_EQ(nel, 2);
  EXPECT_EQ(zz[0], 6);  // the (I2,I3) group
  EXPECT_EQ(zz[1], 10);
  EXPECT_EQ(zz[2], 8);  // then 3(I2,I2)
  EXPECT_EQ(zz[3], 20);

  double x = 0, y = 0;
  read_fmt(71, "(2F8.3)", x, y);
  EXPECT_EQ(x, 1.234);
  EXPECT_EQ(y, 2.345);
  // Eleven values over two records of ten: reversion reads a new record.
  std::array<double, 11> v{};
  read_fmt(71, "(10F8.3)", std::span<double>(v));
  EXPECT_EQ(v[0], -0.5);
  EXPECT_EQ(v[9], 3.5);
  EXPECT_EQ(v[10], 4.0);
}

TEST_F(FormattedFile, ProfileTableHeaders) {
  put_file("fort.67",
           "skipped\n"
           "LINE      1 LAMBDA  4471.500 DENSITY NO.  3   NE= 1.0E+14   NWL= 35\n"
           "skipped too\n"
           "a\nb\n"
           "   LINE UPPER  3 LOWER =  4\n"
           "c\n"
           " -1.00E+01  1.00E-03  2.00E-03  3.00E-03  4.00E-03\n"
           "BLOCK I=    2 J=      10\n");
  int line = 0, ndens = 0, nwl = 0;
  double lam = 0, ne = 0;
  // The first slash passes the record before the header and the last one consumes the record after
  // it, so the next read starts at the record a.
  read_fmt(67, "(/9X,I2,7X,F10.3,13X,I2,6X,E8.1,7X,I3/)", line, lam, ndens, ne, nwl);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(lam, 4471.5);
  EXPECT_EQ(ndens, 3);
  EXPECT_EQ(ne, 1e14);
  EXPECT_EQ(nwl, 35);
  int i = 0, j = 0;
  // Two slashes pass the records a and b, and the closing slash consumes c.
  read_fmt(67, "(//14X,I2,9X,I2/)", i, j);
  EXPECT_EQ(i, 3);
  EXPECT_EQ(j, 4);
  std::array<double, 5> p{};
  read_fmt(67, "(5E10.2)", std::span<double>(p));
  EXPECT_EQ(p[0], -10.0);
  EXPECT_EQ(p[4], 4e-3);
  read_fmt(67, "(12X,I1,9X,I1)", i, j);
  EXPECT_EQ(i, 2);
  EXPECT_EQ(j, 1);  // column 23 holds the "1" of "10"
  // Even a read without items needs a record, and all nine have been consumed.
  EXPECT_LT(read_fmt_stat(67, "(1X)"), 0);
}

TEST_F(FormattedFile, WavelengthSkipThenStepBack) {
  put_file("fort.19", " 500.1000 1 2 3\n 500.2000 4 5 6\n 500.3000 7 8 9\n");
  double lam = 0;
  do read_fmt(19, "(F10.4)", lam);
  while (lam < 500.15);
  // The loop knows that it has gone far enough only after it has consumed the 500.2 record.
  // Stepping back one record lets the list read take that same record from its first column.
  backspace(19);
  double l2 = 0, a = 0, b = 0, c = 0;
  read_list(19, l2, a, b, c);
  EXPECT_EQ(l2, 500.2);
  EXPECT_EQ(c, 6.0);
}

}  // namespace
}  // namespace korvane::io
