// Writers of small He I and He II profile tables in the layouts their readers
// take, and of the H-He Lyman-alpha table.
#pragma once

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace korvane::test_tables {

// A number as list-directed input, in full precision.
inline std::string full(double x) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", x);
  return b;
}

// A number in a field of W columns read with an E or F edit: the most digits
// that fit, always with a decimal point (a field without one would be scaled).
inline std::string field(double x, int w) {
  for (int digits = 17; digits >= 1; --digits) {
    char b[48];
    std::snprintf(b, sizeof b, "%#*.*g", w, digits, x);
    if (static_cast<int>(std::string(b).size()) <= w) return b;
  }
  return std::string(static_cast<std::size_t>(w), '*');
}

// One density of a He I line: electron density, offsets (Angstrom) and the
// profile value of point i (1-based) at temperature k = 1..4.
struct He1Block {
  double ne;
  std::vector<double> dlam;
  std::function<double(int i, int k)> value;
  int nwl = -1;  // written count; -1: the number of offsets
};

// The 7 blocks of 4471 (IHE 1; data "(5E10.2)") and 8 of each other line
// (IHE 2..4; list-directed), block(IHE, density) giving each.
inline std::string he1_file(const std::function<He1Block(int ihe, int j)>& block) {
  static const double wl[4] = {4471.5, 4387.93, 4026.2, 4921.93};
  std::ostringstream s;
  for (int ihe = 1; ihe <= 4; ++ihe) {
    for (int j = 1; j <= (ihe == 1 ? 7 : 8); ++j) {
      const He1Block b = block(ihe, j);
      const int nwl = b.nwl < 0 ? static_cast<int>(b.dlam.size()) : b.nwl;
      char h[128];
      // "(/9X,I2,7X,F10.3,13X,I2,6X,E8.1,7X,I3/)"
      std::snprintf(h, sizeof h, "%-9s%2d%-7s%10.3f%-13s%2d%-6s%8.1E%-7s%3d", " LINE", ihe, " WAVE",
                    wl[ihe - 1], " DENSITY NO.", j, " NE=", b.ne, " NWL=", nwl);
      s << " He I Stark profile\n" << h << "\n   DLAM     5000 K   10000 K   20000 K   40000 K\n";
      for (std::size_t i = 1; i <= b.dlam.size(); ++i) {
        const int ii = static_cast<int>(i);
        if (ihe == 1) {
          s << field(b.dlam[i - 1], 10);
          for (int k = 1; k <= 4; ++k) s << field(b.value(ii, k), 10);
        } else {
          s << " " << full(b.dlam[i - 1]);
          for (int k = 1; k <= 4; ++k) s << " " << full(b.value(ii, k));
        }
        s << "\n";
      }
    }
  }
  return s.str();
}

// One He II line: transition, offsets (Angstrom), log10 T and log10 ne grids
// and the log10 profile at offset k, temperature t, density e (1-based).
struct He2Block {
  int i, j;
  std::vector<double> offsets, logt, logne;
  std::function<double(int k, int t, int e)> value;
};

// 19 blocks: the header "(//14X,I2,9X,I2/)", the offsets list-directed over
// several lines, NT "(2X,I4,F10.3,5F12.3)", NE "(2X,I4,F10.2,5F12.2/4X,5F12.2)"
// (a second line from NE = 6 on), a skipped record, and per density and
// temperature a skipped record and the profile "(10F8.3)".
inline std::string he2_file(const std::vector<He2Block>& blocks) {
  std::ostringstream s;
  char b[64];
  for (const He2Block& l : blocks) {
    std::snprintf(b, sizeof b, "%-14s%2d%-9s%2d", " TRANSITION", l.i, "  TO", l.j);
    s << " He II Stark profile\n ---\n" << b << "\n NWL and offsets\n";
    s << " " << l.offsets.size();
    for (std::size_t k = 0; k < l.offsets.size(); ++k) s << (k % 8 == 7 ? "\n" : " ") << full(l.offsets[k]);
    s << "\n";
    std::snprintf(b, sizeof b, "  %4zu", l.logt.size());
    s << b;
    for (std::size_t t = 0; t < l.logt.size(); ++t) s << field(l.logt[t], t == 0 ? 10 : 12);
    std::snprintf(b, sizeof b, "\n  %4zu", l.logne.size());
    s << b;
    for (std::size_t e = 0; e < l.logne.size(); ++e) {
      if (e == 6) s << "\n    ";
      s << field(l.logne[e], e == 0 ? 10 : 12);
    }
    if (l.logne.size() == 6) s << "\n    ";
    s << "\n log10 profiles\n";
    for (std::size_t e = 1; e <= l.logne.size(); ++e) {
      for (std::size_t t = 1; t <= l.logt.size(); ++t) {
        s << " T " << t << " NE " << e;
        for (std::size_t k = 1; k <= l.offsets.size(); ++k) {
          std::snprintf(b, sizeof b, "%8.3f",
                        l.value(static_cast<int>(k), static_cast<int>(t), static_cast<int>(e)));
          s << (k % 10 == 1 ? "\n" : "") << b;
        }
        s << "\n";
      }
    }
  }
  return s.str();
}

// The transitions of the 19 He II table lines, in the file's order.
inline const std::pair<int, int> kHe2Lines[19] = {
    {2, 3},  {3, 5},  {3, 6},  {3, 7},  {3, 8},  {3, 9},  {3, 10}, {3, 4}, {4, 8}, {4, 9},
    {4, 10}, {4, 11}, {4, 12}, {4, 13}, {4, 14}, {4, 15}, {4, 5},  {4, 6}, {4, 7}};

}  // namespace korvane::test_tables
