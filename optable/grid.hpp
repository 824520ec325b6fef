// Opacity-table mode: the grid of temperatures and densities, the set-up of
// each grid point and the table written at the end.
#pragma once

#include <span>
#include <string>

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// IACT 0 reads the grid from "fort.2" and sets up its first point; IACT 1
// stores the finished point (IGRD points finished before) and sets up the
// next.  INEXT becomes 1 while a further point is set up, 0 at the end.
void ingrid(int iact, int& inext, int igrd);

// The reading part of ingrid(0): records G1 to G5 of "fort.2" (G4 and G5
// only without IFEOS), the output wavelengths, and the temperatures and
// densities of the grid or the depths of the model of "fort.8", printed.
void read_grid();

// Continuum set-up of a grid point (IGRD points finished so far).
void inibl1(int igrd);

// IACT 0 saves the depth-1 level populations; any other value rescales them
// and the stage densities by the relative abundance factors.
void abnchn(int iact);

// Collects the absorption of the current set at depth 1 for the table.
void ougrid(const Array1<double, MFRQ>& abso);

// Reduces the points collected at the finished grid point onto the output
// wavelengths and stores them as its column of the table.
void reduce_point();

// Linear interpolation of the table X(1..N), Y(1..N) (increasing or
// decreasing in X, N >= 2) onto XX(1..NN), NN <= MFGRID, results in YY;
// beyond the table the end pair extrapolates.
void intrp(std::span<const double> x, std::span<const double> y, std::span<const double> xx,
           std::span<double> yy, int n, int nn);

// Writes the opacity table after the last grid point.
void fingrd();

// Spectral range (Angstrom) of a grid point at temperature T from the
// wavelength-range record as read: start LAM0 and end LAM1.
void point_range(double t, double& lam0, double& lam1);

// The current grid point for messages: its indices, temperature and density.
std::string point_label();

}  // namespace korvane
