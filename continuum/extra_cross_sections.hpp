// Photoionisation cross-sections given as tables in extra files: the cases
// of the control file "fort.57", and the averaged-level and non-explicit-set
// tables of crsavg and crsavq.
#pragma once

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// Interpolates the "fort.57" cases onto the new set grid.
void readph();

// Adds the absorption and emission of the "fort.57" cases at depth ID to
// points 1..N of ABSO and EMIS, FR holding the frequencies of those points.
void phtion(int ID, Array1<double, MFRQ>& ABSO, Array1<double, MFRQ>& EMIS, const Array1<double, MFRQ>& FR,
            int N);

// Adds the averaged-level and non-explicit-set absorption and emission at
// depth ID: on the set grid (ICONT 0) or the continuum grid (ICONT 1).
void phtx(int ID, Array1<double, MFRQ>& ABSO, Array1<double, MFRQ>& EMIS, const Array1<double, MFRQ>& FR,
          int ICONT);

}  // namespace korvane
