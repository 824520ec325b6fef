// Spherical wind geometry, built once by the set-up in wind mode.
#pragma once

#include <span>

namespace korvane {

// Reads the wind-model record and extends the model outward with a beta-law
// velocity field.
void velset();

// Dilution factors and radiation temperatures of every depth.
void radtem();

// Impact-parameter rays, their projected velocities and fine grids.
void setray();

// Angle-integration weights of the mean intensity and the flux along the rays.
void wgtjh1();

// Solves the tridiagonal system with sub-diagonal A, diagonal B and
// super-diagonal C (A(1), C(N) unused) and right side R for U, without
// pivoting; elements 1..N are the first N of each span.
void tridag(std::span<const double> A, std::span<const double> B, std::span<const double> C,
            std::span<const double> R, std::span<double> U, int N);

}  // namespace korvane
