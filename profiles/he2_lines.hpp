// He II line opacity of the current set at one depth (standard mode).
#pragma once

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// Opacity ABLIN (cm^-1) and emission EMLIN of the He II lines at depth ID
// over set points IJ0..IJ1; points outside that range are not touched.
void he2lin(int ID, int IJ0, int IJ1, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN);

// Wind mode: the He II lines at depth ID over every set point 1..NFREQ, per
// point as the wind-mode He II table of the set flags it.
void he2liw(int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN);

}  // namespace korvane
