// Writers of small hydrogen profile tables in the two layouts the readers
// take, with profile values given by a function of the grid point.
#pragma once

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace korvane::test_tables {

// log10 profile at offset k, temperature t and density e (1-based).
using Values = std::function<double(int k, int t, int e)>;

// One line of the block layout: equidistant grids in log10.
struct BlockLine {
  int i, j;
  double almin, anemin, tmin, dla, dle, dlt;
  int nwl, ne, nt;
  Values value;
  double log_offset(int k) const { return almin + (k - 1) * dla; }
  double log_ne(int e) const { return anemin + (e - 1) * dle; }
  double log_t(int t) const { return tmin + (t - 1) * dlt; }
};

inline std::string number(double x) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", x);
  return b;
}

// NTAB; per block NLLY and the headers; per line a skipped record and the
// NE x NT profile records (density outer), each led by a value not used.
inline std::string block_file(const std::vector<std::vector<BlockLine>>& blocks) {
  std::ostringstream s;
  s << blocks.size() << "\n";
  for (const auto& block : blocks) {
    s << " " << block.size() << "\n";
    for (const auto& l : block) {
      s << l.i << " " << l.j << " " << number(l.almin) << " " << number(l.anemin) << " " << number(l.tmin)
        << " " << number(l.dla) << " " << number(l.dle) << " " << number(l.dlt) << " " << l.nwl << " " << l.ne
        << " " << l.nt << "\n";
    }
    for (const auto& l : block) {
      s << " profiles of line " << l.i << " " << l.j << "\n";
      for (int e = 1; e <= l.ne; ++e) {
        for (int t = 1; t <= l.nt; ++t) {
          s << " -7.5";
          for (int k = 1; k <= l.nwl; ++k) s << " " << number(l.value(k, t, e));
          s << "\n";
        }
      }
    }
  }
  return s.str();
}

// One line of the single-file layout: explicit grids.
struct GridLine {
  int i, j;
  std::vector<double> offsets, log_t, log_ne;
  Values value;
};

// 12 skipped records, then per line: i in column 13 and the first digit of
// j in column 23, the three grid records (a text, the count, the values), a
// skipped record and the NE x NT groups of a skipped record and the values.
inline std::string grid_file(const std::vector<GridLine>& lines) {
  std::ostringstream s;
  for (int r = 1; r <= 12; ++r) s << "comment record " << r << "\n";
  const auto grid = [&s](char name, const std::vector<double>& v) {
    s << " " << name << " " << v.size();
    for (double x : v) s << " " << number(x);
    s << "\n";
  };
  for (const auto& l : lines) {
    const std::string j = std::to_string(l.j);
    s << "LINE        " << l.i << " UPPER   " << j[0] << "\n";
    grid('w', l.offsets);
    grid('t', l.log_t);
    grid('n', l.log_ne);
    s << " profiles follow\n";
    for (std::size_t e = 1; e <= l.log_ne.size(); ++e) {
      for (std::size_t t = 1; t <= l.log_t.size(); ++t) {
        s << " T " << t << " NE " << e << "\n";
        for (std::size_t k = 1; k <= l.offsets.size(); ++k) {
          s << " " << number(l.value(static_cast<int>(k), static_cast<int>(t), static_cast<int>(e)));
        }
        s << "\n";
      }
    }
  }
  return s.str();
}

}  // namespace korvane::test_tables
