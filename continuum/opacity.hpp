// Continuum opacity of one depth: cross-sections of every explicit level on a
// frequency grid, then absorption, emission and scattering per depth.
#pragma once

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// Photoionisation cross-section (cm^2) of every explicit level at every
// frequency point where the continuum is evaluated exactly, level first.
using CrossSections = Array2<double, MLEV, MFRQ>;

// Cross-sections at the exactly evaluated points of the current set grid.
void croset(CrossSections& CROSS);

// Continuum (and line) absorption, emission and scattering of depth ID over
// the current set grid.
void opac(int ID, const CrossSections& CROSS, Array1<double, MFRQ>& ABSO, Array1<double, MFRQ>& EMIS,
          Array1<double, MFRQ>& SCAT);

// Cross-sections at the NFREQC continuum frequencies.
void crosew(CrossSections& CROSS);

// Continuum absorption, emission and scattering of depth ID at the continuum
// frequencies.
void opacon(int ID, const CrossSections& CROSS, Array1<double, MFRQ>& ABSOC, Array1<double, MFRQ>& EMISC,
            Array1<double, MFRQ>& SCATC);

// Wind mode: the continuum at the continuum frequencies and, when IFLIN is
// not 0, the set grid's opacity with its lines.
void opacw(int ID, const CrossSections& CROSS, Array1<double, MFRQ>& ABSO, Array1<double, MFRQ>& EMIS,
           Array1<double, MFRQ>& ABSOC, Array1<double, MFRQ>& EMISC, Array1<double, MFRQ>& SCATC, int IFLIN);

}  // namespace korvane
