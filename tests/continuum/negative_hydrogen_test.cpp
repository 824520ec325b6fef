// H- free-free and photodetachment, H2- free-free, and the table search.
#include "continuum/negative_hydrogen.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "common/io/io.hpp"
#include "common/stop.hpp"
#include "continuum/locate.hpp"

namespace korvane {
namespace {

constexpr double kCnm = double(2.997925e17f);  // c in nm/s as the H- routines hold it
constexpr double kCang = 2.997925e18;          // c in Angstrom/s as h2minus holds it

// Frequency whose wavelength, as the routine forms it from c / FR, is exactly WL.
double exact_frequency(double c, double wl) {
  double fr = c / wl;
  while (c / fr > wl) fr = std::nextafter(fr, 1e300);
  while (c / fr < wl) fr = std::nextafter(fr, 0.0);
  return fr;
}

TEST(Sbfhmi, PeakAndEndsOfTheTable) {
  EXPECT_NEAR(sbfhmi(kCnm / 850), 4.00e-17, 0.005e-17);
  EXPECT_NEAR(sbfhmi(kCnm / 850), double(40.01f) * double(1e-18f), 1e-30);
  // Threshold: 0 at and beyond 1643.9 nm; just inside, close to the last node's 0.
  EXPECT_EQ(sbfhmi(double(1.82365e14f)), 0.0);
  EXPECT_EQ(sbfhmi(kCnm / 2000), 0.0);
  const double inside = sbfhmi(std::nextafter(double(1.82365e14f), 1e300));
  EXPECT_GE(inside, 0.0);
  EXPECT_LT(inside, 1e-22);
  // Between two nodes of the 25 nm grid: linear in wavelength.
  EXPECT_NEAR(sbfhmi(kCnm / 862.5), 0.5 * (double(40.01f) + double(39.95f)) * double(1e-18f), 1e-30);
  // The first interval extended below 18 nm is held at 0 where it would turn negative.
  EXPECT_GT(sbfhmi(kCnm / 15), 0.0);
  EXPECT_EQ(sbfhmi(kCnm / 12), 0.0);
  EXPECT_EQ(sbfhmi(kCnm / 1), 0.0);
}

TEST(Sbfhmi, OlderFitAgreesWithTheTable) {
  for (double wl : {400.0, 600.0, 850.0, 1200.0, 1500.0}) {
    const double fr = kCnm / wl;
    EXPECT_NEAR(sbfhmi_old(fr) / sbfhmi(fr), 1.0, 0.05) << wl << " nm";
  }
  EXPECT_EQ(sbfhmi_old(1.8e14), 0.0);
}

// The free-free coefficients of the H- table (1e-26 cm^4/dyn) at its nodes.
constexpr float kWaveK[22] = {0.5f,  0.4f,  0.35f, 0.3f,  0.25f, 0.2f,  0.18f, 0.16f, 0.14f, 0.12f,  0.1f,
                              0.09f, 0.08f, 0.07f, 0.06f, 0.05f, 0.04f, 0.03f, 0.02f, 0.01f, 0.008f, 0.006f};
constexpr float kTheta[11] = {0.5f, 0.6f, 0.8f, 1.0f, 1.2f, 1.4f, 1.6f, 1.8f, 2.0f, 2.8f, 3.6f};

// Coefficient times kT recovered from sffhmi with POP = 1.
double ff_times_kt(double wl, double T) {
  const double fr = kCnm / wl;
  return sffhmi(1, fr, T) * (1 - std::exp(-4.79928144e-11 * fr / T));
}

TEST(Sffhmi, ReproducesTheTableNodes) {
  struct Node {
    int row, col;
    double value;
  };
  // Corners, the theta = 1 column and interior nodes of the table.
  const std::array<Node, 8> nodes = {{{1, 1, 0.0178},
                                      {1, 11, 0.172},
                                      {22, 1, 75.1},
                                      {22, 11, 388},
                                      {11, 4, 0.576},
                                      {17, 4, 3.37},
                                      {8, 7, 0.381},
                                      {20, 9, 91.4}}};
  for (const auto& n : nodes) {
    const double wl = 91.134 / double(kWaveK[n.row - 1]);
    const double theta = kTheta[n.col - 1];
    const double kt = double(6.958516e-13f) / theta;
    const double expected = double(float(n.value)) * double(1e-26f) * kt;
    EXPECT_NEAR(ff_times_kt(wl, 5040 / theta) / expected, 1.0, 1e-12) << n.row << " " << n.col;
  }
}

TEST(Sffhmi, InterpolatesInLogLambdaAndLinearlyInTheta) {
  // Halfway between two wavelength nodes in ln(lambda) on the theta = 1 column:
  // the geometric mean of the coefficients.
  const double wl = std::sqrt((91.134 / double(0.1f)) * (91.134 / double(0.09f)));
  const double kt = double(6.958516e-13f);
  EXPECT_NEAR(ff_times_kt(wl, 5040) / (std::sqrt(double(0.576f) * double(0.702f)) * double(1e-26f) * kt), 1.0,
              1e-12);
  // T = 1000 K (theta = 5.04) extends the theta = 2.8 .. 3.6 interval.
  const double wl1 = 91.134 / double(0.1f);
  const double f28 = ff_times_kt(wl1, 5040 / double(2.8f));
  const double f36 = ff_times_kt(wl1, 5040 / double(3.6f));
  const double extrapolated = f36 + (5.04 - double(3.6f)) * (f36 - f28) / (double(3.6f) - double(2.8f));
  EXPECT_NEAR(ff_times_kt(wl1, 1000) / extrapolated, 1.0, 1e-12);
}

TEST(Sffhmi, ScalesWithThePopulationAndAgreesWithTheOlderFit) {
  const double fr = kCnm / 1000;
  EXPECT_NEAR(sffhmi(3e15, fr, 6000) / sffhmi(1e15, fr, 6000), 3.0, 1e-14);
  // The older fit does not divide out the stimulated-emission factor: with it
  // applied, the two agree to a few per cent over the optical and infrared.
  for (double wl : {500.0, 1000.0, 2000.0}) {
    for (double T : {4000.0, 6000.0, 8000.0}) {
      const double f = kCnm / wl;
      EXPECT_NEAR(sffhmi_old(1, f, T) / ff_times_kt(wl, T), 1.0, 0.05) << wl << " nm, " << T << " K";
    }
  }
}

TEST(H2minus, EndsOfTheGrid) {
  const double NH2 = 1e14, NE = 1e12;
  const auto op = [&](double T, double wl) {
    double OP = -1;
    h2minus(T, NH2, NE, exact_frequency(kCang, wl), OP);
    return OP;
  };
  const auto expected = [&](float kappa, double T) {
    return double(kappa) * NH2 * double(1e-26f) * T * NE * 1.38054e-16;
  };
  // theta = 0.5 (10080 K) and theta = 10 (504 K) at both wavelength ends.
  EXPECT_NEAR(op(10080, 151883) / expected(71.6f, 10080), 1.0, 1e-12);
  EXPECT_NEAR(op(10080, 3505) / expected(0.0417f, 10080), 1.0, 1e-12);
  EXPECT_NEAR(op(504, 151883) / expected(219.f, 504), 1.0, 1e-12);
  EXPECT_NEAR(op(504, 3505) / expected(0.664f, 504), 1.0, 1e-12);
  // Below 504 K the last column without extrapolation in theta.
  EXPECT_NEAR(op(300, 3505) / expected(0.664f, 300), 1.0, 1e-12);
  // Beyond either wavelength end: no opacity.
  EXPECT_EQ(op(5040, 151884), 0.0);
  EXPECT_EQ(op(5040, 3504), 0.0);
}

TEST(H2minus, BilinearInsideTheTable) {
  // Halfway between 4142 and 3505 A, halfway between theta 1.0 and 1.2.
  const double T = 5040 / 1.1;
  double OP = 0;
  h2minus(T, 1, 1, exact_frequency(kCang, 0.5 * (4142 + 3505)), OP);
  const double k = 0.25 * (double(0.101f) + double(0.117f) + double(0.0734f) + double(0.0859f));
  EXPECT_NEAR(OP / (k * double(1e-26f) * T * 1.38054e-16), 1.0, 1e-6);
}

TEST(H2minus, AboveTheTableZeroWithOneWarning) {
  testing::internal::CaptureStdout();
  double OP = -1;
  h2minus(12000, 1e14, 1e12, 3e14, OP);
  EXPECT_EQ(OP, 0.0);
  h2minus(20000, 1e14, 1e12, 3e14, OP);
  EXPECT_EQ(OP, 0.0);
  io::flush(6);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string warning = "Warning: requested temperature is outside the ranges";
  const auto first = out.find(warning);
  EXPECT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.find(warning, first + 1), std::string::npos) << out;
}

TEST(Locate, BothDirectionsAndTheEnds) {
  const std::array<double, 5> up = {1, 2, 3, 4, 5};
  const std::array<double, 5> down = {5, 4, 3, 2, 1};
  struct Case {
    double x;
    int j_up, j_down;
  };
  const std::array<Case, 8> cases = {{{0.5, 0, 5},
                                      {1, 1, 4},  // X = XX(1) of the ascending table, XX(N) of the descending
                                      {1.5, 1, 4},
                                      {3, 3, 2},
                                      {3.5, 3, 2},
                                      {5, 4, 1},  // X = XX(N): N - 1, never N
                                      {4.5, 4, 1},
                                      {6, 5, 0}}};
  for (const auto& c : cases) {
    int J = -1;
    locate(up, 5, c.x, J, 5);
    EXPECT_EQ(J, c.j_up) << "ascending, X = " << c.x;
    locate(down, 5, c.x, J, 5);
    EXPECT_EQ(J, c.j_down) << "descending, X = " << c.x;
  }
  int J = 0;
  EXPECT_THROW(locate(up, 6, 1, J, 6), Stop);
}

}  // namespace
}  // namespace korvane
