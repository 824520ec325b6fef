// Quasi-molecular satellites of the Lyman and Balmer lines.
#pragma once

namespace korvane {

// Loads the satellite tables selected by NUNALP, NUNBET, NUNGAM and NUNBAL;
// each requested switch becomes 67, the unit its table is read from.
void getlal();

// Satellite profile of line I -> J ((1,2), (1,3), (1,4) or (2,3)) at the
// wavelength X (Angstrom) for the lower-level population POPI and the proton
// density ANP (cm^-3); PROF is 0 for other lines and outside the table.
void allard(double X, double POPI, double ANP, double& PROF, int I, int J);

}  // namespace korvane
