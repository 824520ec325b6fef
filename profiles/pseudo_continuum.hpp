// Hydrogen pseudo-continuum that replaces the lower series at high electron densities.
#pragma once

#include <span>

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// Adds the pseudo-continuum absorption and its LTE emission of depth ID at the
// set points IJ0..IJ1 to ABLIN and EMLIN; PJ holds the hydrogen level
// populations n = 1, 2, ... (pj[0] is n = 1).
void ghydop(int id, int ij0, int ij1, std::span<const double> pj, Array1<double, MFRQ>& ablin,
            Array1<double, MFRQ>& emlin);

}  // namespace korvane
