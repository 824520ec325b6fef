// He II line opacity of the current set at one depth, generated as
// hydrogenic series from the level populations.
#pragma once

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// Opacity ABLIN (cm^-1) and emission EMLIN of the He II lines at depth ID
// over set points IJ0..IJ1; points outside that range are not touched.
void he2lin(int ID, int IJ0, int IJ1, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN);

// Wind mode: the same at every set point 1..NFREQ, with the series and upper
// levels chosen per point (he2paw); all zero when IFHE2 < 1.
void he2liw(int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN);

}  // namespace korvane
