// Shared records of the line profiles: the Voigt expansion table, the
// tabulated He I, He II and hydrogen Stark profiles, the quasi-molecular
// satellite tables and the H-He and pseudo-continuum tables.
//
// Every scalar member carries an initialiser and every record is `constinit`,
// so the tables are zero-filled at compile time and cost no memory until loaded.
#pragma once

#include "common/farray.hpp"
#include "common/limits.hpp"
#include "common/records.hpp"

namespace korvane {

inline constexpr int NVOIGT = 2001;  // Voigt expansion points, v = 0..10 step 0.005

// He I tables: the 4471 line and the three other lines (4387.93, 4026.2, 4921.93).
inline constexpr int MHE1T = 4;    // temperatures of the He I tables
inline constexpr int M447WL = 80;  // wavelength points of the 4471 line
inline constexpr int M447NE = 7;   // densities of the 4471 line
inline constexpr int MHE1WL = 50;  // wavelength points of the other lines
inline constexpr int MHE1NE = 8;   // densities of the other lines
inline constexpr int MHE1LN = 3;   // the other lines

// He II tables.
inline constexpr int MHE2LN = 19;  // table lines
inline constexpr int MHE2WL = 36;  // offsets per line
inline constexpr int MHE2T = 6;    // temperatures per line
inline constexpr int MHE2NE = 11;  // densities per line

// Hydrogen Stark and XENOMORPH tables.
inline constexpr int MHYLN = 78;   // table lines
inline constexpr int MHYWL = 55;   // offsets per line
inline constexpr int MHYT = 7;     // temperatures per line
inline constexpr int MHYNE = 20;   // densities per line
inline constexpr int MHYLOW = 4;   // lower levels i of the tabulated lines i -> j
inline constexpr int MHYUPP = 22;  // upper levels j

inline constexpr int MQSAT = 1400;  // rows of a satellite table
inline constexpr int MHHE = 1000;   // points of the H-He Lyman-alpha table
inline constexpr int MGOM = 1000;   // points of the pseudo-continuum table

// Voigt function expansion H(a, v) = H0 + a H1 + a^2 H2 at v = (k - 1) / 200.
struct Voitab {
  Array1<double, NVOIGT> H0;
  Array1<double, NVOIGT> H1;
  Array1<double, NVOIGT> H2;
};
inline constinit Voitab voitab;

// He I 4471 profile table.
struct Pro447 {
  Array3<double, M447WL, MHE1T, M447NE> PRF447;  // (point, temperature, density)
  Array2<double, M447WL, M447NE> DLM447;         // offset from the centre, Angstrom
  Array1<double, M447NE> XNE447;                 // log10 electron density
};
inline constinit Pro447 pro447;

// He I profile tables of 4387.93, 4026.2 and 4921.93 (line L = 1..3).
struct Prohe1 {
  Array4<double, MHE1WL, MHE1T, MHE1NE, MHE1LN> PRFHE1;  // (point, temperature, density, L)
  Array3<double, MHE1WL, MHE1NE, MHE1LN> DLMHE1;         // offset, Angstrom (point, density, L)
  Array1<double, MHE1NE> XNEHE1;                         // log10 electron density
  Array2<int, MHE1NE, MHE1T> NWLHE1;                     // points per (density, IHE); IHE 1 is 4471
};
inline constinit Prohe1 prohe1;

// He II profiles interpolated to the model depths.
struct He2prf {
  Array3<double, MHE2LN, MDEP, MHE2WL> PRFHE2;  // log10 profile (L, depth, offset)
  Array2<double, MHE2LN, MHE2WL> WLHE2;         // log10 offset, Angstrom
  Array1<int, MHE2LN> NWLHE2;
  Array1<int, MHE2LN> ILHE2;  // lower principal quantum number
  Array1<int, MHE2LN> JUHE2;  // upper principal quantum number
};
inline constinit He2prf he2prf;

// Raw He II table of the line being read.
struct He2dat {
  Array2<double, MHE2WL, MHE2LN> ALHE2;          // offsets, Angstrom, at least 1e-4
  Array1<double, MHE2T> TTHE2;                   // log10 T grid
  Array2<double, MHE2NE, MHE2LN> ANEHE2;         // log10 ne grid
  Array3<double, MHE2WL, MHE2T, MHE2NE> PRFTB2;  // log10 profile (offset, temperature, density)
  int NWLTB2{};
  int NTHE2{};
  int NEHE2{};
};
inline constinit He2dat he2dat;

// `auxhyd` (Stark work values and three keyword values) lives in common/records.hpp.

// Hydrogen Stark profile tables and their interpolation to the model depths.
struct Hydprf {
  Array3<double, MHYLN, MDEP, MHYWL> PRFHYD;  // log10 profile (L, depth, offset)
  Array2<double, MHYLN, MHYWL> WLHYD;         // log10 offsets
  Array1<int, MHYLN> NWLHYD;
  Array2<double, MHYWL, MHYLN> ALHYD;                // offsets, not logarithmic
  Array2<double, MHYT, MHYLN> TTHYD;                 // log10 T grid
  Array2<double, MHYNE, MHYLN> ANEHYD;               // log10 ne grid
  Array4<double, MHYWL, MHYT, MHYNE, MHYLN> PRFTAB;  // log10 profile (offset, T, ne, L)
  Array2<double, MHYLOW, MHYUPP> WL0HYD;             // centre wavelength of line i -> j, Angstrom
  Array1<int, MHYLN> NWLTB;
  Array1<int, MHYLN> NTHYD;
  Array1<int, MHYLN> NEHYD;
  Array2<int, MHYLOW, MHYUPP> ILHYD;  // table line of i -> j, 0 none
  int IHYTAB{};                       // 0 layout 1 read, 1 layout 2 read
  int NLHYD{};                        // lines read from a layout-2 file
};
inline constinit Hydprf hydprf;

// XENOMORPH hydrogen profile tables (blue and red halves).
struct Xenprf {
  Array4<double, MHYLN, MHYWL, MHYT, MHYNE> XENTB;  // blue half as read (L, offset, T, ne)
  Array4<double, MHYLN, MHYWL, MHYT, MHYNE> XENTR;  // red half as read
  Array3<double, MHYLN, MDEP, MHYWL> PRFXB;         // blue log10 profile (L, depth, offset)
  Array3<double, MHYLN, MDEP, MHYWL> PRFXR;         // red log10 profile
  Array2<double, MHYLN, MHYWL> WLXEN;               // log10 |dnu| / F0
  Array2<double, MHYT, MHYLN> TTXEN;                // log10 T grid
  Array2<double, MHYNE, MHYLN> ANEXEN;              // log10 ne grid
  double XNEMIN{};                                  // log10 ne below which the tables are not used
  Array1<int, MHYLN> NWLXEN;
  Array1<int, MHYLN> NTXEN;
  Array1<int, MHYLN> NEXEN;
  Array2<int, MHYLOW, MHYUPP> ILXEN;  // XENOMORPH line of i -> j, 0 none
  int IHXENB{};                       // keyword: > 0 reads the tables; then the unit used
};
inline constinit Xenprf xenprf;

// Quasi-molecular satellite table of one line.
struct Callard {
  Array2<double, MQSAT, 6> QSATAB;  // column 1 wavelength (Angstrom), 2..6 coefficients c1..c5
  double QSNRM1{};                  // normalising neutral-hydrogen density, cm^-3
  double QSNRM2{};                  // normalising proton density, cm^-3
  double QSEXP1{};
  double QSEXP2{};
  int NQSAT{};   // rows, 0 when not loaded
  int IQSWRN{};  // 1 once the density warning has been printed
};
inline constinit Callard callarda;  // Lyman alpha
inline constinit Callard callardb;  // Lyman beta
inline constinit Callard callardg;  // Lyman gamma
inline constinit Callard callardc;  // Balmer alpha

// H-He Lyman-alpha collision profile table.
struct Calhhe {
  Array1<double, MHHE> XHHE;  // wavelengths, Angstrom
  Array1<double, MHHE> SHHE;  // profile values
  int NHHE{};
};
inline constinit Calhhe calhhe;

// Hydrogen pseudo-continuum table.
struct Gomopa {
  Array1<double, MGOM> FRGOM;        // frequencies, Hz, increasing
  Array1<double, MGOM> WLGOM;        // wavelengths, Angstrom
  Array2<double, MGOM, MDEP> OPGOM;  // ln cross-section (point, depth)
  int NGOM{};
};
inline constinit Gomopa gomopa;

}  // namespace korvane
