// Shared records of the opacity-table mode: the grid of temperatures and
// densities, the current grid point, the collected opacities and the table.
//
// The collection store and the table are large (about 96 MB and 168 MB) but
// zero-filled at compile time (`constinit`): outside the table mode their
// pages are never touched and cost no memory.
#pragma once

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

inline constexpr int MTEMP = 21;       // grid temperatures
inline constexpr int MRHO = 20;        // densities per temperature
inline constexpr int MFGRID = 100000;  // output wavelengths of the table
inline constexpr int MFACC = 6000000;  // collected points per grid point

// Grid of temperatures and densities.
struct Gridp0 {
  Array1<double, MTEMP> TEMPG;        // K
  Array2<double, MTEMP, MRHO> DENSG;  // density-like value, meaning set by KDENS
  Array2<double, MTEMP, MRHO> ELECG;  // electron density found at set-up, cm^-3
  Array1<double, MTEMP> RHOMOD;       // mass density of each model depth (model-depth grid)
  double TEMP1{};                     // first temperature as read; <= 0: the model's depths
  int NTEMP{};
  int NDENS{};               // densities as read, then those of the current temperature
  Array1<int, MTEMP> NDENT;  // densities of each temperature
};
inline constinit Gridp0 gridp0;

// Output choices of the table.
struct Tabout {
  FixedString<80> TABNAM;  // name of the text table
  int IBINGR{};            // 0: text table as well as the unformatted one
  int KDENS{};             // density-grid kind; remainder mod 10 is the density meaning
};
inline Tabout tabout;

// The current grid point.
struct Prfrgr {
  int NFCUM{};   // points collected
  int INDEXT{};  // temperature index
  int INDEXN{};  // density index
};
inline constinit Prfrgr prfrgr;

// Electron densities of the model depths, kept when they are the grid.
struct Elecm0 {
  Array1<double, MDEP> ELECM0;
};
inline constinit Elecm0 elecm0;

// Abundance factors per element and the saved depth-1 level populations.
struct Relabu {
  Array1<double, MELEM> RELABU;
  Array1<double, MLEV> POPSAV;
};
inline constinit Relabu relabu;

// 1 once the first grid point has been set up.
struct Igrddd {
  int IGRSET{};
};
inline constinit Igrddd igrddd;

// Continuum of the grid point on the continuum grid.
struct Conabs {
  Array1<double, MFRQ> GABSC;  // absorption, cm^-1
  Array1<double, MFRQ> GEMSC;  // emission
  Array1<double, MFRQ> GSCAC;  // scattering, cm^-1
};
inline constinit Conabs conabs;

// Output wavelengths of the table, uniform in ln(lambda).
struct Gridf0 {
  Array1<double, MFGRID> WLGRID;  // Angstrom, increasing
  int NFGRID{};
};
inline constinit Gridf0 gridf0;

// Opacities collected at the current grid point (count NFCUM of prfrgr).
struct Initab {
  Array1<double, MFACC> ABLTAB;  // ln(kappa / rho), cm^2 g^-1
  Array1<double, MFACC> WLTAB;   // wavelength, Angstrom
  int INTRPF{};                  // 1 interpolate onto the output grid, else average per interval
};
inline constinit Initab initab;

// The opacity table: ln(kappa / rho) per (temperature, density, output wavelength).
struct Fintab {
  Array3<float, MTEMP, MRHO, MFGRID> FINTAB;
};
inline constinit Fintab fintab;

}  // namespace korvane
