// Composite Gauss-Legendre quadrature for the reference values of the tests.
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

namespace korvane::testing {

// Nodes and weights of the n-point Gauss-Legendre rule on [-1, 1].
struct GaussLegendre {
  std::vector<double> x;
  std::vector<double> w;
  explicit GaussLegendre(int n) : x(n), w(n) {
    for (int i = 0; i < n; ++i) {
      double z = std::cos(std::numbers::pi * (i + 0.75) / (n + 0.5));
      double dp = 0.0;
      for (int it = 0; it < 100; ++it) {
        double p0 = 1.0, p1 = 0.0;
        for (int k = 1; k <= n; ++k) {
          const double p2 = p1;
          p1 = p0;
          p0 = ((2.0 * k - 1.0) * z * p1 - (k - 1.0) * p2) / k;
        }
        dp = n * (z * p0 - p1) / (z * z - 1.0);
        const double dz = p0 / dp;
        z -= dz;
        if (std::fabs(dz) < 1e-16) break;
      }
      x[i] = z;
      w[i] = 2.0 / ((1.0 - z * z) * dp * dp);
    }
  }
};

// Integral of f over [a, b] with `panels` panels of a 10-point rule.
template <class F>
double integrate(F f, double a, double b, int panels) {
  static const GaussLegendre gl(10);
  const double h = (b - a) / panels;
  double s = 0.0;
  for (int p = 0; p < panels; ++p) {
    const double c = a + (p + 0.5) * h;
    for (std::size_t k = 0; k < gl.x.size(); ++k) s += gl.w[k] * f(c + 0.5 * h * gl.x[k]);
  }
  return 0.5 * h * s;
}

}  // namespace korvane::testing
