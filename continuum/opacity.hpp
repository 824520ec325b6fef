// Continuum opacity of one depth in the standard (plane-parallel) mode: the
// cross-sections of the explicit levels at the exactly evaluated points of a
// set, and the absorption, emission and scattering of every set point with
// the line opacity added.
#pragma once

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// Photoionisation cross-section (cm^2) of every explicit level at every
// point where the continuum is evaluated exactly, (level, point).
using CrossArray = Array2<double, MLEV, MFRQ>;
// One value per frequency point.
using FreqArray = Array1<double, MFRQ>;

// Fills columns 1..IJ0 of CROSS for the current set grid: the two set edges,
// point 1 alone when NFREQ = 1, every point when MODRUN = 2.
void croset(CrossArray& CROSS);

// Absorption (cm^-1), emission (erg cm^-3 s^-1 Hz^-1 sr^-1) and scattering
// (cm^-1) of depth ID at set points 1..NFREQ: the continuum exactly at the
// edges (everywhere when MODRUN = 2), interpolated in between, then the
// line opacities and the tabulated extra cross-sections. In a synthesis run
// with transfer ABSO includes the scattering. Depths go 1..ND in order.
void opac(int ID, const CrossArray& CROSS, FreqArray& ABSO, FreqArray& EMIS, FreqArray& SCAT);

}  // namespace korvane
