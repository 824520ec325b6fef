// Bisection search in a monotonic table.
#pragma once

#include <span>

namespace korvane {

// Index J of X in XX(1..N), increasing or decreasing: XX(J) <= X < XX(J+1)
// inside an increasing table (the reverse for a decreasing one), J = 0
// before the first value and J = N beyond the last; X equal to XX(1) gives
// 1 and X equal to XX(N) gives N - 1. NDIM is accepted and not used.
void locate(std::span<const double> XX, int N, double X, int& J, int NDIM);

}  // namespace korvane
