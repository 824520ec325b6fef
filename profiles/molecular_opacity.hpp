// Molecular line opacity of the current set at one depth.
#pragma once

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// Opacity ABLIN (cm^-1) and emission EMLIN of the set lines of molecular
// list ILIST at depth ID over points 1..NFREQ; AVAB as for linop.
void molop(int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN, double AVAB, int ILIST);

}  // namespace korvane
