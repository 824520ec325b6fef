// Broadening kernels: normalisation and shape against the analytic profiles.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

#include "tools/kerlune/kerlune.hpp"

namespace korvane::kerlune {
namespace {

// Sum of the weights over both halves of the symmetric kernel.
double both_halves(const std::vector<double>& G) { return 2.0 * std::accumulate(G.begin(), G.end(), 0.0); }

// The weights run from the centre to one edge, and the centre belongs to both halves. G[0]
// therefore holds half of the centre weight, and doubling the sum counts it once.
TEST(Kernel, WeightsOfEveryProfileSumToOne) {
  struct Case {
    int mode, nr;
    double v, slam, fwhm;
  };
  for (const Case c :
       {Case{1, 10, 3.0, 5000.0, 0.0}, Case{1, 1000, 50.0, 6563.0, 0.0}, Case{2, 10, 0.0, 5000.0, 0.1},
        Case{2, 777, 0.0, 5000.0, 2.5}, Case{3, 20, 4.0, 4000.0, 0.0}}) {
    std::vector<double> G;
    double xlmax = 0;
    // kernel takes nr by reference and mode 3 overwrites it, so the size is checked against the
    // value after the call.
    int nr = c.nr;
    kernel(c.mode, nr, c.v, c.slam, c.fwhm, xlmax, G);
    ASSERT_EQ(G.size(), static_cast<std::size_t>(nr) + 1);
    EXPECT_NEAR(both_halves(G), 1.0, 1e-13) << "mode " << c.mode << " nr " << c.nr;
  }
}

TEST(Kernel, RotationFollowsTheLimbDarkenedProfileAndVanishesAtItsEdge) {
  const double v = 40.0, slam = 5000.0, eps = 0.6;
  int nr = 2000;
  std::vector<double> G;
  double xlmax = 0;
  kernel(1, nr, v, slam, 0.0, xlmax, G);
  // The edge is the Doppler shift of v: 40 * 5000 / 299792.5 = 0.667.
  EXPECT_NEAR(xlmax, v * slam / 299792.5, 1e-12);
  EXPECT_EQ(G.back(), 0.0);

  // Profile of unit area over -xlmax .. xlmax; the weights are it times the step.
  const double pi = std::numbers::pi;
  auto profile = [&](double x) {
    const double u = 1.0 - (x / xlmax) * (x / xlmax);
    return (2.0 * (1.0 - eps) * std::sqrt(u) + pi * eps / 2.0 * u) / (pi * xlmax * (1.0 - eps / 3.0));
  };
  const double dlam = xlmax / nr;
  EXPECT_NEAR(2.0 * G[0] / dlam, profile(0.0), 1e-4 * profile(0.0));
  // The nodes run 1, 38 and so on to 1999, one step short of the edge. The profile falls towards
  // zero there, so the tolerance is scaled by the centre value.
  for (int j = 1; j < nr; j += 37) {
    EXPECT_NEAR(G[j] / dlam, profile(j * dlam), 1e-4 * profile(0.0)) << "j " << j;
  }
}

TEST(Kernel, GaussianIsAtHalfMaximumAtHalfTheFwhm) {
  const double fwhm = 0.35;
  int nr = 600;  // x = FWHM/2 is node 100: 100 * 3 FWHM / 600
  std::vector<double> G;
  double xlmax = 0;
  kernel(2, nr, 0.0, 5000.0, fwhm, xlmax, G);
  EXPECT_DOUBLE_EQ(xlmax, 3.0 * fwhm);
  // The full peak is 2 * G[0]; node 100 lies at 100 * 1.05 / 600 = 0.175, half the FWHM.
  EXPECT_NEAR(G[100] / (2.0 * G[0]), 0.5, 1e-4);
  EXPECT_GT(G[99], G[100]);
  EXPECT_LT(G[101], G[100]);
}

TEST(Kernel, MacroturbulenceReproducesItsTableOnTwentySteps) {
  const double table[21] = {1.128, 0.939, 0.773, 0.628, 0.504, 0.399, 0.312, 0.240, 0.182, 0.133, 0.101,
                            0.070, 0.052, 0.037, 0.024, 0.017, 0.012, 0.010, 0.009, 0.007, 0.006};
  int nr = 100;  // replaced by 20
  std::vector<double> G;
  double xlmax = 0;
  kernel(3, nr, 5.0, 6000.0, 0.0, xlmax, G);
  // The checks below index up to G[20], so a different nr ends the test here.
  ASSERT_EQ(nr, 20);
  EXPECT_NEAR(xlmax, 2.0 * 5.0 * 6000.0 / 299792.5, 1e-12);
  // Undo the normalisation with the interior point x = 0.1.
  const double scale = table[1] / G[1];
  EXPECT_NEAR(2.0 * G[0] * scale, table[0], 1e-12);
  EXPECT_NEAR(2.0 * G[20] * scale, table[20], 1e-12);
  for (int j = 1; j < 20; ++j) EXPECT_NEAR(G[j] * scale, table[j], 1e-12) << "j " << j;
}

}  // namespace
}  // namespace korvane::kerlune
