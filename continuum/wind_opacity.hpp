// Continuum opacity on the continuum frequency grid: the cross-sections at
// the NFREQC continuum frequencies, the continuum alone (opacon) and the
// wind-mode opacity with or without lines (opacw).
#pragma once

#include "continuum/opacity.hpp"

namespace korvane {

// Fills columns 1..NFREQC of CROSS for the continuum frequencies FREQC.
void crosew(CrossArray& CROSS);

// Continuum absorption, emission and scattering of depth ID at the NFREQC
// continuum frequencies.
void opacon(int ID, const CrossArray& CROSS, FreqArray& ABSOC, FreqArray& EMISC, FreqArray& SCATC);

// Wind mode: the continuum at the continuum frequencies and, when IFLIN is
// not 0, the opacity of the set grid with its lines. Depths go 1..ND in order.
void opacw(int ID, const CrossArray& CROSS, FreqArray& ABSO, FreqArray& EMIS, FreqArray& ABSOC,
           FreqArray& EMISC, FreqArray& SCATC, int IFLIN);

}  // namespace korvane
