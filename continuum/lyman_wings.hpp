// Far wings of Lyman alpha to delta treated as continuum (selected by IOPHLI).
#pragma once

namespace korvane {

// Absorption ABLY, emission EMLY and scattering SCLY of the far wings at
// depth ID and frequency FR.
// The switches are read from unit 4 on the first call of the run.
void lymlin(int ID, double FR, double& ABLY, double& EMLY, double& SCLY);

// Forgets the switches and restores the coefficients they cleared, as at the
// start of a run (for tests, which run several in one process).
void lymlin_reset();

}  // namespace korvane
