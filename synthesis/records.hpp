// Shared records of spectrum synthesis and radiative transfer: the current
// set's frequency grid and line placement, the opacities handed to the
// solvers, the emergent flux, and the spherical wind model.
//
// Every scalar member carries an initialiser and every record is `constinit`,
// so the records are zero-filled at compile time and live in untouched static
// storage until used.
#pragma once

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// Speed of light in Angstrom/s: every WLAM is CLIGHT_ANG / FREQ.
inline constexpr double CLIGHT_ANG = 2.997925e18;
// The same held at 32-bit precision, as the transfer diagnostics form their
// wavelengths (about 3.5e-8 larger).
inline constexpr double CLIGHT_ANG_F = double(2.997925e18f);

// Frequency grid of the current set, and the continuum grid.
struct Freqsy {
  Array1<double, MFRQ> FREQ;    // Hz, decreasing; standard mode: 1, 2 the set edges, grid from 3
  Array1<double, MFRQ> WFREQ;   // trapezoid weight in frequency, Hz
  Array1<double, MFRQ> WLAM;    // wavelength, Angstrom
  Array1<double, MFRQ> CIW1;    // interpolation weight of the value at point 2 (wind: of FREQC(IJCI))
  Array1<double, MFRQ> CIW2;    // interpolation weight of the value at point 1
  Array1<double, MFRQ> BNUFAC;  // wind mode: 2 h nu^3 / c^2
  Array1<double, MFRQ> FREQSV;  // wind mode: FREQ as the set was built
  Array1<double, MFRQ> WLAMSV;  // wind mode: WLAM as the set was built
  Array1<double, MFRQ> FREQC;   // continuum frequencies, Hz, decreasing
  Array1<double, MFRQ> WLAMC;   // continuum wavelengths (Angstrom in wind mode, else nm)
  Array1<int, MFRQ> IJCI;       // wind mode: continuum interval holding each set point
};
inline constinit Freqsy freqsy;

// Opacities of the set per (frequency, depth) for the plane-parallel solvers.
struct Rteopa {
  Array2<double, MFRQ, MDEP> RTABS;  // total extinction, absorption plus scattering, cm^-1
  Array2<double, MFRQ, MDEP> RTEMS;  // emission without the scattering term
  Array2<double, MFRQ, MDEP> RTSCA;  // scattering, cm^-1
};
inline constinit Rteopa rteopa;

// Emergent flux of the set points; wind mode also the continuum flux.
struct Emflux {
  Array1<double, MFRQ> FLUX;
  Array1<double, MFRQ> FLUXC;  // wind mode, on the continuum grid
};
inline constinit Emflux emflux;

// Depth (wind mode: point on the central ray) where each set point reaches tau = 2/3.
struct Refdep {
  Array1<int, MFRQ> IREF;
};
inline constinit Refdep refdep;

// Grid points of the set's line centres.
struct Linctr {
  double FRCON{};  // grid points per Hz
  // IJCNTR(il), il = 1..NLNSET <= MSETL: grid point nearest to set line il.
  Vec1<int> IJCNTR;
  // IJCNTM(il, ilist), il = 1..NMLSET(ilist) <= MLINM: the same for molecular list ilist.
  Vec2<int, MLIST> IJCNTM;
};
inline constinit Linctr linctr;

// Depth factors at the set's reference frequency.
struct Lindep {
  Array1<double, MDEP> PLANKS;  // Planck function
  Array1<double, MDEP> STIMS;   // 1 - exp(-h nu / kT)
  Array1<double, MDEP> BOLTS;   // exp(-h nu / kT)
};
inline constinit Lindep lindep;

// Doppler widths per element and depth, and the van der Waals perturber factor.
struct Prfqua {
  Array2<double, MELEM, MDEP> DOPINV;  // inverse Doppler width, 1/Hz (wind mode: per unit frequency)
  Array1<double, MDEP> VDWFAC;
};
inline constinit Prfqua prfqua;

// Hydrogen lines of the set.
struct Hylpar {
  int IHYL{};   // -1 none, 0 edges only and interpolated, 1 every point
  int ISERH{};  // series: lower principal quantum number
  int MHLOW{};  // lowest upper level reaching the set
  int MHUPP{};  // highest upper level considered
};
inline constinit Hylpar hylpar;

// He II lines of the set.
struct He2par {
  int IFHE2{};   // >= 1: He II lines by the dedicated routines (control file)
  int IHE2L{};   // -1 none, 1 yes
  int ISERHE{};  // series: lower level 1..12
  int MHELOW{};
  int MHEUPP{};
};
inline constinit He2par he2par;

// Wind mode: hydrogen lines per set point.
struct Hylpaw {
  Array1<int, MFRQ> IHYLW;
  Array1<int, MFRQ> ISERHW;
  Array1<int, MFRQ> MHLOWW;
  Array1<int, MFRQ> MHUPPW;
};
inline constinit Hylpaw hylpaw;

// Wind mode: He II lines per set point.
struct He2paw {
  Array1<int, MFRQ> IHE2LW;
  Array1<int, MFRQ> ISERHEW;
  Array1<int, MFRQ> MHELOWW;
  Array1<int, MFRQ> MHEUPPW;
};
inline constinit He2paw he2paw;

// Scattering emissivity sigma J per depth at the two set-edge points.
struct Consca {
  Array2<double, MDEP, 2> CSCEM;
};
inline constinit Consca consca;

// Contribution-function work area and the grid-point-to-line map.
struct Ctrfun {
  Array1<double, MDEP> CFUC1;  // output-angle intensity profile of set point 1
  Array1<double, MDEP> CFUC2;  // the same of set point 2
  Array1<double, MDEP> CFINT;  // contribution function of the emergent intensity
  Array1<double, MDEP> CFDEP;  // contribution function of the relative line depression
  Array1<double, MDEP> CFOPA;  // opacity attenuating CFDEP
  Array1<double, MFRQ> CFABL;  // line opacity per set point at the current depth
  Array1<double, MFRQ> CFEML;  // line emission likewise
  Array1<int, MFRQ> ILNCTR;    // loaded line whose centre lies on the point, 0 none
};
inline constinit Ctrfun ctrfun;

// Wind opacity table grid and per-ray density interpolation.
struct Extmod {
  Array1<double, MDENS> DENSX;            // densities of the radial table points, increasing inwards
  Array2<double, MRAY, MPRAY> VRFINE;     // radial velocity at fine ray points, cm/s
  Array2<double, MRAY, 2 * MPRAY> YDRAY;  // density weight of DENSX(KYRAY) at each ray point
  Array2<int, MRAY, 2 * MPRAY> KYRAY;     // DENSX(k-1) <= rho < DENSX(k), k in 2..NRDENS
  int NFX{};                              // frequencies of the table (NFREQ of the set)
};
inline constinit Extmod extmod;

// Wind continuum opacity per (continuum frequency, depth), divided by CLUMP.
struct Conopa {
  Array2<double, MFRQ, MDEP> ABSCW;  // absorption with electron scattering
  Array2<double, MFRQ, MDEP> EMSCW;  // thermal emission
  Array2<double, MFRQ, MDEP> SCACW;  // scattering
};
inline constinit Conopa conopa;

// Wind total opacity of the set per (set frequency, radial point).
struct Copac {
  Array2<double, MFRQ, MDENS> ABSW;  // total absorption divided by CLUMP
  Array2<double, MFRQ, MDENS> SRCW;  // thermal source function
};
inline constinit Copac copac;

// Wind velocity field and parameters.
struct Covel {
  Array1<double, MDEP> VEL;              // radial velocity, cm/s, outward positive
  Array2<double, MRAY, 2 * MDEP> VZRAY;  // projected velocity at each depth crossing, units of c
  Array1<double, MDEP> DVFINE;           // largest projected-velocity step of the fine grids, cm/s
  double AMDOT{};                        // mass-loss rate, g/s
  double AMD4PI{};                       // AMDOT / 4 pi
  double BETA{};                         // velocity-law exponent
  double VINF{};                         // terminal velocity: km/s during set-up, then cm/s
};
inline constinit Covel covel;

// Wind radial grid and ray geometry.
struct Coradi {
  Array1<double, MDEP> R;            // radius, cm; R(ND) = RSTAR
  double RSTAR{};                    // stellar radius, cm
  Array1<double, MRAY> PRAY;         // impact parameter, cm
  Array1<double, MDEP> AJMEAN;       // continuum mean intensity of the last formal solution
  Array2<double, MRAY, MDEP> DZRAY;  // path between successive depth points along a ray, cm
  Array1<int, MRAY> NDRAY;           // depth points crossed on the near half
  Array1<int, MRAY> NPTRAY;          // points on the near half (fine points included)
  int NRAY{};
  int NRAYNC{};  // non-core rays
  int NCORE{};   // core rays
  int NRFINE{};  // rays 2..NRFINE have fine grids
  int NRDENS{};  // radial points of the wind opacity table
};
inline constinit Coradi coradi;

// Wind dilution, radiation temperatures and clumping.
struct Opavel {
  Array1<double, MDEP> DILUT;      // 2W, 1 at the stellar radius
  Array1<double, MDEP> SPARE;      // unused, keeps the record's layout
  Array2<double, 3, MDEP> TRADIA;  // radiation temperature of slot s at each point, K
  Array1<double, MDEP> CLUMP;      // clumping factor
};
inline constinit Opavel opavel;

// Direction cosines and angle weights of the wind rays.
struct Comang {
  Array2<double, MRAY, MDEP> AMUR;   // mu of ray iu at point id (iu >= id)
  Array2<double, MRAY, MDEP> WJRAY;  // weight of ray iu in the mean intensity at point id
  Array1<double, MRAY> WHRAY;        // weight of ray iu in the emergent flux
};
inline constinit Comang comang;

// Fine grids along the wind rays.
struct Coraf {
  Array2<double, MRAY, MPRAY> DZFINE;      // path from point k to k+1 on the near half, cm
  Array2<double, MRAY, 2 * MPRAY> VZFINE;  // projected velocity, units of c; far half mirrored
};
inline constinit Coraf coraf;

// Wind continuum scattering emissivity per (continuum frequency, radial point).
struct Conscv {
  Array2<double, MFRQ, MDENS> SCEMW;
};
inline constinit Conscv conscv;

}  // namespace korvane
