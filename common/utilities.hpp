// Small routines used across the program: stop with a message, count the
// words of a record, Lagrange interpolation of a table, and the CPU-time log.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace korvane {

// Prints TEXT on standard output with "(1x,a)" and ends the run with exit
// status 1.  The Stop it throws carries no message, so nothing is printed twice.
[[noreturn]] void quit(std::string_view text);

// Number of words in a record of 1000 characters, a word being a maximal run
// of characters other than the blank.  A shorter text counts as padded with
// blanks; characters past position 1000 are not looked at.
void count_words(std::string_view cadena, int& now);

// X with six significant digits ("%.6g"), for the values that stop messages
// name.
std::string message_number(double x);

// Lagrange interpolation of the table X(1..NX), Y(1..NX) (X increasing) onto
// the abscissae XX(1..NXX), results in YY(1..NXX), with polynomials through
// NPOL table points; ILOGX / ILOGY not 0 interpolate in log10 of the abscissae
// / ordinates.  The spans hold elements 1, 2, ... of the Fortran-style arrays.
// X, XX and Y are taken to logarithms in place and restored afterwards, so
// they can change in their last bits.  NX <= 0 or NPOL <= 0 copies X into XX
// and Y into YY instead, max(NX, NXX) values.
void interp(std::span<double> x, std::span<double> y, std::span<double> xx, std::span<double> yy, int nx,
            int nxx, int npol, int ilogx, int ilogy);

// Appends one line "(I6,2F11.2,2X,A6)" to the timing log "fort.69": IP, the
// process CPU time so far (user plus system), the CPU time since the previous
// call, and the label " TABLE" (IACT 1) or " FINAL" (IACT 2; any other value
// keeps the previous label).  The difference is also left in TMDELT.
void timing(int iact, int ip);

}  // namespace korvane
