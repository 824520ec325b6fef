// Shared records of the continuum opacity: tabulated and averaged-level
// cross-sections, the Opacity Project fits and the dissolved-level constants.
#pragma once

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// Extra tabulated photoionisation cross-sections, up to 10 cases.
struct Photcs {
  Array2<double, MFRQ, 10> CSPH;  // cross-section (cm^2) of case k at set point ij, (ij, k)
  double WPH0{};                  // wavelength (Angstrom) of the lower record of the bracketing pair
  double WPH1{};                  // wavelength of the upper record
  Array1<double, 10> ATPH;        // species code: Z + (stage - 1)/100
  Array1<double, 10> EPH;         // excitation energy of the absorbing level, cm^-1
  Array1<double, 10> GPH;         // its statistical weight
  Array1<int, 10> LEVPH;          // explicit level that absorbs (> 0), else LTE population from the above
  int NPHT{};                     // number of cases (0 to 10)
};
inline Photcs photcs;

// Averaged-level cross-sections of up to 10 non-explicit level sets.
struct Crsavq {
  Array2<double, 10, MAVPT> QFREQ;   // table frequencies of set k, Hz, decreasing
  Array2<double, 10, MAVPT> QSIGMA;  // cross-section, cm^2
  Array1<double, 10> QATION;         // species code (as ATPH)
  Array1<double, 10> QE;             // excitation energy, cm^-1
  Array1<double, 10> QG;             // statistical weight
  Array1<double, 10> QSIGMAX;        // largest tabulated value, Mb; 0: the set is ignored
  Array1<int, 10> QNPTS;             // points stored
  int NQSET{};                       // number of sets (0 to 10)
};
inline Crsavq crsavq;

// Averaged-level cross-sections of the explicit levels (about 32 MB), and the
// flag the model-atom reader sets when any level has a kind 50 to 99.
struct Crsavg {
  Array2<double, MLEV, MAVPT> AVFREQ;   // table frequencies of level i, Hz, decreasing
  Array2<double, MLEV, MAVPT> AVSIGMA;  // cross-section, cm^2
  Array1<double, MLEV> AVSIGMAX;        // largest stored value, Mb; 0: level has no table
  Array1<int, MLEV> AVNPTS;             // points stored
  int AVFLAG{};                         // 1 once some level has an averaged-level kind
};
inline Crsavg crsavg;

// Opacity Project fits: at most 200 levels of at most 15 points.
struct Topb {
  Array2<double, 15, 200> SIGOP;  // log10 cross-section in Mb at each fit point
  Array2<double, 15, 200> XOP;    // log10(nu/nu0) of each fit point
  Array1<int, 200> NOP;           // fit points of each level
  int NTOTOP{};                   // levels loaded
  Array1<FixedString<10>, 200> LABOP;
  bool LOPREAD{};  // true once the file has been loaded
};
inline Topb topb;

// Per-depth constants of the dissolved-level treatment, for charges Z = 1 and 2.
struct Dwnpar {
  Array1<double, MDEP> DWNE23;   // ne^(-2/3)
  Array1<double, 2> DWZCUB;      // Z^3
  Array2<double, 2, MDEP> DWCF;  // (Z, depth)
  Array1<double, MDEP> DWCD;
};
inline Dwnpar dwnpar;

}  // namespace korvane
