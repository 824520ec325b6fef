// Shared records of the model atmosphere, the equation of state and the level
// populations.
#pragma once

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// The model per depth (depth 1 at the surface) with its populations.
struct Modelp {
  Array1<double, MDEP> CMASS;          // column mass, g cm^-2
  Array1<double, MDEP> TEMP;           // temperature, K
  Array1<double, MDEP> ELEC;           // electron density, cm^-3
  Array1<double, MDEP> DENS;           // mass density, g cm^-3
  Array1<double, MDEP> VTURB2;         // squared turbulent velocity, cm^2 s^-2
  double VTB{};                        // turbulent velocity as read (km/s below 1000, else cm/s)
  Array1<double, MDEP> ABSREF;         // reference continuum absorption for line rejection, cm^-1
  Array2<double, MFRQ, MDEP> ABSCON;   // continuum absorption at the continuum frequencies
  Array2<double, MLEV, MDEP> LEVPOP;   // level populations, cm^-3
  Array1<double, MLEV> SAHFAC;         // Saha-Boltzmann factor of each level, depth last processed
  Array1<double, MIONS> PFREST;        // per ion, Saha-Boltzmann sum above the explicit levels, same depth
  Array2<double, MLEV, MDEP> OCCPRB;   // occupation probability of each level
  Array2<double, MQNUM, MDEP> OCCHYD;  // occupation probability of hydrogen n = 1..80
  Array2<double, MQNUM, MDEP> OCCHE2;  // the same for He II
  Array3<double, MDEP, MSTAGE, MELEM> POPNU;  // N/U of stage J of element Z at depth ID, (ID, J, Z), cm^-3
  Array1<int, MDEP> ITLAG;     // last of the three temperature grid points of the width interpolation
  Array1<double, MDEP> TLAG0;  // Lagrange weights of points ITLAG, ITLAG-1, ITLAG-2
  Array1<double, MDEP> TLAG1;
  Array1<double, MDEP> TLAG2;
};
inline Modelp modelp;

// LTE reference of the explicit ions, (atomic number, stage = IZ, depth);
// zero unless the model came from the ostrel model file.
struct Nltpop {
  Array3<double, MELEM, MSTAGE, MDEP> NLTPOP;
};
inline Nltpop nltpop;

// Scratch store of the model-input routines; nothing passes between routines through it.
// POPMAT alone is about 22 MB.
struct Popwrk {
  Array2<double, MLEV, MLEV> POPMAT;  // matrix of the LTE population system, row index first
  Array1<double, MLEV> POPRHS;        // its right-hand side
  Array1<double, MLEV> POPSOL;        // its solution
  Array2<double, MLEV, MDEP> POPNEW;  // populations of a changed level structure
  Array1<double, 2154> RECVAL;        // values of one depth record of the model file
  Array1<double, MDEP> DEPVAL;        // depth scale as read from the model file
  Array2<double, MLEV, MDEP> POPLTN;  // LTE populations of the changed level structure
};
inline Popwrk popwrk;

// N/U per hydrogen atom of stage J of element Z, (Z, J), at the depth of the latest balance.
struct Addpop {
  Array2<double, MELEM, MSTAGE> RNUST;
};
inline Addpop addpop;

// Total hydrogen number density (cm^-3) of the depth processed last.
struct Hpopst {
  double HPOPST{};
};
inline Hpopst hpopst;

// Opacity Project ionisation fractions of the element read last.
struct Fracop {
  Array3<double, 100, 60, 30>
      OPFRAC;               // (temperature slot, log ne = IE/2, stage): fraction / partition function
  Array1<int, 100> OPTIDX;  // 40 log10 T of each temperature slot
  int OPNT{};               // temperature slots in use
};
inline Fracop fracop;

// Hydrogen densities of the depth last solved, cm^-3.
struct Hydato {
  double ANHTOT{};  // hydrogen nuclei in all forms
  double ANHNEU{};  // neutral hydrogen atoms
  double ANP{};     // protons
};
inline Hydato hydato;

// Negative hydrogen ion and hydrogen molecule densities, cm^-3.
struct Hydmol {
  double AHMIN{};
  double AH2{};
};
inline Hydmol hydmol;

// Electron density over total particle density of the last solution.
struct Nerela {
  double NERELA{};
};
inline Nerela nerela;

// Molecules: N/U, Doppler widths, masses, names and the densities of H2, CH, OH, H-.
struct Molpar {
  Array2<double, MMOL, MDEP> MOLNU;   // N/U of molecule j at depth d, cm^-3
  Array2<double, MMOL, MDEP> DOPMOL;  // inverse Doppler width in frequency units, s
  Array1<double, MMOL> AMASM;         // molecular mass, amu
  Array1<FixedString<8>, MMOL> MOLNAM;
  Array1<double, MDEP> AH2MOL;  // H2 density
  Array1<double, MDEP> ACHMOL;  // CH density
  Array1<double, MDEP> AOHMOL;  // OH density
  Array1<double, MDEP> AHMMOL;  // H- density
};
inline Molpar molpar;

// Equation-of-state store: partition functions and densities of molecules and
// of neutral and singly ionised atoms (rows by atomic number).
struct Moltst {
  Array2<double, MMOLEQ, MDEP> PFMOL;
  Array2<double, MMOLEQ, MDEP> ANMOL;
  Array2<double, 100, MDEP> PFNEU;
  Array2<double, 100, MDEP> ANNEU;
  Array2<double, 100, MDEP> PFION;
  Array2<double, 100, MDEP> ANION;
};
inline Moltst moltst;

// Densities of doubly ionised atoms of elements 1 to 30.
struct Ioniz2 {
  Array2<double, 30, MDEP> ANAT2;
};
inline Ioniz2 ioniz2;

// Work record of the molecular equilibrium (element rows by atomic number; 99 the electron).
struct Comfh1 {
  Array2<double, MMOLEQ, 5> KCOEF;  // coefficients c1..c5 of log10 K
  Array1<double, MMOLEQ> PMOL;      // partial pressure of each molecule
  Array1<double, MMOLEQ> LOGK;      // log10 K at the current temperature
  Array1<double, 100> PATOM;        // partial pressure of neutral atoms; entry 99 the electron pressure
  Array1<double, 100> CHI1;         // first ionisation energy, eV
  Array1<double, 100> CHI2;         // second ionisation energy, eV
  Array1<double, 100> ABREL;        // abundance by number relative to hydrogen
  Array1<double, 100> URAT1;        // 0.6667343 U(first ion)/U(neutral)
  Array1<double, 100> PNUC;         // pressure of all nuclei of the element
  Array1<double, 100> SAHA1;        // pressure-form Saha constants
  Array1<double, 100> SAHA2;
  double EPSEQ{};                 // convergence threshold
  Array2<int, 5, MMOLEQ> MOLEL;   // element number of each constituent kind
  Array2<int, 5, MMOLEQ> MOLCNT;  // count of each constituent kind
  Array1<int, MMOLEQ> NCOMP;      // constituent kinds of each molecule
  int NELEQ = 92;                 // elements in the equilibrium
  int NITMAX{};                   // iteration limit
};
inline Comfh1 comfh1;

}  // namespace korvane
