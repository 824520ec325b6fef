// Hydrogen line opacity of the plane-parallel atmosphere.
#pragma once

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// Absorption (cm^-1) and emission coefficients of all hydrogen lines at depth ID
// and set points IJ0..IJ1 (IJ0 the blue end, IJ1 the red end of the range),
// generated from the level populations. ABLIN and EMLIN are set at IJ0..IJ1
// only; other points keep their values. Zero when hydrogen is not explicit or
// the set has no hydrogen series.
void hydlin(int id, int ij0, int ij1, Array1<double, MFRQ>& ablin, Array1<double, MFRQ>& emlin);

// Wind mode: the hydrogen lines at depth ID over every set point 1..NFREQ,
// per point as the wind-mode hydrogen-line table of the set flags it; points
// not flagged, and every point when hydrogen is not explicit, get zeros.
void hydliw(int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN);

}  // namespace korvane
