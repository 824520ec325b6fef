// State of one opacity-table grid point (depth 1) from its temperature and
// a density-like value.
#pragma once

namespace korvane {

// Sets the whole state of depth 1 from TEMP(1) and RHO, whose kind IDENS0
// gives: 0 electron density (cm^-3), below 0 gas pressure (dyn cm^-2), 1
// mass density (g cm^-3), 2 mass density with the electron density already
// in ELEC(1); 3 to 9 keep the densities of depth 1. Then the ionisation
// balance, the occupation probabilities and the LTE populations follow.
void densit(double RHO, int IDENS0);

// Total particle density AN (cm^-3) at depth ID for temperature T (K) and
// electron density ANE (cm^-3), in closed form around one ionisation balance.
void todens(int ID, double T, double& AN, double ANE);

// Total particle density AN and electron density ANE (cm^-3) at depth ID
// for temperature T (K) and mass density RHO (g cm^-3), iterating eldens.
void rhonen(int ID, double T, double RHO, double& AN, double& ANE);

}  // namespace korvane
