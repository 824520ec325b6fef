// Atomic line opacity of the current set at one depth (standard mode).
#pragma once

#include <cmath>

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// Window of a line over the set's grid, shared by the atomic and molecular
// line opacity: 3.17 Doppler widths, or out to where the Lorentz wing of
// damping AGAM falls from the centre opacity AB0 to the reference opacity
// AVAB (sqrt(AGAM AB0 / AVAB) Doppler widths when that ratio exceeds 10),
// plus 1.5 points at FRCON points per Hz around the centre point IJC. DOP1 is
// the inverse Doppler width. The ends are clamped to 3..NFREQ in floating
// point, so a window of any width (or a not-a-number ratio) reaches no
// integer overflow; the line has no point in the set when IJ1 >= NFREQ or
// IJ2 <= 2.
inline void line_window(double AGAM, double AB0, double AVAB, double DOP1, double FRCON, int IJC, int NFREQ,
                        int& IJ1, int& IJ2) {
  const double EX0 = AGAM * AB0 / AVAB;
  const double EXT = (EX0 > 10 ? std::sqrt(EX0) : double(3.17f)) / DOP1;
  const double XIJEXT = 1.5 + FRCON * EXT;
  IJ1 = static_cast<int>(std::fmin(std::fmax(3.0, IJC - XIJEXT), double(NFREQ)));
  IJ2 = static_cast<int>(std::fmax(std::fmin(IJC + XIJEXT, double(NFREQ)), 2.0));
}

// Opacity ABLIN (cm^-1) and emission EMLIN of the set's atomic lines at
// depth ID over points 1..NFREQ (points 1 and 2 stay 0); AVAB is the
// reference opacity against which each line's window is cut.
void linop(int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN, double AVAB);

// Wind mode: opacity ABLIN and emission EMLIN of the set's atomic lines at
// depth ID over every set point 1..NFREQ.
void linopw(int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN);

}  // namespace korvane
