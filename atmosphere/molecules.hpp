// Molecular equilibrium.
#pragma once

namespace korvane {

// Molecular equilibrium at every depth.
void molini();

// Molecular equilibrium of depth ID at temperature T and total particle
// density AN, starting from the electron density AEIN; ANE receives the
// electron density of the solution. IPRI is the callers' print request.
void moleq(int ID, double T, double AN, double AEIN, double& ANE, int IPRI);

}  // namespace korvane
