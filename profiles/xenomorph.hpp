// XENOMORPH hydrogen profile tables: asymmetric profiles given as a blue and
// a red half in the frequency offset over the normal field strength.
#pragma once

namespace korvane {

// Clears ILXEN; when IHXENB > 0 reads "xenomorph.blue.dat" (unit 23) and
// "xenomorph.red.dat" (unit 24) and prepares PRFXB and PRFXR at every depth.
void xenini();

// Prepares PRFXB and PRFXR of every line read at depth ID, from TEMP(ID) and
// ELEC(ID); the opacity-table mode calls it for each new grid point.
void xentab(int ID);

// Blue and red log10 profiles PRFB0, PRFR0 of line ILINE at offset point IWL
// for log10 T = TL and log10 ne = ANEL, linear in both (also beyond the grids).
void intxen(double& PRFB0, double& PRFR0, double TL, double ANEL, int IWL, int ILINE);

}  // namespace korvane
