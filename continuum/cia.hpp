// Collision-induced absorption of the pairs H-He, H2-H, H2-He and H2-H2
// from tables of coefficients against wavenumber and temperature, each read
// from its data file on first use.
#pragma once

namespace korvane {

// Unit on which the tables are read: one no other file of the program uses.
inline constexpr int kCiaUnit = 33;

// Absorption coefficient OP (cm^-1, stimulated emission included) at
// temperature T (K) and frequency FR (Hz) for the given densities (cm^-3).
void cia_hhe(double T, double NH, double NHE, double FR, double& OP);
void cia_h2h(double T, double NH2, double NH, double FR, double& OP);
void cia_h2he(double T, double NH2, double NHE, double FR, double& OP);
void cia_h2h2(double T, double NH2, double FR, double& OP);

// Forgets the loaded tables, so the next call reads its file again.
void cia_unload();

}  // namespace korvane
