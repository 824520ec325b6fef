// Shared records of the line lists: the loaded atomic and molecular lines,
// the current set's line samples and the non-LTE line tables.
//
// Arrays with one element per line grow with the lines loaded (Vec1, Vec2):
// the reader calls ensure(n) before it stores line n, and the set builder
// before it stores the n-th line of a set. Everything else is fixed static
// storage, zero-filled at compile time (`constinit`).
#pragma once

#include "common/farray.hpp"
#include "common/limits.hpp"
#include "synthesis/records.hpp"

namespace korvane {

inline constexpr int MSETSP = 20;  // special-profile (He II) lines per set

// Loaded atomic lines, il = 1..NLNTOT <= MLIN0, in increasing wavelength; and the set sample.
struct Lintot {
  Vec1<double> LINFRQ;  // centre frequency, Hz
  Vec1<float> LINELO;   // lower-level energy / k, K
  Vec1<float> LINEUP;   // upper-level energy / k, K
  Vec1<float> LINGFL;   // ln(gf) - 4.201467
  Vec1<float> LINEXT;   // half-extent of the wings, Hz
  Vec1<float> LINBNU;   // 2 h nu^3 / c^2 of a line between explicit levels
  Vec1<int> LINION;     // 100 x atomic number + stage
  Vec1<int> LINNLC;     // 0 LTE, > 0 tabulated non-LTE line, -1 between explicit levels
  Vec1<int> LINLLO;     // explicit lower level, 0 none
  Vec1<int> LINLUP;     // explicit upper level, 0 none
  Vec1<int> LINCON;     // wind mode: continuum frequency next to the line
  Vec1<int> SETLIN;     // SETLIN(i), i = 1..NLNSET <= MSETL: loaded line of set line i
  Vec1<int> SETLIP;     // the previous set's SETLIN
  int NLNTOT{};
  int NLNSET{};
  int IRELOD{};  // 1: a molecular list must be reloaded before the next set
  int NLNNLT{};  // tabulated non-LTE lines of the portion
};
inline constinit Lintot lintot;

// Damping and profile data of the loaded atomic lines (il as in lintot).
struct Linprf {
  Vec1<float> LINGRD;               // radiative damping, s^-1
  Vec1<float> LINGST;               // Stark damping per electron, s^-1 cm^3
  Vec1<float> LINGVW;               // van der Waals damping per unit VDWFAC
  Array2<float, 4, MGRIEM> GRIWID;  // column LINGRI(il): the line's widths on the T grid
  Vec1<int> LINPRC;                 // < 0 own widths, 1..20 He I table line, 0 standard
  Vec1<int> LINSPC;                 // 0 Voigt, 1 H, 2..5 He I, 6..24 He II
  Vec1<int> LINGRI;                 // column of GRIWID for LINPRC < 0
  Array1<int, MSETSP> SETSPC;       // the set's LINSPC codes above 5, in set order
  int NSETSP{};
};
inline constinit Linprf linprf;

// Wind mode: radiation-temperature slot 1..3 of each loaded atomic line's lower level.
struct Ipotls {
  Vec1<int> LINPOT;
};
inline constinit Ipotls ipotls;

// Two-level non-LTE tables per (tabulated line K = LINNLC(il), depth).
struct Linnlt {
  Array2<double, MNLT, MDEP> NLTOPA;  // line-centre opacity factor
  Array2<double, MNLT, MDEP> NLTSRC;  // line source function
};
inline constinit Linnlt linnlt;

// Loaded molecular lines, per-line arrays indexed (il, ilist), il = 1..NMLIN(ilist) <= MLINM0.
struct Moltot {
  Vec2<double, MLIST> MLFRQ;  // centre frequency, Hz
  Vec2<float, MLIST> MLELO;   // lower-level energy / k, K
  Vec2<float, MLIST> MLGFL;   // ln(gf) - 4.201467
  Vec2<float, MLIST> MLEXT;   // half-extent, Hz
  Vec2<float, MLIST> MLGRD;   // radiative damping / 4 pi
  Vec2<float, MLIST> MLGST;   // Stark damping per electron / 4 pi
  Vec2<float, MLIST> MLGVW;   // van der Waals factor / 4 pi
  Vec2<float, MLIST> MLGH2;   // 9-number lists only, as read
  Vec2<float, MLIST> MLXH2;
  Vec2<float, MLIST> MLGHE;
  Vec2<float, MLIST> MLXHE;
  Vec2<int, MLIST> MLMOL;     // molecule index in the molecular-equilibrium table
  Vec2<int, MLIST> MSETLN;    // MSETLN(i, ilist), i = 1..NMLSET(ilist) <= MLINM: loaded line of set line i
  Vec2<int, MLIST> MSETLP;    // the previous set's MSETLN
  Array1<int, MLIST> NMLIN;   // lines of the loaded portion
  Array1<int, MLIST> NMLSET;  // lines of the current set
  Array1<int, MLIST> NMLCUM;  // lines kept since the main routine's last reset
  Array1<int, MLIST> MLUNIT;  // unit number of the list
  Array1<int, MLIST> MLDONE;  // 1: no lines left for the remaining sets
  Array1<int, MLIST> MLBRD;   // 1: 9-number records (H2 and He broadening)
  int NMLIST{};
};
inline constinit Moltot moltot;

// Wavelength (nm, vacuum) of the last record of each list that passed the wavelength test.
struct Alendm {
  Array1<double, MLIST> WLMEND;
};
inline constinit Alendm alendm;

}  // namespace korvane
