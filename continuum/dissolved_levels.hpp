// Dissolved edges and merged levels: the per-depth constants of the
// dissolution treatment, the dissolved fraction of a level below its edge,
// and the cross-section of a merged superlevel.
#pragma once

namespace korvane {

// Fills the dwnpar constants of depth ID from its electron density and temperature.
void dwnfr0(int ID);

// DW: the dissolved fraction (0..1) at frequency FR of a level with edge
// frequency FR0 at depth ID, IZ the charge the electron sees (any IZ >= 1).
void dwnfr1(double FR, double FR0, int ID, int IZ, double& DW);

// Cross-section (cm^2) of merged level II at depth ID and frequency FR; sets
// G(II) to the level's weight at that depth.
double sgmerg(int II, int ID, double FR);

}  // namespace korvane
