// Photoionisation cross-sections given as tables in extra files: the cases
// of the control file "fort.57", and the averaged-level and non-explicit-set
// tables of crsavg and crsavq.
#pragma once

#include <string>

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// Interpolates the "fort.57" cases onto the new set grid (CSPH). The control
// file and its tables are read at the first set of the run and kept; at
// every first set (ISETNO <= 1) the tables start again from the set's first
// wavelength.
void readph();

// Adds the absorption and emission of the "fort.57" cases at depth ID to
// points 1..N of ABSO and EMIS, FR holding the frequencies of those points.
// On the set grid (FR is freqsy.FREQ) the values readph interpolated serve;
// any other grid (the continuum grid) gets the tables interpolated onto it
// at depth 1, so depths go 1..ND in order.
void phtion(int ID, Array1<double, MFRQ>& ABSO, Array1<double, MFRQ>& EMIS, const Array1<double, MFRQ>& FR,
            int N);

// Adds the averaged-level and non-explicit-set absorption and emission at
// depth ID: on the set grid (ICONT 0, NFREQ points) or the continuum grid
// (ICONT 1, NFREQC points). The tables are interpolated onto the grid at
// depth 1, so depths go 1..ND in order.
void phtx(int ID, Array1<double, MFRQ>& ABSO, Array1<double, MFRQ>& EMIS, const Array1<double, MFRQ>& FR,
          int ICONT);

// Drops the cases and tables of "fort.57", which the next first set then
// reads again (a new run in the same process, e.g. a test).
void readph_unload();

// Element Z and stage J (1 neutral) of a species code Z + (J - 1)/100.
void species_of(double code, int& Z, int& J);

// Stops the run when the species code of WHAT (e.g. "readph: \"fort.57\"
// case 2") names no element 1..99 or a stage it does not have.
void check_species(double code, const std::string& what);

}  // namespace korvane
