// Broadening kernels: rotation with linear limb darkening, Gaussian
// instrument and radial-tangential macroturbulence.
#include <array>
#include <cmath>
#include <numbers>

#include "tools/kerlune/kerlune.hpp"

namespace korvane::kerlune {

namespace {
// Macroturbulence profile at x = 0, 0.1, ..., 2.0 in units of V SLAM / c.
constexpr std::array<double, 21> gm = {1.128, 0.939, 0.773, 0.628, 0.504, 0.399, 0.312,
                                       0.240, 0.182, 0.133, 0.101, 0.070, 0.052, 0.037,
                                       0.024, 0.017, 0.012, 0.010, 0.009, 0.007, 0.006};
}  // namespace

// Half kernel G(1..NR+1) on x_j = (j-1) XLMAX / NR, normalised so that both
// halves together sum to 1 by the trapezoid rule.
void kernel(int MODE, int& NR, double V, double SLAM, double FWHM, double& XLMAX, std::vector<double>& G) {
  constexpr double pi = std::numbers::pi;
  if (MODE == 3) NR = 20;
  G.assign(static_cast<std::size_t>(NR) + 1, 0.0);

  if (MODE == 1) {
    constexpr double eps = 0.6;
    XLMAX = V * SLAM / 299792.5;
    const double norm = pi * XLMAX * (1.0 - eps / 3.0);
    for (int j = 0; j <= NR; ++j) {
      const double y = static_cast<double>(j) / NR;  // x_j / XLMAX, exactly 1 at the edge
      const double u = std::abs(1.0 - y * y);
      G[j] = (2.0 * (1.0 - eps) * std::sqrt(u) + (pi * eps / 2.0) * u) / norm;
    }
  } else if (MODE == 2) {
    XLMAX = 3.0 * FWHM;
    const double D0 = 0.60056 * FWHM;
    for (int j = 0; j <= NR; ++j) {
      const double x = j * XLMAX / NR;
      G[j] = (0.5641896 / D0) * std::exp(-(x / D0) * (x / D0));
    }
  } else {
    XLMAX = 2.0 * V * SLAM / 299792.5;
    for (int j = 0; j <= NR; ++j) G[j] = gm[j];
  }

  double S = G.front() + G.back();
  for (int j = 1; j < NR; ++j) S += 2.0 * G[j];
  for (double& g : G) g /= S;
  G.front() /= 2.0;
  G.back() /= 2.0;
}

}  // namespace korvane::kerlune
