// Continuum sources not carried by the explicit levels: H-, H2+, H2-, He-
// free-free, CH and OH photodissociation, collision-induced absorption and
// Rayleigh scattering on H I, He I and H2, each switched by a keyword.
#pragma once

namespace korvane {

// Absorption ABAD (cm^-1), LTE emission EMAD and scattering SCAD (cm^-1) of
// the additional sources at depth ID and frequency FR (Hz). IMODE 0 is the
// full evaluation, the only one used. With hydrogen explicit it stores N0H
// and NKH of auxind.
void opadd(int IMODE, int ID, double FR, double& ABAD, double& EMAD, double& SCAD);

}  // namespace korvane
