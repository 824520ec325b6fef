// Radiative-transfer solvers of the plane-parallel atmosphere.
#pragma once

namespace korvane {

// Transfer with scattering at the set edges and the discontinuous finite
// element formal solution; leaves the set's flux for outpri.
void rtecd();

// Feautrier transfer with exact scattering at every frequency; leaves the
// set's flux for outpri.
void rte();

}  // namespace korvane
