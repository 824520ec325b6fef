// Continuum opacity of the current set in the plane-parallel mode, with the
// line opacity added, and the extra tabulated photoionisation cross-sections.
#pragma once

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// Bound-free cross-section of every explicit level at the set points where the
// continuum is computed exactly: points 1 and 2 (every point when MODRUN = 2;
// point 1 only when NFREQ = 1).
void croset(Array2<double, MLEV, MFRQ>& cross);

// Total absorption, emission and scattering coefficients of depth ID at set
// points 1..NFREQ, from the cross-sections of croset; the depths of one set are
// taken in increasing order from 1.
void opac(int id, const Array2<double, MLEV, MFRQ>& cross, Array1<double, MFRQ>& abso,
          Array1<double, MFRQ>& emis, Array1<double, MFRQ>& scat);

// Interpolates the extra photoionisation tables named in "fort.57" onto the
// grid of a new set.
void readph();

}  // namespace korvane
