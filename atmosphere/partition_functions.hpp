// Partition functions of atoms and ions: the dispatch `partf` and its
// sources (level-group formula, level sums, heavy-element and iron-group
// tables, Irwin's polynomial fits); and those of molecules (Irwin's fits,
// ExoMol tables).
#pragma once

namespace korvane {

// U of stage IZI (1 = neutral) of element IAT at temperature T (K) and
// electron density ANE (cm^-3); XMAX is the highest effective principal
// quantum number that counts.
void partf(int IAT, int IZI, double T, double ANE, double XMAX, double& U);

// U from the built-in level tables of H, He, C, N and O.
void pfspec(int IAT, int IZI, double T, double ANE, double& U);

// Sum over NLEV levels (quantum number NQ, weight G, energy EN in eV,
// screening S) with the density-dependent occupation weight, charge Z.
void partdv(double T, double ANE, double Z, int NLEV, const int* NQ, const double* G, const double* EN,
            const double* S, double& U);

// Level-group formula of ion block IBLK (1..123) for stage IZI.
double pf_level_groups(int IBLK, int IZI, double T, double ANE, double XMAX);

// U of one packed ten-point row (entries 1-6) for charge Z (the stage), with
// the lowering per unit charge POTLOW (eV); TV is kT in eV and may be lowered.
double pf_packed_row(const int* row, double Z, double T, double POTLOW, double& TV);

// Heavy elements 31..99, stages 1..3 (MODE is always 3).
void pfheav(int IAT, int IZI, int MODE, double T, double ANE, double& U);

// Fe IV..IX from the temperature x electron-pressure grid.
void pffe(int IZI, double T, double ANE, double& U);

// Ni IV..IX from the temperature grid, with dU/dT; DUN is always 0.
void pfni(int IZI, double T, double& U, double& DUT, double& DUN);

// Irwin's fits: atoms (IAT, IZI > 0) or molecule IMOL; reads
// "./data/irwin_bc.dat" on unit 67 at the first call.
void irwpf(int IAT, int IZI, int IMOL, double T, double& U);

// The same contract for the alternative table ("./data/irwin_orig.dat").
void mpartf(int IAT, int IZI, int IMOL, double T, double& U);

// Tests only: forget the loaded Irwin files, so that the next call reads them again.
void irwpf_unload();

// ExoMol partition function of molecule IMOL at T (one value per kelvin, the
// Irwin ratio above the table's end); 0 when the molecule has no table.
// Reads the 32 files "data/EXOMOL/<formula>.pf" at the first call.
void exopf(int IMOL, double T, double& U);

// Tests only: forget the loaded ExoMol tables.
void exopf_unload();

// Partition functions of H2O and VO interpolated in "./data/h2o_exomol.pf"
// and "./data/vo_exomol.pf".
void h2opf(double T, double& U);
void vopf(double T, double& U);

// Tests only: forget the tables of h2opf and vopf.
void h2opf_vopf_unload();

}  // namespace korvane
