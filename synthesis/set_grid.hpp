// Frequency grid and atomic line sample of one wavelength set.
#pragma once

namespace korvane {

// Builds the current set's frequency grid (freqsy, linctr, ILNCTR) and takes
// its lines out of the loaded portion of the atomic line list (the set arrays
// of lintot and linprf); decides where the set ends, where the next one starts
// (ALAM0), the end of the set (ALEND) and the set-loop limit ISETLM, and marks
// in IRELOD a molecular list whose loaded portion ends inside the set.
void iniset();

}  // namespace korvane
