// Per-set depth quantities of the line opacity.
#pragma once

namespace korvane {

// Planck, Boltzmann and stimulated-emission factors at the set's reference
// frequency (lindep), the inverse Doppler widths of the elements and the van
// der Waals perturber factor (prfqua) at every depth; nothing when the set has
// no atomic lines.
void inibla();

// The same factors of lindep, and the inverse Doppler widths of the molecules
// (DOPMOL), at every depth.
void iniblm();

}  // namespace korvane
