// Hydrogen pseudo-continuum that replaces the lower series at high electron densities.
#pragma once

#include <span>

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// Adds the pseudo-continuum absorption and its LTE emission of depth ID at the
// set points IJ0..IJ1 to ABLIN and EMLIN; PJ holds the hydrogen level
// populations n = 1, 2, ... (pj[0] is n = 1). Nothing when the table is empty.
void ghydop(int id, int ij0, int ij1, std::span<const double> pj, Array1<double, MFRQ>& ablin,
            Array1<double, MFRQ>& emlin);

// Reads the pseudo-continuum cross-sections from "gomhyd.dat" (unit 53) and
// interpolates them to the depths whose electron density is at least HGLIM
// (gomopa). No step of a run calls it: the table stays empty in runs.
void gomini();

}  // namespace korvane
