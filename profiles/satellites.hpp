// Quasi-molecular satellites of the Lyman and Balmer lines.
#pragma once

namespace korvane {

// Loads the satellite tables selected by NUNALP, NUNBET, NUNGAM and NUNBAL.
void getlal();

// Satellite profile PROF of line I -> J ((1,2), (1,3), (1,4) or (2,3)) at
// wavelength X (Angstrom) for the lower-level population POPI and the proton
// density ANP (cm^-3); 0 for other lines and outside the table.
void allard(double x, double popi, double anp, double& prof, int i, int j);

}  // namespace korvane
