// Atomic line opacity of the current set at one depth (standard mode).
#pragma once

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// Opacity ABLIN (cm^-1) and emission EMLIN of the set's atomic lines at
// depth ID over points 1..NFREQ (points 1 and 2 stay 0); AVAB is the
// reference opacity against which each line's window is cut.
void linop(int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN, double AVAB);

// Wind mode: opacity ABLIN and emission EMLIN of the set's atomic lines at
// depth ID over every set point 1..NFREQ. Depth 1 must come first in a set:
// it finds each line's nearest grid point (FRCON, IJCNTR) for the others.
void linopw(int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN);

}  // namespace korvane
