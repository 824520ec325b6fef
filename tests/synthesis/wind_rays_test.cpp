// Rays through a hand-made wind: the fine grids invert projected velocity to
// radius exactly at the depth points, far halves mirror near halves, rays
// without fine grids take the central ray's density indices, the stops on
// rays that cannot get a fine grid; the angle weights integrate what a cubic
// spline with their end conditions integrates exactly; tridag against a
// dense solve.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/stop.hpp"
#include "tests/common/io_test_util.hpp"
#include "wind_fixture.hpp"

namespace korvane {
namespace {

using windtest::Shell;
constexpr double CLIGHT = 2.997925e10;

using WindRays = io::InTempDir;

// Density at point k of ray iu from its index and weight into DENSX.
double ray_density(int iu, int k) {
  const int q = extmod.KYRAY(iu, k);
  const double w = extmod.YDRAY(iu, k);
  return (1 - w) * extmod.DENSX(q - 1) + w * extmod.DENSX(q);
}

// Fine point of ray iu whose projected velocity is nearest to v (cm/s).
int nearest_fine_point(int iu, double v) {
  int best = 1;
  for (int k = 1; k <= coradi.NPTRAY(iu); ++k) {
    if (std::abs(CLIGHT * coraf.VZFINE(iu, k) - v) < std::abs(CLIGHT * coraf.VZFINE(iu, best) - v)) best = k;
  }
  return best;
}

TEST_F(WindRays, FinePointsEndingAnIntervalRecoverTheDepthPoint) {
  Shell s;
  s.nrfine = s.nd + s.ncore;  // every ray, the central one too; rays past 8 on four points
  windtest::build(s);
  const int nray = coradi.NRAY;
  ASSERT_EQ(nray, 35);
  for (int iu = 2; iu <= nray; ++iu) {
    const bool central = iu == nray;
    double path = 0;  // z(1) - z(k), summed from the fine steps
    int k_prev = 1;
    for (int d = 1; d <= coradi.NDRAY(iu); ++d) {
      const double v = CLIGHT * covel.VZRAY(iu, d);
      const int k = nearest_fine_point(iu, v);
      ASSERT_NEAR(CLIGHT * coraf.VZFINE(iu, k), v, 1e-6 * (std::abs(v) + 1)) << iu << " " << d;
      // Radius from mu = v / y and r = p / sqrt(1 - mu^2); the radial velocity itself on the central ray.
      double r;
      if (central) {
        EXPECT_NEAR(extmod.VRFINE(iu, k), covel.VEL(d), 1e-10 * covel.VEL(d));
        r = coradi.R(d);  // the table ordinate itself
      } else {
        const double mu = CLIGHT * coraf.VZFINE(iu, k) / extmod.VRFINE(iu, k);
        r = coradi.PRAY(iu) / std::sqrt(1 - mu * mu);
        EXPECT_NEAR(r / coradi.R(d), 1.0, 1e-10) << "ray " << iu << " depth " << d;
      }
      // The point's density is the model density there.
      EXPECT_NEAR(ray_density(iu, k) / modelp.DENS(d), 1.0, 1e-10) << "ray " << iu << " depth " << d;
      // Path lengths: z = r mu from the outer boundary.
      for (int j = k_prev; j < k; ++j) path += coraf.DZFINE(iu, j);
      k_prev = k;
      const double z1 = coradi.R(1) * comang.AMUR(iu, 1);
      EXPECT_NEAR(path, z1 - coradi.R(d) * comang.AMUR(iu, d), 1e-9 * z1) << "ray " << iu << " depth " << d;
    }
    EXPECT_EQ(coraf.DZFINE(iu, coradi.NPTRAY(iu)), coraf.DZFINE(iu, coradi.NPTRAY(iu) - 1));
  }
}

TEST_F(WindRays, FarHalvesMirrorTheNearHalves) {
  Shell s;
  s.nrfine = 12;
  windtest::build(s);
  long nftot = 0;
  for (int iu = 2; iu <= coradi.NRAY; ++iu) {
    const int n = coradi.NPTRAY(iu);
    if (iu > coradi.NRAYNC) {
      nftot += n;
      continue;
    }
    nftot += 2 * n - 1;
    EXPECT_EQ(covel.VZRAY(iu, coradi.NDRAY(iu)), 0.0);  // the tangent point
    for (int k = 1; k < n; ++k) {
      EXPECT_EQ(coraf.VZFINE(iu, 2 * n - k), -coraf.VZFINE(iu, k)) << iu << " " << k;
      EXPECT_EQ(extmod.KYRAY(iu, 2 * n - k), extmod.KYRAY(iu, k)) << iu << " " << k;
      EXPECT_EQ(extmod.YDRAY(iu, 2 * n - k), extmod.YDRAY(iu, k)) << iu << " " << k;
    }
  }
  io::reset_all();
  std::istringstream in(file_bytes("fort.10"));
  std::string label;
  long value = 0;
  in >> label >> value;
  EXPECT_EQ(label, "NFTOT=");
  EXPECT_EQ(value, nftot);
}

TEST_F(WindRays, RaysWithoutFineGridsReadTheDepthPoints) {
  Shell s;
  s.nrfine = 6;
  windtest::build(s);
  const int nd = s.nd;
  ASSERT_EQ(coradi.NRDENS, nd);
  for (int k = 1; k <= nd; ++k) EXPECT_EQ(extmod.DENSX(k), modelp.DENS(k));
  for (int iu = 7; iu <= coradi.NRAY; ++iu) {
    ASSERT_EQ(coradi.NPTRAY(iu), coradi.NDRAY(iu));
    for (int k = 1; k <= coradi.NPTRAY(iu); ++k) {
      // Point k is depth k: index k + 1 with weight 0, the innermost index ND with weight 1.
      const int want = k == 1 ? 2 : (k < nd ? k + 1 : nd);
      const double wgt = k < nd ? 0.0 : 1.0;
      EXPECT_EQ(extmod.KYRAY(iu, k), want) << iu << " " << k;
      EXPECT_EQ(extmod.YDRAY(iu, k), wgt) << iu << " " << k;
      EXPECT_EQ(coraf.VZFINE(iu, k), covel.VZRAY(iu, k));
      EXPECT_EQ(coraf.DZFINE(iu, k), coradi.DZRAY(iu, k));
    }
  }
  // Impact parameters: one ray tangent to every point, core rays down to 0.
  for (int id = 1; id <= nd; ++id) EXPECT_EQ(coradi.PRAY(id), coradi.R(id));
  for (int c = 1; c <= s.ncore; ++c) EXPECT_DOUBLE_EQ(coradi.PRAY(nd + c), s.rstar * (s.ncore - c) / s.ncore);
}

TEST_F(WindRays, RaysThatCannotGetAFineGridStop) {
  struct Case {
    const char* name;
    Shell shell;
    const char* message;
  };
  std::vector<Case> cases(4);
  cases[0].name = "static";
  cases[0].shell.vel = [](double) { return 0.0; };
  cases[0].shell.nrfine = 3;
  cases[0].message = " setray: ray 2 has the same projected velocity at depths 1 and 2";
  cases[1].name = "constant velocity, central ray";
  cases[1].shell.vel = [](double) { return 1e7; };
  cases[1].shell.nrfine = 35;
  cases[1].message = " setray: ray 35 has the same projected velocity";
  cases[2].name = "velocity falling outwards";
  cases[2].shell.vel = [](double x) { return 5e7 / x; };
  cases[2].shell.nrfine = 35;
  cases[2].message = " has its projected velocity rising inwards by more than DVFINE from depth";
  cases[3].name = "too many points";
  cases[3].shell.vel = [](double x) { return 5e8 * (1 - 0.99 / x); };
  cases[3].shell.temp = 1000;
  cases[3].shell.nrfine = 35;
  cases[3].message = " Too many points in fine grid - SETRAY";
  for (const Case& c : cases) {
    ::testing::internal::CaptureStdout();
    bool stopped = false;
    try {
      windtest::build(c.shell);
    } catch (const Stop&) {
      stopped = true;
    }
    io::flush_all();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(stopped) << c.name;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.name << "\n" << out;
  }
}

// ---- Angle weights ----

TEST_F(WindRays, MeanIntensityWeightsIntegrateTheSplineExactly) {
  for (int ncore : {1, 4, 20}) {
    Shell s;
    s.ncore = ncore;
    s.nd = 25;
    windtest::build(s);
    for (int id = 1; id <= s.nd; ++id) {
      double sum = 0, cubic = 0;
      for (int iu = id; iu <= coradi.NRAY; ++iu) {
        const double mu = comang.AMUR(iu, id);
        sum += comang.WJRAY(iu, id);
        cubic += comang.WJRAY(iu, id) * (mu * mu - mu * mu * mu / 3);
      }
      EXPECT_NEAR(sum, 1.0, 1e-13) << "NCORE " << ncore << " point " << id;
      EXPECT_NEAR(cubic, 0.25, 1e-13) << "NCORE " << ncore << " point " << id;
    }
    double hsum = 0;
    for (int iu = 1; iu <= coradi.NRAY; ++iu) hsum += comang.WHRAY(iu);
    EXPECT_NEAR(hsum, 0.5, 1e-14);
    EXPECT_EQ(comang.WHRAY(1), 0.0);
  }
}

TEST(Tridag, AgreesWithADenseSolve) {
  constexpr int n = 9;
  std::vector<double> a(n), b(n), c(n), r(n), u(n);
  for (int i = 0; i < n; ++i) {
    a[i] = 0.3 + 0.1 * std::sin(i);
    c[i] = -0.4 + 0.05 * i;
    b[i] = 2 + 0.2 * std::cos(3.0 * i);
    r[i] = 1.0 + i * i;
  }
  tridag(a, b, c, r, u, n);
  // The same system by Gaussian elimination with partial pivoting.
  std::vector<std::vector<double>> m(n, std::vector<double>(n + 1, 0.0));
  for (int i = 0; i < n; ++i) {
    m[i][i] = b[i];
    if (i > 0) m[i][i - 1] = a[i];
    if (i < n - 1) m[i][i + 1] = c[i];
    m[i][n] = r[i];
  }
  for (int p = 0; p < n; ++p) {
    int best = p;
    for (int i = p + 1; i < n; ++i) {
      if (std::abs(m[i][p]) > std::abs(m[best][p])) best = i;
    }
    std::swap(m[p], m[best]);
    for (int i = p + 1; i < n; ++i) {
      const double f = m[i][p] / m[p][p];
      for (int j = p; j <= n; ++j) m[i][j] -= f * m[p][j];
    }
  }
  std::vector<double> x(n);
  for (int i = n - 1; i >= 0; --i) {
    double s = m[i][n];
    for (int j = i + 1; j < n; ++j) s -= m[i][j] * x[j];
    x[i] = s / m[i][i];
  }
  for (int i = 0; i < n; ++i) EXPECT_NEAR(u[i], x[i], 1e-13 * std::abs(x[i])) << i;
  // The inputs are not changed.
  EXPECT_EQ(r[3], 10.0);
}

}  // namespace
}  // namespace korvane
