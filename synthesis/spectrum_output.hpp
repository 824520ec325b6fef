// Spectrum output of a set.
#pragma once

namespace korvane {

// Writes the set's spectrum, continuum and equivalent widths.
void outpri();

}  // namespace korvane
