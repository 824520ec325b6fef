// The hydrogen line table "fort.14": the hydrogen lines inside each set.
#pragma once

namespace korvane {

// Writes to unit 14 the hydrogen lines inside the current set with their
// strength at the standard depth and a rough equivalent width (nothing when
// IPRNTR < -1 or the set has no hydrogen lines); sets PLANKS, STIMS, BOLTS
// and DOPINV(1, .) at the standard depth on the way.
void iniblh();

}  // namespace korvane
