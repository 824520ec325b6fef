// The continuum of one depth at one frequency, shared by the opacity
// routines of the set grid and of the continuum grid: the bound-free sum over
// the explicit levels with its LTE stimulated emission, the free-free sum,
// the additional sources and, when selected, the Lyman far wings. Each
// caller combines the sums into its own absorption, emission and scattering.
#pragma once

#include <array>

#include "common/limits.hpp"
#include "continuum/opacity.hpp"

namespace korvane {

// Fills columns 1..N of CROSS: every level's cross-section at FR(1..N), all
// MLEV rows of those columns cleared first.
void fill_cross_sections(CrossArray& CROSS, const FreqArray& FR, int N);

// Constants of one depth.
struct DepthConstants {
  double T;      // temperature, K
  double ANE;    // electron density, cm^-3
  double HKT;    // h / kT, s
  double TK;     // 1 / kT, erg^-1
  double SGFF;   // hydrogenic free-free constant
  double CON;    // Saha constant: LTE population = CON ne n+ (g / g+) exp(E / kT)
  double CONTS;  // threshold of the stimulated-emission term
  double SCE;    // Thomson scattering, cm^-1
  // The dissolved fraction dwnfr1 gives is finite at this depth for every
  // level of charge 1 or 2 whose edge lies below 1e17 Hz: its constants are
  // finite and small enough that no step overflows.
  bool DWFINITE;
  // Tables of the levels 1..NLEVEL and of the ions 1..NION (index i - 1
  // and IL - 1; entries beyond the counts are not set), worked out once per
  // depth for every point: the Boltzmann factors exp(ENION(i) / kT) of the
  // stimulated emission and exp(h FRNFF(IL) / kT) of the free-free term
  // above FRNFF, where the exponent lies below 700 (0 elsewhere, where they
  // are not used), and the edge frequencies ENION(i) / h.
  std::array<double, MLEV> EXPLEV;
  std::array<double, MLEV> FREDGE;
  std::array<double, MIONS> EXPFF;
};

DepthConstants depth_constants(int ID);

// How the bound-free sum treats small terms.
struct PointRules {
  // Skip a level whose population, or whose continuum level's population,
  // lies below 1e-20 (32-bit).
  bool population_floor;
  // Drop a stimulated-emission term below CONTS; without the threshold every
  // term is kept and goes to EBFX.
  bool conts_drop;
};

// Sums of one point. The stimulated emission is split in two: EBF still
// takes the factor X = exp(-h nu / kT), EBFX has it already (terms whose
// exp(E / kT) alone would overflow, and every term without the threshold).
struct PointSums {
  double ABF;   // bound-free absorption, cm^-1
  double EBF;   // LTE stimulated emission per electron, without X
  double EBFX;  // the same with X
  double AFF;   // free-free absorption per electron
  double ABAD;  // additional sources (Lyman wings included), absorption
  double EMAD;  // and emission
  double SCAD;  // and scattering
  double ABLY;  // the Lyman-wing parts alone, 0 when they are not selected
  double EMLY;
  double SCLY;
  double X;   // exp(-h nu / kT)
  double X1;  // 1 - X
  double B;   // 2 h nu^3 / c^2
};

// The sums of depth ID at frequency FR, whose cross-sections are column ij
// of CROSS.
PointSums continuum_point(int ID, const DepthConstants& C, double FR, const CrossArray& CROSS, int ij,
                          PointRules rules);

}  // namespace korvane
