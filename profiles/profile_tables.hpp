// Pieces shared by the readers of the tabulated hydrogen profiles: the block
// layout of the Stark and blue/red tables, the checks of their counts against
// the arrays, and the bracketing and straight-line interpolation on a grid.
#pragma once

#include <span>
#include <string_view>

namespace korvane::profile_tables {

// One line header of the block layout: the line i -> j and its equidistant
// grids, log10 of the offset, the electron density and the temperature.
struct LineHeader {
  int I = 0;
  int J = 0;
  double ALMIN = 0, ANEMIN = 0, TMIN = 0, DLA = 0, DLE = 0, DLT = 0;
  int NWL = 0;
  int NE = 0;
  int NT = 0;
};

// Stop with a message naming the routine, the file of UNIT, table line L and
// the limit when the line does not fit the arrays: beyond the 78th line or
// outside the lines i = 1..4 -> j = i+1..22 (check_line), or a count of WHAT
// outside LO..HI, LO being the points the interpolation needs (check_count).
void check_line(std::string_view who, int unit, int L, int i, int j);
void check_count(std::string_view who, int unit, int L, int count, const char* what, int lo, int hi);

// Reads a list-directed count (the number of blocks or of lines in a block).
int read_count(int unit);

// Reads the header of a line.
LineHeader read_header(int unit);

// check_line and check_count on the header of table line L (2 points per grid at least).
void check_header(std::string_view who, int unit, int L, const LineHeader& h);

// Skips one record.
void skip_record(int unit);

// Reads one profile record: a value that is not used, then values.size() values.
void read_profile(int unit, std::span<double> values);

// Start m of the window m..m+n-1 of grid(1..count) for x: the first interval
// e with x <= grid(e+1) (the last one when there is none), moved so that the
// window stays inside the grid.  grid holds elements 1..count.
int window(std::span<const double> grid, double x, int n);

// First interval k of 1..count-1 whose upper point reaches x, grid(k+1) >= x
// (count - 1 when there is none), by bisection in the increasing grid(1..count).
int interval(std::span<const double> grid, double x);

// The straight line through (x1, y1) and (x2, y2) at x (extrapolating).
double line(double x1, double y1, double x2, double y2, double x);

}  // namespace korvane::profile_tables
