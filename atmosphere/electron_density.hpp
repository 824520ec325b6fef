// Electron density of one depth point from its temperature and total
// particle density, with the hydrogen species.
#pragma once

namespace korvane {

// Electron density ANE (cm^-3) at depth ID for temperature T (K) and total
// number density of free particles AN (cm^-3); fills hydato, hydmol and
// NERELA, and with hydrogen as reference atom the depth's WMM.
void eldens(int ID, double T, double AN, double& ANE);

}  // namespace korvane
