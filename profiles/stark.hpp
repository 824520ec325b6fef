// Atomic constants and approximate Stark profiles of hydrogenic lines.
#pragma once

namespace korvane {

// Stark constant XKIJ, centre wavelength WL0 (Angstrom, air above AIRLIM) and
// the oscillator strengths of the shifted (FIJ) and unshifted (FIJ0) Stark
// components of line I -> J; IZZ = 2 for He II, else hydrogen.
void stark0(int I, int J, int IZZ, double& XKIJ, double& WL0, double& FIJ, double& FIJ0);

// Junction DIV between the Doppler core and the Stark wing, and AD, from STDOP.
void divstr(double& AD, double& DIV);

// Approximate Stark profile per unit beta at BETA, FAC the factor on the wing.
double starka(double BETA, double AD, double DIV, double FAC);

}  // namespace korvane
