// Shared records of the input readers and the synthesis set-up: explicit ions,
// chemical elements, model-atom levels and photoionisation data, and the
// synthesis parameters read from the control file.
#pragma once

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// ---- Main input and explicit ions ----

// Per explicit ion 1..NION.
struct Ionpar {
  Array1<double, MIONS> FRNFF;  // frequency (Hz) of the first level above the highest explicit one
  Array1<int, MIONS> NFIRST;    // first level of the ion
  Array1<int, MIONS> NLAST;     // last explicit level of the ion
  Array1<int, MIONS> NNEXT;     // NLAST + 1: continuum level, first level of the next ion
  Array1<int, MIONS> IUPSUM;    // mode of the partition-function sum above the explicit levels
  Array1<int, MIONS> IZ;        // charge + 1 (1 neutral, 0 negative ion)
  Array1<int, MIONS> MODEFF;    // free-free mode
  Array1<int, MIONS> IUNBF;     // unit of the averaged-level cross-section file (0: none)
  Array1<int, MIONS> ILIMITS;   // 1 the level records carry energy and quantum-number windows; -1 undecided
};
inline Ionpar ionpar;

// Per explicit ion, as read from its ion record.
struct Iondat {
  Array1<int, MIONS> IATI;   // atomic number
  Array1<int, MIONS> IZION;  // charge: 0 neutral, -1 negative ion
  Array1<int, MIONS> NLEVS;  // explicit levels of the ion
};
inline Iondat iondat;

// Per explicit ion: the model-atom file and the averaged-level cross-section file (blank: none).
struct Ionfil {
  Array1<FixedString<40>, MIONS> FILEI;
  Array1<FixedString<40>, MIONS> FIBF;
};
inline Ionfil ionfil;

// Stellar parameters, composition per depth and the air-wavelength limit.
struct Inppar {
  double TEFF{};                       // effective temperature, K
  double LOGG{};                       // log10 surface gravity (cgs)
  Array1<double, MDEP> YTOT;           // particles per hydrogen (or reference) atom
  Array1<double, MDEP> WMM;            // mean mass per particle, g
  Array1<double, MDEP> WMY;            // mass of all atoms per hydrogen (or reference) atom, amu
  double AIRLIM{};                     // wavelength (Angstrom) above which wavelengths are in air
  Array2<double, MELEM, MDEP> ATDENS;  // number density of explicit atom k per depth, cm^-3
};
inline Inppar inppar;

// ---- Chemical elements ----

// Explicit atoms 1..NATOM.
struct Atopar {
  Array1<double, MATOM> AMASA;        // mass of the atom, g
  Array2<double, MATOM, MDEP> ABNAT;  // abundance per depth
  Array2<double, MATOM, MDEP> ABNCH;  // abundance change factor new/old per depth (1: none)
  Array1<int, MATOM> NZAT;            // atomic number
  Array1<int, MATOM> N0A;             // first level of the atom
  Array1<int, MATOM> NKA;             // last level of the atom (ground state of its highest ion)
};
inline Atopar atopar;

// Elements of the LTE ionisation balance.
struct Atoini {
  int NELEM{};                // elements in the balance
  Array1<int, MELEM> NSTAGE;  // ionisation stages of each element in the balance
  Array1<int, MELEM> IELOFF;  // 1: element left out of the balance
  Array1<int, MELEM> IELNIM;  // 0: implicit element, 1 otherwise
};
inline Atoini atoini;

// Per element, indexed by atomic number.
struct Atobln {
  Array2<double, MELEM, 8> ENEV;        // ionisation potential of stage j (1 = neutral), eV
  Array1<double, MELEM> AMAS;           // atomic mass, amu
  Array1<double, MELEM> ABUND;          // abundance relative to the reference atom (per depth in the balance)
  Array2<double, MELEM, MDEP> ABNDEP;   // abundance per depth
  Array1<double, MDEP> ABNREF;          // abundance of the reference atom before renormalisation
  Array1<FixedString<4>, MELEM> TYPAT;  // symbol, a blank then the symbol (" He ")
  Array1<int, MELEM> IATEX;             // explicit-atom index; 0 implicit, -1 left out
  Array2<int, MELEM, 9> IPOTCL;         // potential class of stage j (1, 2 or 3)
};
inline Atobln atobln;

// Partition functions of the depth being processed, and partition-function modes.
struct Pfstds {
  Array2<double, MSTAGE, MELEM> PFST;  // (stage, element)
  Array1<int, 100> MODPF;              // partition-function mode per atomic number
};
inline Pfstds pfstds;

// ---- Model atoms: levels ----

// Per explicit level.
struct Levpar {
  Array1<double, MLEV> ENION;  // ionisation energy, erg (sign as read; 0 merged level)
  Array1<double, MLEV> G;      // statistical weight (per depth for a merged level)
  Array1<int, MLEV> NQUANT;    // principal quantum number
  Array1<int, MLEV> IAT;       // explicit atom of the level
  Array1<int, MLEV> IEL;       // explicit ion of the level
  Array1<int, MLEV> ILK;       // for the continuum level NNEXT of an ion: that ion; else 0
  Array1<int, MLEV> IFWOP;     // 0 none, 1 occupation probability, < 0 merged superlevel
  Array1<int, 100> IMODAT;     // per atomic number: 0, 1 or 2 (element-record modes 4 and 5)
};
inline Levpar levpar;

// Label of each level.
struct Printp {
  Array1<FixedString<10>, MLEV> LEVLAB;
};
inline Printp printp;

// Map between program levels and the levels of the input model file.
struct Quasex {
  Array1<int, MLEV> LEVMOD;  // position of the program level in the model's list (0: absent)
  Array1<int, MLEV> MODLEV;  // program level of the model's k-th level
};
inline Quasex quasex;

// Energy and quantum-number windows of the levels, for matching lines to levels.
struct Levlimits {
  Array1<double, MLEV> ELIMLO;  // lower end of the excitation window, cm^-1 above the ion's ground level
  Array1<double, MLEV> ELIMHI;  // upper end, cm^-1
  Array1<int, MLEV> ISLO;       // spin quantum-number window
  Array1<int, MLEV> ISHI;
  Array1<int, MLEV> ILLO;  // orbital quantum-number window
  Array1<int, MLEV> ILHI;
  Array1<int, MLEV> IPLO;  // parity window
  Array1<int, MLEV> IPHI;
};
inline Levlimits levlimits;

// Merged superlevels.
struct Mrgpar {
  Array2<double, MMERG, MDEP> GMER;  // statistical weight of merged level k per depth
  Array1<int, MLEV> IMER;            // number k of a merged level, 0 for every other level
};
inline Mrgpar mrgpar;

// ---- Model atoms: photoionisation ----

// Photoionisation kind and fit parameters of each level.
struct Trapar {
  Array1<int, MLEV> BFKIND;  // photoionisation kind (0 when the level has no record)
  Array1<double, MLEV> BFPAR1;
  Array1<double, MLEV> BFPAR2;
  Array1<double, MLEV> BFPAR3;
  Array1<double, MLEV> BFPAR4;
};
inline Trapar trapar;

// Tabulated cross-section fits (kinds above 100): point k of level I is (k, I);
// BFKIND(I) - 100 points are filled. About 44 MB, in untouched static storage.
struct Topcs {
  Array2<double, 1650, MLEV> SFIT;  // log10 cross-section, Mb
  Array2<double, 1650, MLEV> XFIT;  // log10(nu/nu0)
};
inline Topcs topcs;

// Dissolved edges.
struct Dissol {
  Array1<double, MLEV> DISFRQ;  // dissolution-limit frequency, Hz (0: none)
  Array1<int, MLEV> DISFLAG;    // |MODE| of the bound-free record; 5 is the dissolved-edge treatment
};
inline Dissol dissol;

// (The averaged-level record crsavg, whose flag AVFLAG the model-atom reader
// sets, lives with the continuum records.)

// ---- Synthesis set-up ----

// Line-selection and grid-spacing parameters.
struct Blapar {
  double OPRMIN{};  // minimum line/continuum opacity ratio for keeping a line
  double SPACE{};   // maximum frequency-grid spacing, nm
  double CUTOFF{};  // line-wing cutoff distance (Angstrom as read, nm after the set-up)
  double TEMSTD{};  // temperature at the standard depth, K
  double DOPSTD{};  // Doppler velocity at the standard depth, cm/s
  double ALAMR{};   // reference wavelength, nm
};
inline Blapar blapar;

// Wavelength and frequency limits of the current set.
struct Limpar {
  double ALAM0{};   // start wavelength of the set (Angstrom as read, nm after the set-up)
  double ALSTOP{};  // end wavelength of the set, nm
  double FRBEG{};   // frequency of the set's start, Hz
  double FRFIN{};   // frequency of the final wavelength of the run, Hz
  double FRWING{};  // line-wing frequency limit of the current set
  double FRWPRV{};  // the same of the previous set
};
inline Limpar limpar;

// Line-list files: index 0 the atomic list, 1..MLIST the molecular lists.
struct Lispar {
  Array1<FixedString<40>, MLIST + 1, 0> LISTFN;
  Array1<int, MLIST + 1, 0> IBIN;  // 0 text list, otherwise binary
};
inline Lispar lispar;

// The six values of the wavelength-range record exactly as read (Angstrom, or signed default codes).
struct Alsave {
  double SALAM0{};
  double SALAST{};  // magnitude of the value read
  double SCUTOF{};
  double SCUTFS{};
  double SOPRMN{};
  double SSPACE{};
};
inline Alsave alsave;

// Line-list portion control.
struct Nxtini {
  double ALEND{};  // end wavelength of the last computed set, nm
  double ALAST{};  // final wavelength of the run, nm
  int NXTLIN{};    // 1: the atomic list was cut at MLIN0 and a further portion must be read
  int LLOPT{};     // atomic line-list option; its ones digit is the default binary flag
};
inline Nxtini nxtini;

// Per molecular line list.
struct Mlinre {
  Array1<double, MLIST> FRLSTM;  // frequency where the current portion ends
  Array1<double, MLIST> ALASTM;  // wavelength (nm) where the current portion ends
  Array1<double, MLIST> TMLIM;   // temperature limit of the list, K
  Array1<int, MLIST> NXTMOL;     // 1: the list was cut and a further portion must be read
  Array1<int, MLIST> IPRSEM;     // reuse position of the per-set molecular selection
  Array1<int, MLIST> IREADM;     // reuse flag of the per-set molecular selection
};
inline Mlinre mlinre;

// Output angles of the specific intensities.
struct Velpar {
  Array1<double, MMU> ANGMU;  // direction cosines, from 1 downwards
  Array1<double, MMU> ANGWT;  // their quadrature weights
  int NMU{};                  // angles in use (at most MMU)
  int ISPINT{};               // 0 no specific intensities; else the solvers use these angles
};
inline Velpar velpar;

// Wind run switches.
struct Velaux {
  double VELMAX{};  // velocity above which lines are rejected (km/s as read, cm/s after the set-up)
  int IEMOFF{};     // 0 drop rejected lines; > 0 (with NLTOFF > 0) drop only their emission
  int NLTOFF{};     // not 0: also drop the non-LTE lines at rejected depths
  int ITRAD{};      // > 0 radiation temperatures are computed
};
inline Velaux velaux;

// Drop line contributions whose opacity is not positive at a depth.
struct Lasers {
  bool LASOFF{};
};
inline Lasers lasers;

// Wind-mode line rejection per depth.
struct Linrej {
  Array1<int, MDEP> IEMREJ;  // 1: line emission omitted at that depth
  Array1<int, MDEP> ILNREJ;  // 1: LTE lines (and with NLTOFF the non-LTE ones) dropped there
};
inline Linrej linrej;

}  // namespace korvane
