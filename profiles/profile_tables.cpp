/*
 * Guards and reads the blocks of tabulated profiles, then locates points in their grids. A reader
 * takes a header with read_header and passes it to check_header before its counts size any array
 * access; a count or line that does not fit ends the run through reject. The grid functions keep
 * no state and return positions counted from 1, although the spans are indexed from 0.
 */
#include "profiles/profile_tables.hpp"

#include <algorithm>
#include <string>

#include "common/io/io.hpp"
#include "common/utilities.hpp"
#include "profiles/records.hpp"

namespace korvane::profile_tables {

namespace {

[[noreturn]] void reject(std::string_view who, int unit, const std::string& what) {
  quit(std::string(who) + ": " + io::file_name(unit) + ": " + what);
}

}  // namespace

void check_count(std::string_view who, int unit, int L, int count, const char* what, int lo, int hi) {
  const std::string head = "table line " + std::to_string(L) + " has " + std::to_string(count) + " " + what;
  if (count > hi) reject(who, unit, head + ", more than the limit " + std::to_string(hi));
  if (count < lo) reject(who, unit, head + ", at least " + std::to_string(lo) + " are needed");
}

void check_line(std::string_view who, int unit, int L, int i, int j) {
  if (L > MHYLN) reject(who, unit, "more table lines than the limit " + std::to_string(MHYLN));
  // The message below spells these limits out as text, so it has to change together with MHYLOW
  // and MHYUPP.
  if (i < 1 || i > MHYLOW || j <= i || j > MHYUPP) {
    reject(who, unit,
           "table line " + std::to_string(L) + " is " + std::to_string(i) + " -> " + std::to_string(j) +
               ", outside the lines 1..4 -> 2..22");
  }
}

int read_count(int unit) {
  int n = 0;
  io::read_list(unit, n);
  return n;
}

LineHeader read_header(int unit) {
  LineHeader h;
  // The arguments stand in the order of the values in the record: densities come before
  // temperatures, in the steps and in the counts.
  io::read_list(unit, h.I, h.J, h.ALMIN, h.ANEMIN, h.TMIN, h.DLA, h.DLE, h.DLT, h.NWL, h.NE, h.NT);
  return h;
}

void check_header(std::string_view who, int unit, int L, const LineHeader& h) {
  check_line(who, unit, L, h.I, h.J);
  check_count(who, unit, L, h.NWL, "offsets", 2, MHYWL);
  check_count(who, unit, L, h.NT, "temperatures", 2, MHYT);
  check_count(who, unit, L, h.NE, "densities", 2, MHYNE);
}

void skip_record(int unit) { io::read_fmt(unit, "(1X)"); }

void read_profile(int unit, std::span<double> values) {
  double unused = 0;
  io::read_list(unit, unused, values);
}

int window(std::span<const double> grid, double x, int n) {
  const int count = static_cast<int>(grid.size());
  int ip = count - 1;
  for (int e = 1; e <= count - 1; ++e) {
    if (x <= grid[static_cast<std::size_t>(e)]) {
      ip = e;
      break;
    }
  }
  // With 5 grid points, n = 4 and x in interval 3, m = 3 - 2 + 1 = 2, the window 2..5.
  int m = ip - n / 2 + 1;
  if (m < 1) m = 1;
  // This limit is applied last, so the grid must hold at least n points or m falls below 1.
  if (m > count - n + 1) m = count - n + 1;
  return m;
}

int interval(std::span<const double> grid, double x) {
  // The search skips the first point, so an x below the grid gives interval 1; the 0-based index
  // of the upper point equals the 1-based number of the lower one.
  const auto at = std::lower_bound(grid.begin() + 1, grid.end(), x);
  return std::min(static_cast<int>(at - grid.begin()), static_cast<int>(grid.size()) - 1);
}

double line(double x1, double y1, double x2, double y2, double x) {
  // The abscissae must differ, since their difference is the divisor.
  return y1 + (y2 - y1) * (x - x1) / (x2 - x1);
}

}  // namespace korvane::profile_tables
