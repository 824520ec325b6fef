// Atomic line list: reading and selecting one portion.
#pragma once

#include "common/limits.hpp"

namespace korvane {

// Loads the first portion of the atomic line list of a grid pass, or the next
// one when NXTLIN = 1; sets NXTLIN and resets ISETNO to 0.
void inilin();

// The opacity-table mode's reading and selection of the atomic list (called
// by inilin for MODRUN < -2): every line that matters for the current grid
// point's continuum, without non-LTE treatment.
void inilin_grid();

// Forgets what inilin keeps for the whole run (the level matcher's
// initialisation and its counters), as at the start of a run: for tests,
// which make several runs in one process.
void inilin_new_run();

// Wavelength (nm) in vacuum of the air wavelength ALAM (nm): Edlen's 1953
// dispersion formula of standard air, as the list readers apply it.
double air_to_vacuum(double alam);

// Lines per loaded portion: MLIN0; tests lower it to make portions small.
inline int mlin0_portion = MLIN0;

}  // namespace korvane
