// Set grids and small helpers shared by the line-opacity tests.
#pragma once

#include <set>

#include "common/farray.hpp"
#include "common/limits.hpp"
#include "common/records.hpp"
#include "synthesis/records.hpp"

namespace korvane::testing {

// Set edges at points 1 (blue) and 2 (red), then NP points from blue to red
// (Angstrom), with their frequencies.
inline void line_grid(double blue, double red, int np) {
  constexpr double c = 2.997925e18;  // Angstrom / s
  freqsy.WLAM(1) = blue;
  freqsy.WLAM(2) = red;
  for (int k = 0; k < np; ++k) freqsy.WLAM(3 + k) = blue + (red - blue) * k / (np - 1);
  for (int ij = 1; ij <= np + 2; ++ij) freqsy.FREQ(ij) = c / freqsy.WLAM(ij);
  basnum.NFREQ = np + 2;
}

// The wavelength of the grid point (3..NFREQ) of largest absorption.
inline double peak_wavelength(const Array1<double, MFRQ>& ab) {
  int best = 3;
  for (int ij = 3; ij <= basnum.NFREQ; ++ij) {
    if (ab(ij) > ab(best)) best = ij;
  }
  return freqsy.WLAM(best);
}

// The integers a..b.
inline std::set<int> range(int a, int b) {
  std::set<int> s;
  for (int n = a; n <= b; ++n) s.insert(n);
  return s;
}

}  // namespace korvane::testing
