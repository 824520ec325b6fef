// Lyman alpha broadened by collisions with neutral helium, from a table of
// the profile for the helium density STHE read from "fort.67".
#include "profiles/lyman_hhe.hpp"

#include <algorithm>
#include <string>

#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/utilities.hpp"
#include "continuum/locate.hpp"
#include "profiles/records.hpp"

namespace korvane {

namespace {

constexpr int kUnit = 67;

// Reads the pairs (abscissa, profile) until the end of the file, an
// unreadable record or MHHE pairs, and stores them in reverse order.
// NUNHHE = 1: the abscissae are wavenumber distances (cm^-1) from the line,
// turned into wavelengths (Angstrom).
void read_table() {
  // The profile loaders may have used unit 67 under their file names.
  io::open(kUnit, "fort.67");
  double x[MHHE];
  double s[MHHE];
  int n = 0;
  while (n < MHHE) {
    double a = 0;
    double b = 0;
    if (io::read_list_stat(kUnit, a, b) != 0) break;
    if (hhebrd.NUNHHE == 1) a = 1 / (double(8.2259165e-4f) + double(1e-8f) * a);
    x[n] = a;
    s[n] = b;
    ++n;
  }
  io::close(kUnit);
  // A missing file reads as an empty one.
  if (n < 2) {
    quit("lyahhe: the H-He Lyman-alpha table \"fort.67\" has " + std::to_string(n) +
         " points, at least 2 are needed (NUNHHE = " + std::to_string(hhebrd.NUNHHE) + ")");
  }
  for (int k = 1; k <= n; ++k) {
    calhhe.XHHE(k) = x[n - k];
    calhhe.SHHE(k) = s[n - k];
  }
  calhhe.NHHE = n;
}

}  // namespace

void lyahhe(double x, double ahe, double& prof) {
  if (calhhe.NHHE == 0) read_table();
  prof = 0;
  const int n = calhhe.NHHE;
  if (x > calhhe.XHHE(n)) return;
  int j = 0;
  locate(calhhe.XHHE.slice(1, n), n, x, j, MHHE);
  j = std::clamp(j, 1, n - 1);  // below the first point the first two extrapolate
  const double a = (x - calhhe.XHHE(j)) / (calhhe.XHHE(j + 1) - calhhe.XHHE(j));
  const double s = (1 - a) * calhhe.SHHE(j) + a * calhhe.SHHE(j + 1);
  prof = s * ahe / hhebrd.STHE * double(6.2831855f);  // 2 pi in single precision
}

}  // namespace korvane
