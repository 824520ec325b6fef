// Hydrogen line table of a set.
#pragma once

namespace korvane {

// Writes the hydrogen lines inside the current set, with their strength at the
// standard depth and a rough equivalent width, to "fort.14".
void iniblh();

}  // namespace korvane
