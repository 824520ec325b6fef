// Far wings of Lyman alpha to delta treated as continuum (selected by IOPHLI).
#pragma once

namespace korvane {

// Absorption ABLY, emission EMLY and scattering SCLY of the far wings at
// depth ID and frequency FR.
void lymlin(int ID, double FR, double& ABLY, double& EMLY, double& SCLY);

}  // namespace korvane
