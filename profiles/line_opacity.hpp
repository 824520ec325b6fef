// Atomic line opacity of the current set at one depth (standard mode).
#pragma once

#include <cmath>

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// Half-width in grid points of a line's window, the rule shared by the
// atomic and molecular line opacity: 3.17 Doppler widths, or out to where
// the Lorentz wing of damping AGAM falls from the centre opacity AB0 to the
// reference opacity AVAB (sqrt(AGAM AB0 / AVAB) Doppler widths when that
// ratio exceeds 10), at FRCON points per Hz and inverse Doppler width DOP1,
// plus 1.5 points.
inline double window_half_width(double AGAM, double AB0, double AVAB, double DOP1, double FRCON) {
  const double EX0 = AGAM * AB0 / AVAB;
  const double EXT = (EX0 > 10 ? std::sqrt(EX0) : double(3.17f)) / DOP1;
  return 1.5 + FRCON * EXT;
}

// Opacity ABLIN (cm^-1) and emission EMLIN of the set's atomic lines at
// depth ID over points 1..NFREQ (points 1 and 2 stay 0); AVAB is the
// reference opacity against which each line's window is cut.
void linop(int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN, double AVAB);

// Wind mode: opacity ABLIN and emission EMLIN of the set's atomic lines at
// depth ID over every set point 1..NFREQ. Depth 1 must come first in a set:
// it finds each line's nearest grid point (FRCON, IJCNTR) for the others.
void linopw(int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN);

}  // namespace korvane
