// Ionisation balance of all elements.
#pragma once

namespace korvane {

// Ionisation balance at every depth of the model.
void inimod();

// LTE ionisation balance of every element at depth ID, temperature T and
// electron density NE: N/U per hydrogen atom of each stage (RNUST), the
// partition functions (PFST), the depth's abundances (ABUND) and the
// equation-of-state store. Q receives the electrons per hydrogen atom given
// by all elements other than hydrogen.
void state(int ID, double T, double NE, double& Q);

}  // namespace korvane
