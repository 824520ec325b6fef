// Photoionisation cross-sections of the explicit levels by kind, the
// hydrogenic bound-free and free-free Gaunt factors, and linear interpolation
// in a monotonic table. Cross-sections in cm^2, frequencies in Hz.
#pragma once

#include <span>

namespace korvane {

// Cross-section of level II at frequency FR. MODE 0: 0 below the level's
// edge; MODE 1: evaluated below the edge as well (dissolved edges).
double sigk(double FR, int II, int MODE);

// Bound-free Gaunt factor of a hydrogenic level of principal quantum number
// IQ; X is the frequency divided by Z^2.
double gaunt(int IQ, double X);

// Alternative bound-free Gaunt factor (kind 7); X as for gaunt.
double gntk(int IQ, double X);

// Free-free Gaunt factor at temperature T; X is the frequency divided by Z^2.
double gfree(double T, double X);

// Y at X from the table XA(1..N), YA(1..N), ascending or descending, by
// bisection and linear interpolation; outside the table the end interval is
// extended. NDIM is the declared length of the arrays and does not change
// the result.
double ylintp(double X, std::span<const double> XA, std::span<const double> YA, int N, int NDIM);

// The two steps of ylintp, for callers that interpolate several tables on one
// abscissa table at one X: the interval J (1..N-1, N >= 2) that ylintp uses,
// and the straight line through points J and J + 1 at X.
int ylintp_interval(double X, std::span<const double> XA, int N);
double ylintp_line(double X, std::span<const double> XA, std::span<const double> YA, int J);

}  // namespace korvane
