// Formatted output compared character for character with what the Fortran
// runtime prints for the same format and values.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/farray.hpp"
#include "common/io/io.hpp"

namespace korvane::io {
namespace {

struct Case {
  std::string got;
  std::string want;
};

// The comparison line is shared by the tests, so a failure names the case by its position in the
// list, counted from 0.
void check(const std::vector<Case>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
  }
}

// Multiples of 1.5 are exact in binary, so the layout tests that use them do not depend on
// rounding.
std::vector<double> steps(int n) {
  std::vector<double> v;
  for (int i = 1; i <= n; ++i) v.push_back(1.5 * i);
  return v;
}

// Text shorter than its field moves to the right and longer text keeps its leftmost characters:
// abcd prints with a leading blank under A5 and as ab under A2. That differs from input, where a
// field wider than the item keeps the rightmost ones. The 0P before F10.2 ends the effect of the
// earlier 1P; without it 123.456 would print as 1234.56.
TEST(FormattedWrite, MixedStatementsOfTheReport) {
  // Moving back does not erase what is already there. In (A,TR2,A,TL2,A) the texts ab and cd fill
  // columns 1 to 2 and 5 to 6, TL2 returns to column 5, and X replaces only the c. In I5.3 the
  // second number is the least count of digits, so 7 becomes 007; with I4.0 a zero has no digits
  // at all and leaves the field blank.
  check({
      {write_fmt_text("(I6,2F11.2,2X,A6)", 12, 3.14159, -2.5, "rout"),
       "    12       3.14      -2.50    rout"},
      // The scale factor holds to the end of the statement.
      {write_fmt_text("(1PE15.5,E15.5)", 12345.678, 0.00123), "    1.23457E+04    1.23000E-03"},
      {write_fmt_text("(I4,2X,A10,A4,1PE15.7,0PF10.2,4I5)", 7, "abc", "defgh", 1.2345678e-5, 123.456, 1, -22,
                      333, 4444),
       "   7         abcdefg  1.2345678E-05    123.46    1  -22  333 4444"},
      {write_fmt_text("(F7.0)", 5000.0), "  5000."},
      {write_fmt_text("(A5)", "abcd"), " abcd"},
      {write_fmt_text("(A2)", "abcd"), "ab"},
      {write_fmt_text("(1H0,I3)", 5), "0  5"},
      {write_fmt_text("(a,f6.0,a)", "Warning: requested temperature is below", 1000.0, " K"),
       "Warning: requested temperature is below 1000. K"},
      {write_fmt_text("(f10.3,1pe10.3)", 5000.123, 1.2345e-3), "  5000.123 1.234E-03"},
      {write_fmt_text("(f10.3,1pe10.3)", 0.5, -7.89e5), "     0.500-7.890E+05"},
      {write_fmt_text("(f12.3,1pe15.5)", 1234.5678, 6.02214e23), "    1234.568    6.02214E+23"},
      {write_fmt_text("(f12.3,1pe15.5)", -0.0005, -1.e-5), "      -0.001   -1.00000E-05"},
      {write_fmt_text("(F13.3,2X,A4,4X,F7.2,F12.3,1PE11.2,0PF8.1,1X,A4, i4,1PE10.2)", 6562.797, "H I ", 0.5,
                      -1234.5, 4.4e-4, 12.3, "abcd", 3, 2.5e-7),
       "     6562.797  H I        0.50   -1234.500   4.40E-04    12.3 abcd   3  2.50E-07"},
      {write_fmt_text("(/' **** rhonen it,id,t,r,N,Ne,wmm,ner',2i4,f7.0,1p5e11.4)", 3, 4, 6543.2, 1e-8, 2e14,
                      3e13, 1.3, 0.5),
       "\n **** rhonen it,id,t,r,N,Ne,wmm,ner   3   4  6543. 1.0000E-08 2.0000E+14 3.0000E+13 1.3000E+00 "
       "5.0000E-01"},
      {write_fmt_text("(i2)", 20), "20"},
      {write_fmt_text("(i2)", 5), " 5"},
      {write_fmt_text("(D12.4)", 123.456), "  0.1235D+03"},
      {write_fmt_text("(L3)", true), "  T"},
      {write_fmt_text("(2L2)", true, false), " T F"},
      {write_fmt_text("(I5.3)", 7), "  007"},
      {write_fmt_text("(I5.3)", -7), " -007"},
      {write_fmt_text("(I4.0)", 0), "    "},
      {write_fmt_text("(T5,A,T2,A)", "x", "y"), " y  x"},
      {write_fmt_text("(A,TR2,A,TL2,A)", "ab", "cd", "X"), "ab  Xd"},
  });
}

// In E editing the scale factor moves the point and corrects the exponent, so the value stays the
// same: 1.5 is 0.150E+01 under 0P and 15.000E-01 under 2P. F editing has no exponent to correct,
// so 1P prints ten times the value and -1P a tenth of it.
TEST(FormattedWrite, ScaleFactors) {
  // A negative scale factor costs digits: under -1PE12.4 one of the four decimals is the zero
  // behind the point, which leaves 0.0150 with three significant digits.
  check({
      {write_fmt_text("(1PE12.4)", -123.456), " -1.2346E+02"},
      {write_fmt_text("(1PE10.3,0PE10.3)", 1.5, 1.5), " 1.500E+00 0.150E+01"},
      {write_fmt_text("(-1PE12.4)", 1.5), "  0.0150E+02"},
      {write_fmt_text("(2PE12.4)", 1.5), "  15.000E-01"},
      {write_fmt_text("(1PF8.3)", 1.5), "  15.000"},
      {write_fmt_text("(-1PF8.3)", 1.5), "   0.150"},
      {write_fmt_text("(1PF8.3,F8.3)", 1.5, 2.5), "  15.000  25.000"},
      // The scale factor survives reversion.
      {write_fmt_text("(1PE10.3,(F8.3))", 1.5, 2.5, 3.5), " 1.500E+00  25.000\n  35.000"},
  });
}

// A value that does not fit fills its field with asterisks, so the width is kept and later columns
// stay in place. The sign counts towards the width: -100 needs four columns and -12.3 needs five.
TEST(FormattedWrite, OverflowPrintsAsterisks) {
  // The zero before the point is given up before the field overflows, so 1.0 still fits E8.3 as
  // .100E+01. For -0.5 under F4.3 this does not help, as -.500 takes five columns, and F1.0 has no
  // room for both a digit and the point.
  check({
      {write_fmt_text("(I3)", 12345), "***"},
      {write_fmt_text("(I3)", -100), "***"},
      {write_fmt_text("(F5.2)", 123.456), "*****"},
      {write_fmt_text("(E8.3)", 1.0), ".100E+01"},
      {write_fmt_text("(F4.1)", -12.3), "****"},
      {write_fmt_text("(1PE8.2)", -1.5), "********"},
      {write_fmt_text("(F3.1)", 0.5), "0.5"},
      {write_fmt_text("(I1)", 0), "0"},
      {write_fmt_text("(F10.2)", 1e15), "**********"},
      {write_fmt_text("(F25.2)", 1e20), " 100000000000000000000.00"},
      {write_fmt_text("(F8.3)", 1234.5678), "1234.568"},
      {write_fmt_text("(F8.3)", 12345.5678), "********"},
      {write_fmt_text("(F4.3)", -0.5), "****"},
      {write_fmt_text("(F1.0)", 0.4), "*"},
  });
}

// The exponent normally takes four columns: the letter, the sign and two digits. A third digit
// takes the place of the letter, so the width does not change. The printed exponent decides, not
// the power of ten of the value: 1e99 is written as 0.1 times 10^100 and loses the letter, while
// 1e-100 becomes 0.10000E-99 and keeps it.
TEST(FormattedWrite, ExponentsBeyondNinetyNineDropTheLetter) {
  // Under 1P the mantissa starts at one, so 1e100 prints +100 and not +101. An explicit exponent
  // width, as in E12.4E3, reserves the digits beforehand and the letter stays.
  check({
      {write_fmt_text("(E12.5)", 1e100), " 0.10000+101"},
      {write_fmt_text("(E12.5)", 1e99), " 0.10000+100"},
      {write_fmt_text("(E12.5)", 1e-99), " 0.10000E-98"},
      {write_fmt_text("(E12.5)", 1e-100), " 0.10000E-99"},
      {write_fmt_text("(E12.5)", 1e-101), " 0.10000-100"},
      {write_fmt_text("(1PE12.4)", 1e100), "  1.0000+100"},
      {write_fmt_text("(1PE12.4)", 1.5e-100), "  1.5000-100"},
      {write_fmt_text("(E12.5)", 1.234e250), " 0.12340+251"},
      {write_fmt_text("(E10.3)", 1e100), " 0.100+101"},
      {write_fmt_text("(E12.4E3)", 1.5e5), " 0.1500E+006"},
      {write_fmt_text("(1PE12.3E1)", 1.5e5), "    1.500E+5"},
  });
}

// The minus sign survives when a value rounds to zero: -0.001 under F6.2 prints the same -0.00 as
// negative zero itself. A formatter that dropped the sign would differ from the expected text in
// one character.
TEST(FormattedWrite, ZerosAndNegativeZero) {
  // The pairs of widths stand on both sides of a limit. The text .100E+01 takes eight columns, a
  // minus sign one more, and the leading zero appears only if a column is still left: -1.0 is
  // -.100E+01 in E9.3 and -0.100E+01 in E10.3. Under 1P the digit before the point is significant
  // and cannot be dropped, so 1.5 needs all eight columns of E8.2.
  check({
      {write_fmt_text("(F6.2)", -0.0), " -0.00"},
      {write_fmt_text("(E12.4)", -0.0), " -0.0000E+00"},
      {write_fmt_text("(F6.2)", -0.001), " -0.00"},
      {write_fmt_text("(1PE12.4)", -0.0), " -0.0000E+00"},
      {write_fmt_text("(F6.2)", 0.0), "  0.00"},
      {write_fmt_text("(E12.4)", 0.0), "  0.0000E+00"},
      {write_fmt_text("(1PE12.4)", 0.0), "  0.0000E+00"},
      {write_fmt_text("(F4.0)", -0.3), " -0."},
      {write_fmt_text("(F7.2)", -0.0049), "  -0.00"},
      // The zero before the point is printed when the field has room.
      {write_fmt_text("(F10.3)", 0.5), "     0.500"},
      {write_fmt_text("(F4.3)", 0.5), ".500"},
      {write_fmt_text("(F5.3)", -0.5), "-.500"},
      {write_fmt_text("(F5.3)", 0.5), "0.500"},
      {write_fmt_text("(F3.0)", 0.4), " 0."},
      {write_fmt_text("(F2.0)", 0.4), "0."},
      {write_fmt_text("(E12.5)", 12.345), " 0.12345E+02"},
      {write_fmt_text("(E11.5)", 12.345), "0.12345E+02"},
      {write_fmt_text("(E11.5)", -12.345), "-.12345E+02"},
      {write_fmt_text("(E9.3)", 1.0), "0.100E+01"},
      {write_fmt_text("(E8.3)", 1.0), ".100E+01"},
      {write_fmt_text("(E9.3)", -1.0), "-.100E+01"},
      {write_fmt_text("(E10.3)", -1.0), "-0.100E+01"},
      {write_fmt_text("(1PE9.2)", 1.5), " 1.50E+00"},
      {write_fmt_text("(1PE8.2)", 1.5), "1.50E+00"},
      {write_fmt_text("(E10.3)", 1e-5), " 0.100E-04"},
  });
}

TEST(FormattedWrite, RoundingAtTheLastDigit) {
  // Exact ties (0.125, 0.375, 2.5) go to the even digit; 2.675 and 0.35 are
  // stored below their decimal value.
  check({
      {write_fmt_text("(F6.2)", 0.125), "  0.12"},
      {write_fmt_text("(F6.2)", 0.375), "  0.38"},
      {write_fmt_text("(F6.2)", 2.675), "  2.67"},
      {write_fmt_text("(F6.1)", 0.25), "   0.2"},
      {write_fmt_text("(F6.1)", 0.35), "   0.3"},
      {write_fmt_text("(F5.1)", 9.96), " 10.0"},
      {write_fmt_text("(E10.3)", 9.9996), " 0.100E+02"},
      {write_fmt_text("(E10.3)", 0.12345), " 0.123E+00"},
      {write_fmt_text("(1PE10.3)", 1.2345), " 1.234E+00"},
      {write_fmt_text("(F7.3)", 1.0005), "  1.000"},
      {write_fmt_text("(F4.0)", 2.5), "  2."},
      {write_fmt_text("(F4.0)", 3.5), "  4."},
      {write_fmt_text("(E10.2)", 0.125), "  0.12E+00"},
      {write_fmt_text("(F6.2)", -0.125), " -0.12"},
      {write_fmt_text("(1PE10.2)", 1.125), "  1.12E+00"},
  });
}

// The float nearest to 0.1 is slightly larger than 0.1. Six or eight decimals hide this, but nine
// show 0.100000001, so that case proves that the stored value is printed and not a shorter decimal
// form of it.
TEST(FormattedWrite, SinglePrecisionItemsPrintTheirOwnValue) {
  check({
      {write_fmt_text("(F12.6)", 0.1f), "    0.100000"},
      {write_fmt_text("(E15.8)", 0.1f), " 0.10000000E+00"},
      {write_fmt_text("(F12.9)", 0.1f), " 0.100000001"},
      {write_fmt_text("(1PE15.7)", 1.0e10f), "  1.0000000E+10"},
      {write_fmt_text("(F10.2)", 3.14159f), "      3.14"},
  });
}

// The full word Infinity needs eight columns, and nine with a minus sign. Narrower fields get Inf,
// and a field of two columns cannot hold even the three letters of NaN, so it is filled with
// asterisks.
TEST(FormattedWrite, InfinityAndNaN) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The number of decimals has no effect on these values; they are set to the right like any other
  // field.
  check({
      {write_fmt_text("(F8.2)", inf), "Infinity"},
      {write_fmt_text("(F5.2)", inf), "  Inf"},
      {write_fmt_text("(F3.1)", inf), "Inf"},
      {write_fmt_text("(F9.2)", -inf), "-Infinity"},
      {write_fmt_text("(E10.3)", nan), "       NaN"},
      {write_fmt_text("(F2.1)", nan), "**"},
  });
}

// G editing chooses its form by the size of the value. With five digits, values from 0.1 up to
// 10^5 print without an exponent, and four blanks stand in its place: 123.456 gives 123.46 in
// eight columns and then the blanks. Values outside that range print as under E12.5.
TEST(FormattedWrite, GeneralEditing) {
  // The choice is made on the rounded value: 99999.9 is below 10^5 but rounds to 100000 at five
  // digits, so it takes the exponent form. Zero takes the form without exponent, with four
  // decimals.
  check({
      {write_fmt_text("(G12.5)", 123.456), "  123.46    "},
      {write_fmt_text("(G12.5)", 0.01), " 0.10000E-01"},
      {write_fmt_text("(G12.5)", 1.0e6), " 0.10000E+07"},
      {write_fmt_text("(G12.5)", 0.0), "  0.0000    "},
      {write_fmt_text("(G12.5)", 99999.9), " 0.10000E+06"},
  });
}

// Each slash ends a record, which appears as a line break in the text. When the format is used up
// and items remain, a new record starts at the last group of the format, or at its beginning if it
// has no group, as the eight values under 1P6E13.6 show.
TEST(FormattedWrite, RecordsGroupsAndReversion) {
  const std::vector<double> v = steps(12);
  // The span only refers to the vector, and its first elements serve as item lists of different
  // lengths.
  const std::span<const double> s(v);
  // Whatever stands before the group is printed once. Under (1H ,A4,(1P8E9.2)) eight of the ten
  // values fill the first record, and the last two start a new one inside the group, without the
  // blank and the text in front.
  check({
      // The trailing 5X of the first record writes nothing.
      {write_fmt_text("(1H ,5X,//(10F7.2))", s),
       " \n\n   1.50   3.00   4.50   6.00   7.50   9.00  10.50  12.00  13.50  15.00\n  16.50  18.00"},
      {write_fmt_text("(1P6E13.6)", s.first(8)),
       " 1.500000E+00 3.000000E+00 4.500000E+00 6.000000E+00 7.500000E+00 9.000000E+00\n"
       " 1.050000E+01 1.200000E+01"},
      {write_fmt_text("((1p6e14.6))", s.first(8)),
       "  1.500000E+00  3.000000E+00  4.500000E+00  6.000000E+00  7.500000E+00  9.000000E+00\n"
       "  1.050000E+01  1.200000E+01"},
      {write_fmt_text("(1H ,A4,(1P8E9.2))", "ab", s.first(10)),
       "   ab 1.50E+00 3.00E+00 4.50E+00 6.00E+00 7.50E+00 9.00E+00 1.05E+01 1.20E+01\n 1.35E+01 1.50E+01"},
      {write_fmt_text("(2X,I4,F10.2,5F12.2/4X,5F12.2)", 3, s.first(10)),
       "     3      1.50        3.00        4.50        6.00        7.50        9.00\n"
       "           10.50       12.00       13.50       15.00"},
      {write_fmt_text("(/' radiation temperatures'/)"), "\n radiation temperatures\n"},
      {write_fmt_text("(3('   LAMBDA  LOG HLAM    REL')/)"),
       "   LAMBDA  LOG HLAM    REL   LAMBDA  LOG HLAM    REL   LAMBDA  LOG HLAM    REL\n"},
      {write_fmt_text("(1H1, ' NOT CONVERGE IN RUSSEL '/// 'TEM=',F9.2,5X,'PG=',        "
                      "E12.5,5X,'X1=',E12.5,5X,'X2=',E12.5,5X,'PH=',E12.5/////)",
                      4500.25, 1.5e3, 2.5e-3, 3.5e-4, 4.5e5),
       "1 NOT CONVERGE IN RUSSEL \n\n\nTEM=  4500.25     PG= 0.15000E+04     X1= 0.25000E-02     X2= "
       "0.35000E-03  "
       "   PH= 0.45000E+06\n\n\n\n\n"},
      {write_fmt_text("('0 **** MORE LINES THAN MLIN0, LINE LIST TRUNCATED '/      '       AT LAMBDA',F15.4,"
                      "'  NM'/)",
                      500.1234),
       "0 **** MORE LINES THAN MLIN0, LINE LIST TRUNCATED \n       AT LAMBDA       500.1234  NM\n"},
  });
}

// The format of the input parameters has no group, so eleven values for its six edits print the
// whole heading twice, and the second pass ends after I.E., where the next edit finds no value. In
// the format that begins with A8, reversion goes to 3(I2,I2) and not to the earlier (I2,I3): 123
// prints in full in the first record but as two asterisks in the second.
TEST(FormattedWrite, LongReportFormatsWithGroupsAndJoinedPieces) {
  // Formats of the report as they stand, joined pieces and all, with values
  // that also overflow fields and revert into repeated groups.
  check({
      {write_fmt_text("(//' SPECIFIC INTENSITIES COMPUTED FOR',I3, ' ANGLES  mu=cos(theta) ='/ ' "
                      "---------------------------------', '------------------------'// (10F7.2))",
                      7, 1234.56789, -0.0123456789, 5.5e-07, 3141590000000.0, 0.5, -987.654321, 2e-105, 73.25,
                      1234.56789, -0.0123456789, 5.5e-07, 3141590000000.0, 0.5, -987.654321, 2e-105),
       "\n\n SPECIFIC INTENSITIES COMPUTED FOR  7 ANGLES  mu=cos(theta) =\n "
       "---------------------------------------------------------\n\n1234.57  -0.01   0.00*******   "
       "0.50-987.65   0.00  73.251234.57  -0.01\n   0.00*******   0.50-987.65   0.00"},
      {write_fmt_text("(//'----------------------------------------------'/ ' BASIC INPUT PARAMETERS FOR "
                      "SYNTHETIC SPECTRA'/ ' ---------------------------------------------'/ ' INITIAL "
                      "LAMBDA',28X,1H=,F10.3,' ANGSTROMS'/ ' FINAL   LAMBDA',28X,1H=,F10.3,' ANGSTROMS'/ ' "
                      "CUTOFF PARAMETER',26X,1H=,F10.3,' ANGSTROMS'/ ' MINIMUM VALUE OF (LINE "
                      "OPAC.)/(CONT.OPAC) =',1PE10.1/ ' MAXIMUM FREQUENCY SPACING',17X,1H=,1PE10.3,'  I.E.', "
                      "0PF6.3,'  ANGSTROMS'/ ' ---------------------------------------------'/)",
                      1234.56789, -0.0123456789, 5.5e-07, 3141590000000.0, 0.5, -987.654321, 2e-105, 73.25,
                      1234.56789, -0.0123456789, 5.5e-07),
       "\n\n----------------------------------------------\n BASIC INPUT PARAMETERS FOR SYNTHETIC SPECTRA\n "
       "---------------------------------------------\n INITIAL LAMBDA                            =  "
       "1234.568 ANGSTROMS\n FINAL   LAMBDA                            =    -0.012 ANGSTROMS\n CUTOFF "
       "PARAMETER                          =     0.000 ANGSTROMS\n MINIMUM VALUE OF (LINE OPAC.)/(CONT.OPAC) "
       "=   3.1E+12\n MAXIMUM FREQUENCY SPACING                 = 5.000E-01  I.E.******  ANGSTROMS\n "
       "---------------------------------------------\n\n\n\n----------------------------------------------"
       "\n BASIC INPUT PARAMETERS FOR SYNTHETIC SPECTRA\n ---------------------------------------------\n "
       "INITIAL LAMBDA                            =     0.000 ANGSTROMS\n FINAL   LAMBDA                     "
       "       =    73.250 ANGSTROMS\n CUTOFF PARAMETER                          =  1234.568 ANGSTROMS\n "
       "MINIMUM VALUE OF (LINE OPAC.)/(CONT.OPAC) =  -1.2E-02\n MAXIMUM FREQUENCY SPACING                 = "
       "5.500E-07  I.E."},
      {write_fmt_text("(' INPUT KURUCZ MODEL FOR TEFF=',F7.0,'   LOG G =',          F7.2//1H "
                      ",7X,'MASS',9X,'T',9X,'NE',9X,'DENS'/          "
                      "'-----------------------------------------------'/)",
                      1234.56789, -0.0123456789, 5.5e-07, 3141590000000.0),
       " INPUT KURUCZ MODEL FOR TEFF=  1235.   LOG G =  -0.01\n\n        MASS         T         NE         "
       "DENS\n-----------------------------------------------\n\n INPUT KURUCZ MODEL FOR TEFF=     0.   LOG "
       "G =*******\n\n        MASS         T         NE         "
       "DENS\n-----------------------------------------------\n"},
      {write_fmt_text(
           "('    T      rho     w_mol    Ne/Ntot  N(Htot)    '          'n(H)   n(H2)',6x,                  "
           "                              'a(He)   a(C)    a(N)    a(O)   molfr(C) molfr(N) molfr(O)'/)"),
       "    T      rho     w_mol    Ne/Ntot  N(Htot)    n(H)   n(H2)      a(He)   a(C)    a(N)    a(O)   "
       "molfr(C) molfr(N) molfr(O)\n"},
      {write_fmt_text("(A8,E11.5,4E12.5,I1,(I2,I3),3(I2,I2))", "ABCDEFGH", 1234.56789, -0.0123456789, 5.5e-07,
                      3141590000000.0, 0.5, 7, -42, 123, 5, 1, 99999, 0, -3, 7, -42, 123, 5, 1, 99999),
       "ABCDEFGH0.12346E+04-0.12346E-01 0.55000E-06 0.31416E+13 0.50000E+007**123 5 1** 0-3 7\n**** 5 1**"},
      {write_fmt_text("(3(2X,F9.3,F8.4,F7.3))", 1234.56789, -0.0123456789, 5.5e-07, 3141590000000.0, 0.5,
                      -987.654321, 2e-105, 73.25, 1234.56789, -0.0123456789, 5.5e-07, 3141590000000.0, 0.5,
                      -987.654321),
       "   1234.568 -0.0123  0.000  *********  0.5000*******      0.000 73.2500*******\n     -0.012  "
       "0.0000*******      0.500********"},
      {write_fmt_text("(1H ,F15.5,1PE15.5/(1P5E15.5))", 1234.56789, -0.0123456789, 5.5e-07, 3141590000000.0,
                      0.5, -987.654321, 2e-105, 73.25, 1234.56789, -0.0123456789, 5.5e-07, 3141590000000.0),
       "      1234.56789   -1.23457E-02\n    5.50000E-07    3.14159E+12    5.00000E-01   -9.87654E+02    "
       "2.00000-105\n    7.32500E+01    1.23457E+03   -1.23457E-02    5.50000E-07    3.14159E+12"},
  });
}

// Literal text is printed up to the first edit that needs a missing item, and nothing after it:
// with only the 5 given, the line ends after T = and the closing slash has no effect.
TEST(FormattedWrite, OutputStopsAtTheFirstDataEditWithoutItem) {
  // After the last item, text still prints as long as no data edit comes first, as behind the i10.
  check({
      {write_fmt_text("(' ID =',i4,'  T = ',f10.1,',   DENS = ',1pe10.3/)", 5), " ID =   5  T = "},
      {write_fmt_text("(i10,'  lines included in the binary file fort.12')", 42),
       "        42  lines included in the binary file fort.12"},
      {write_fmt_text("(' a',I3,' b',I3,' c')", 1), " a  1 b"},
      // Skips without a later field write nothing; an empty text still
      // places the position reached.
      {write_fmt_text("(1X)"), ""},
      {write_fmt_text("(1x,a)", ""), " "},
      {write_fmt_text("(A,5X)", "ab"), "ab"},
      {write_fmt_text("(A,5X,A)", "ab", "cd"), "ab     cd"},
      {write_fmt_text("(5X)"), ""},
      {write_fmt_text("(' x',5X)"), " x"},
  });
}

TEST(FormattedWrite, TextItemsOfEveryKind) {
  // The text is stored with a blank as its fourth character. An A without width prints all four,
  // and A6 puts two more blanks in front.
  FixedString<4> a("H I");
  std::array<FixedString<3>, 2> b{FixedString<3>("ab"), FixedString<3>("xyz")};
  std::string s = "long text";
  const char c = 'Q';
  // A span supplies one item per element. The element ab is three characters long with its
  // padding, so A4 adds one blank on the left and the padding stays on the right.
  check({
      {write_fmt_text("(A,'|',A6,'|')", a, a), "H I |  H I |"},
      {write_fmt_text("(2A4)", std::span<const FixedString<3>>(b)), " ab  xyz"},
      {write_fmt_text("(A4,1X,A)", s, s), "long long text"},
      {write_fmt_text("(A,A)", c, std::string_view("view")), "Qview"},
  });
}

// Items are not converted to suit the edit: a real under I, or an integer under F or A, stops the
// run, as does a format that cannot be parsed.
TEST(FormattedWrite, FormatMistakesStopTheRun) {
  EXPECT_THROW(write_fmt_text("(I5)", 1.5), Stop);
  EXPECT_THROW(write_fmt_text("(F5.1)", 1), Stop);
  EXPECT_THROW(write_fmt_text("(A)", 1), Stop);
  EXPECT_THROW(write_fmt_text("(I5", 1), Stop);
  EXPECT_THROW(write_fmt_text("(Q5)", 1), Stop);
  // Repeating such a format would never use up the item, so it has to end in an error.
  EXPECT_THROW(write_fmt_text("('x')", 1), Stop);          // items but no data edit
  // The 1 goes to I3; the 2 sends control back to the group, which could repeat without end and
  // never print it.
  EXPECT_THROW(write_fmt_text("(I3,('x'))", 1, 2), Stop);  // reversion to a group without one
}

}  // namespace
}  // namespace korvane::io
