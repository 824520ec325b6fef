// Molecular equilibrium.
#pragma once

namespace korvane {

// Molecular equilibrium at every depth.
void molini();

// Molecular equilibrium of depth ID at temperature T and total particle
// density AN, starting from the electron density AEIN; ANE receives the
// electron density of the solution. IPRI is the callers' print request.
void moleq(int ID, double T, double AN, double AEIN, double& ANE, int IPRI);

// Russell iteration at temperature TEM and gas pressure PG: the partial
// pressures of the atoms, the electrons and the molecules in comfh1.
void russel(double TEM, double PG);

// Tests only: forget the molecule table and the kept values of moleq, so
// that its next call is a first call again.
void moleq_unload();

}  // namespace korvane
