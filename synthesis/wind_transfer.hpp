// Radiative transfer in the spherical wind: the continuum with coherent
// scattering on the continuum grid, and the formal solution of a set along
// the rays in the observer's frame.
#pragma once

namespace korvane {

// Continuum mean intensity with scattering at every continuum frequency by
// accelerated Lambda iteration: fills SCEMW, AJMEAN and FLUXC (per Angstrom).
void rtesca();

// Adds the emergent intensity of ray IU (2 <= IU <= NRAY) at every point of
// the set, times the ray's flux weight, to FLUX; the central ray also sets IREF.
void rtewin(int IU);

}  // namespace korvane
