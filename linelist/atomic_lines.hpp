// Atomic line list: reading and selecting one portion.
#pragma once

#include <string>
#include <string_view>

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

// Positions a line list on UNIT (BINARY: its first real; text: columns 1-10
// read with "(F10.4)") at the first record whose wavelength is at least
// FROM nm. The reading has no end-of-file branch: a list wholly below FROM
// stops the run with the I/O layer's message.
void skip_to_interval(int unit, bool binary, double from);

// Depth step of the strength test of the line-list readers: 0 for the test at
// the standard depth alone (NDSTEP 0 outside wind mode), else every step-th
// depth from 1. Where NDSTEP would examine no depth (negative) or never
// advance (0 in wind mode) every depth is examined, and when NOTE is set the
// line-selection log (unit 11) says so, naming READER.
int strength_test_step(std::string_view reader, bool note = true);

// Stops the run when a line list (LIST names it in the message) is the file
// NAME of the line identification table, which the table would overwrite
// while the list is read.
void refuse_identification_file(std::string_view list, const std::string& name);

// Lines per loaded portion: MLIN0; tests lower it to make portions small.
inline int mlin0_portion = MLIN0;

}  // namespace korvane
