// Frequency grid and atomic line sample of one wavelength set.
#pragma once

namespace korvane {

// Builds the current set's frequency grid (freqsy, linctr, ILNCTR) and takes
// its lines out of the loaded portion of the atomic line list (the set arrays
// of lintot and linprf); decides where the set ends, where the next one starts
// (ALAM0), the end of the set (ALEND) and the set-loop limit ISETLM, and marks
// in IRELOD a molecular list whose loaded portion ends inside the set.
void iniset();

// Grid index nearest to a line centre NU0 from the mean point density FRCON
// (points per Hz), counted so that FREQ1 is point 3; as a double first, so
// that a line far outside the set cannot overflow the integer.
int centre_estimate(double freq1, double nu0, double frcon);

// Moves IJ one grid point at a time towards NU0 while each move brings it
// strictly closer, within IJLO..IJHI.
int refine_centre(int ij, double nu0, int ijlo, int ijhi);

}  // namespace korvane
