// Frequency grid and atomic line sample of one wavelength set.
#pragma once

#include <algorithm>

namespace korvane {

// Builds the current set's frequency grid (freqsy, linctr, ILNCTR) and takes
// its lines out of the loaded portion of the atomic line list (the set arrays
// of lintot and linprf); decides where the set ends, where the next one starts
// (ALAM0), the end of the set (ALEND) and the set-loop limit ISETLM, and marks
// in IRELOD a molecular list whose loaded portion ends inside the set.
void iniset();

// Next candidate line of a set's scan. While REUSE is 1 the previous set's
// sample PREV(1..NPREV) is walked at position POS, until an entry lies inside
// the set (its frequency FREQ(line) below FRBEG) or the sample is exhausted;
// the scan then goes on in sequence after the previous entry (from line 1 when
// there is none). IL is the last line taken in sequence.
template <class Prev, class Freq>
int next_candidate(int& reuse, int& pos, int& il, const Prev& prev, int nprev, double frbeg, Freq&& freq) {
  if (reuse == 1) {
    ++pos;
    if (pos <= nprev && !(freq(prev(pos)) < frbeg)) return prev(pos);
    reuse = 0;
    const int p = std::min(pos - 1, nprev);
    il = p > 0 ? prev(p) : 0;
  }
  return ++il;
}

// Grid index nearest to a line centre NU0 from the mean point density FRCON
// (points per Hz), counted so that FREQ1 is point 3; as a double first, so
// that a line far outside the set cannot overflow the integer.
int centre_estimate(double freq1, double nu0, double frcon);

// Moves IJ one grid point at a time towards NU0 while each move brings it
// strictly closer, within IJLO..IJHI.
int refine_centre(int ij, double nu0, int ijlo, int ijhi);

// Grid step (nm) of a set at wavelength LAM: SPACE, scaled by LAM/ALAMR when
// ALAMR > 0; a negative SPACE is a fixed step.
double grid_step(double lam);

}  // namespace korvane
