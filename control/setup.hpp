// Set-up of a synthesis run.
#pragma once

namespace korvane {

// Reads the rest of the control file and the line-list names, builds the
// wind geometry, loads the profile tables and the tabulated cross-sections,
// and computes the reference continuum opacity.
void inibl0();

}  // namespace korvane
