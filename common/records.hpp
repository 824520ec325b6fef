// Run-control records read by almost every routine: run mode and switches,
// counts, print level, keyword switches, hydrogen and helium indices, set
// counters and a few values shared by the input routines. Every member is
// zero (false) at program start; the routines named in the comments fill it.
#pragma once

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// Run mode and global switches.
struct Basicm {
  int MODRUN{};  // decoded run mode; -3 forced by IFEOS > 0, -4 turned into 2 after the set-up
  int MODINI{};  // run mode at the end of the set-up: < -2 table grid loop, >= 0 transfer and output
  int IRTOPT{};  // transfer and frequency-spacing option
  int NLTOPT{};  // treatment of lines that match explicit levels
  int IDSTD{};   // index of the standard depth
  int ISPHER{};  // 1 wind (spherical) mode, 0 plane-parallel
  int IFEOS{};   // > 0 equation-of-state mode; < 0 also print EOS tables every |IFEOS|-th depth
  int IBFAC{};   // 1 model non-LTE values are departure coefficients; > 1 read them from "bfactors"
};
inline Basicm basicm;

// Model-input keys.
struct Intkey {
  int INMOD{};   // > 0 model of ostrel (2: one more value per depth), 0 Kurucz model, < 0 none
  int INTRPL{};  // > 0 (with INMOD > 0) a depth scale follows in the control file
  int ICHANG{};  // not 0: unit of the level-change file
  int IABCHG{};  // 1: abundance changes are read from "fort.56"
  int IATREF{};  // explicit atom used as reference atom
  int IHLCON{};  // 1: hydrogen-line opacity kept in the two set-edge continuum points
};
inline Intkey intkey;

// Basic counts.
struct Basnum {
  int NATOM{};   // highest explicit-atom index
  int NION{};    // explicit ions (at most MIONS)
  int NLEVEL{};  // explicit levels (at most MLEV)
  int ND{};      // depth points (at most MDEP)
  int NDSTEP{};  // depth step of the line selection (0: standard depth only)
  int NFREQ{};   // frequency points of the current set (at most MFRQ)
  int NFRSAV{};  // points of the set as built, kept when wind mode replaces NFREQ by its fine grid
  int NFREQC{};  // continuum frequency points
  int NFREQS{};  // largest number of frequency points per set
  int NMUQ{};    // angle points of the transfer quadrature (3)
};
inline Basnum basnum;

// Print level: gates printed tables and diagnostic files; larger prints more.
struct Iprntr {
  int IPRNTR{};
};
inline Iprntr iprntr;

// LTE flag of the run.
struct Lteset {
  bool LTE{};
};
inline Lteset lteset;

// Switches of the additional opacity sources and of scattering (not 0: on).
// The Rayleigh switches are stored as IRSCT, IRSCHE, IRSCH2 (the keyword order differs).
struct Opcpar {
  int IOPHMI{};
  int IOPH2P{};
  int IOPHEM{};
  int IOPCH{};
  int IOPOH{};
  int IOPH2M{};
  int IOH2H2{};
  int IOH2HE{};
  int IOH2H1{};
  int IOHHE{};
  int IOPHLI{};  // Lyman-line wings as continuum: always 0 at run time
  int IRSCT{};
  int IRSCHE{};
  int IRSCH2{};
};
inline Opcpar opcpar;

// Molecule switches and the molecule-code table.
struct Molflg {
  double TMOLIM{};           // temperature (K) below which molecules are treated
  Array1<int, 11000> IMOLC;  // line-list molecule code -> molecule index of the equilibrium (0: not handled)
  int NMOLEC{};              // molecules read from the molecule table
  int IFMOL{};               // > 0 molecules are treated
  int MOLTAB{};              // choice of the molecule table
  int IRWTAB{};              // choice of the molecular partition-function table
  int IIRWIN{};              // Irwin partition functions for neutrals and first ions
  int IPFEXO{};              // ExoMol molecular partition functions
};
inline Molflg molflg;

// Indices of hydrogen and helium among the explicit atoms, ions and levels (0: absent).
struct Auxind {
  int IATH{};    // explicit atom of hydrogen
  int IELH{};    // ion of H I
  int IELHM{};   // ion of H-
  int N0HAT{};   // first level of the hydrogen atom
  int N1H{};     // last level of H I
  int NKH{};     // continuum level of H I (the H II level)
  int N0H{};     // first level of H I
  int N0HM{};    // first level of H-
  int IATHE{};   // explicit atom of helium
  int IELHE1{};  // ion of He I
  int IELHE2{};  // ion of He II
};
inline Auxind auxind;

// Keywords of the hydrogen-helium Lyman alpha treatment.
struct Hhebrd {
  double STHE{};
  int NUNHHE{};  // > 0 the H-He quasi-molecular Lyman alpha data are used
};
inline Hhebrd hhebrd;

// Keywords of the hydrogen pseudo-continuum treatment.
struct Gompar {
  double HGLIM{};  // electron density above which it applies
  int IHGOM{};     // > 0 series with lower level up to IHGOM are treated so
};
inline Gompar gompar;

// Stark and van der Waals widths for molecular lines that give none.
struct Brdstd {
  double GSSTD{};
  double GWSTD{};
};
inline Brdstd brdstd;

// Level energy window and quantum-number switches of the line-to-level matching.
struct Qflags {
  // ERANGE: relative energy window of a level when its model atom gives none; the name
  // carries an underscore because ERANGE is the C library's errno macro.
  double ERANGE_{};
  int ISPICK{};  // use the spin quantum number
  int ILPICK{};  // use the orbital quantum number
  int IPPICK{};  // use the parity
};
inline Qflags qflags;

// Quasi-molecular satellite tables of Lyman alpha, beta, gamma and Balmer alpha
// (> 0: read the table; its loader sets the value to the unit 67).
struct Quasun {
  int NUNALP{};
  int NUNBET{};
  int NUNGAM{};
  int NUNBAL{};
};
inline Quasun quasun;

// Switches of the tabulated hydrogen, He I and He II line profiles.
struct Hheprf {
  int IHYDPR{};  // hydrogen profile tables (rewritten to the unit used once loaded)
  int IHE1PR{};
  int IHE2PR{};
};
inline Hheprf hheprf;

// Work values of the hydrogen and He II Stark profiles for the line being
// evaluated, followed by three keyword values.
struct Auxhyd {
  double STKIJ{};   // Stark constant K_ij of the line (Angstrom per unit field)
  double STKF0{};   // K_ij times the normal field strength (Angstrom)
  double STDOP{};   // Doppler width in units of beta
  double STBNU{};   // beta per Hz of frequency offset
  double BERGFC{};  // factor on the dissolved-level field parameter
  double CUTLYM{};  // Lyman-series cut of the hydrogen model atom
  double CUTBAL{};  // Balmer-series cut of the hydrogen model atom
};
inline Auxhyd auxhyd;

// CPU time between the last two calls of the timing log.
struct Timeta {
  float TMDELT{};
};
inline Timeta timeta;

// Wavelength-set counters.
struct Lblank {
  int ISETNO{};  // ordinal of the current set within the line-list portion; 0 before the first
  int ISETLM{};  // limit of the set loop: the loop goes on while ISETNO < ISETLM
};
inline Lblank lblank;

// Unit number handed to the ion data files (34 + n for the averaged-level files, 94 for model atoms).
struct Inunit {
  int INUNIT{};
};
inline Inunit inunit;

// Counters of the model-atom reading.
struct Strpar {
  int NMERG{};   // merged levels met so far over all ions
  int ILEVIN{};  // level number within the ion being read
};
inline Strpar strpar;

}  // namespace korvane
