// Voigt function: expansion table, regimes and accuracy against an
// independent evaluation of the Voigt integral.
#include "profiles/voigt.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "profiles/records.hpp"
#include "quadrature.hpp"

namespace korvane {
namespace {

using testing::integrate;

const double kSqrtPi = std::sqrt(std::numbers::pi);

// H(a, v) = (1/sqrt(pi)) int_0^inf exp(-a t - t^2/4) cos(v t) dt, the Fourier
// form of the Voigt integral: smooth for every a >= 0, so a fine Gauss rule
// gives it to about 1e-14.
double voigt_reference(double a, double v) {
  return integrate([a, v](double t) { return std::exp(-a * t - 0.25 * t * t) * std::cos(v * t); }, 0.0, 14.0,
                   350) /
         kSqrtPi;
}

// Dawson's integral D(x) = int_0^x exp(t^2 - x^2) dt.
double dawson(double x) {
  return integrate([x](double t) { return std::exp((t - x) * (t + x)); }, 0.0, x, 400);
}
double h1_formula(double v) { return -2.0 / kSqrtPi * (1.0 - 2.0 * v * dawson(v)); }

class Voigt : public ::testing::Test {
 protected:
  void SetUp() override { pretab(); }
};

TEST_F(Voigt, ReferenceMeetsTheClosedForms) {
  for (double v : {0.0, 0.5, 1.7, 3.0}) EXPECT_NEAR(voigt_reference(0.0, v), std::exp(-v * v), 1e-13) << v;
  for (double a : {0.1, 0.7, 1.5, 4.0}) {
    EXPECT_NEAR(voigt_reference(a, 0.0), std::exp(a * a) * std::erfc(a), 1e-13) << a;
  }
}

TEST_F(Voigt, H1TableFollowsDawsonsIntegral) {
  // The rows of the published table, to its five significant digits.
  const std::pair<double, double> rows[] = {{0.0, -1.12838}, {0.9, -0.03012}, {1.0, 0.08594},
                                            {1.5, 0.32130},  {4.0, 0.039250}, {12.0, 0.0039595}};
  for (const auto& [v, h1] : rows) EXPECT_NEAR(h1_formula(v), h1, 5e-6) << v;
  // The expansion table takes those rows as published, not from the formula.
  for (const auto& [v, h1] : rows) {
    if (v > 10.0) continue;
    EXPECT_NEAR(voitab.H1(1 + static_cast<int>(std::lround(200 * v))), h1, 1e-7) << v;
  }
  // Every table node up to v = 10 lands on a point of the expansion table;
  // the published rows are off the formula by a few 1e-6.
  for (int n = 0; n <= 40; ++n) {
    const double v = n / 10.0;
    EXPECT_NEAR(voitab.H1(1 + 20 * n), h1_formula(v), 4e-6) << v;
  }
  for (int n = 42; n <= 100; n += 2) {
    const double v = n / 10.0;
    EXPECT_NEAR(voitab.H1(1 + 20 * n), h1_formula(v), 2e-8) << v;
  }
  // Between nodes H1 is the straight line through them.
  EXPECT_NEAR(voitab.H1(11), 0.5 * (voitab.H1(1) + voitab.H1(21)), 1e-8);
}

TEST_F(Voigt, TableCoefficientsMatchTheSmallDampingExpansion) {
  // At table points the only errors left are a^3 and the linear
  // interpolation of H1 between its nodes (up to 4e-3 in H1).
  for (int k = 1; k <= 2001; k += 37) {
    const double v = (k - 1) / 200.0;
    EXPECT_EQ(voigtk(0.0, v), std::exp(-v * v)) << v;
    EXPECT_NEAR(voigtk(0.01, v), voigt_reference(0.01, v), 5e-5) << v;
  }
}

TEST_F(Voigt, NearestTablePointWithoutInterpolation) {
  EXPECT_EQ(voigtk(0.0, 0.0), 1.0);
  EXPECT_EQ(voigtk(0.0, 0.0024), 1.0);                       // point 1, v = 0
  EXPECT_EQ(voigtk(0.0, 0.0025), std::exp(-0.005 * 0.005));  // point 2
  EXPECT_EQ(voigtk(0.0, 10.0), voitab.H0(2001));
  EXPECT_GT(voigtk(0.0, 10.0), 0.0);
  EXPECT_EQ(voigtk(0.0, 10.0001), 0.0);  // Lorentz wing with no damping
  EXPECT_EQ(voigtk(0.1, -1.3), voigtk(0.1, 1.3));
}

// Which part of the method evaluates (a, v): the table is replaced by
// constants, under which the table regime returns H0 itself, the series
// something else, and the other forms do not depend on it.
std::string regime(double a, double v) {
  for (int k = 1; k <= NVOIGT; ++k) {
    voitab.H0(k) = 1.0;
    voitab.H1(k) = 0.0;
    voitab.H2(k) = 0.0;
  }
  const double h1 = voigtk(a, v);
  for (int k = 1; k <= NVOIGT; ++k) voitab.H0(k) = 2.0;
  const double h2 = voigtk(a, v);
  pretab();
  if (h1 == h2) return "closed";
  return h1 == 1.0 ? "table" : "series";
}

TEST_F(Voigt, RegimeBoundariesUseTheWidened32BitThresholds) {
  struct Case {
    double a, v;
    const char* regime;
  };
  const Case cases[] = {
      {0.0, 3.0, "table"},           {0.2, 0.0, "table"},     // 0.2 < 0.20000000298
      {0.2, 10.0, "table"},          {0.2, 10.01, "closed"},  // Lorentz wing
      {double(0.2f), 0.0, "series"},                          // the threshold itself
      {1.3, 1.9, "series"},                                   // a + v = 3.2 <= 3.2000000477
      {double(1.4f), 0.0, "series"}, {1.4, 0.0, "closed"},    // 1.4 > 1.39999998: asymptotic
      {0.3, 2.95, "closed"},         {3.3, 0.0, "closed"},
  };
  for (const Case& c : cases) EXPECT_EQ(regime(c.a, c.v), c.regime) << c.a << ", " << c.v;
}

TEST_F(Voigt, HugeOffsetsStayFinite) {
  EXPECT_NEAR(voigtk(0.1, 1e300), 0.0, 1e-300);
  EXPECT_NEAR(voigtk(1.0, 1e80) * 1e160, 1.0 / kSqrtPi, 1e-4);  // w^2 would overflow
  EXPECT_EQ(voigtk(1.0, 1e200), 0.0);
  EXPECT_NEAR(voigtk(1.0, 1e6), 1.0 / (kSqrtPi * 1e12), 1e-17);
}

// The method and the reference on a grid of a = 0..4 (with a value just below
// the table threshold) and v = 0..12.
struct Sample {
  double a, v, h, ref;
};
const std::vector<Sample>& samples() {
  static const std::vector<Sample> s = [] {
    std::vector<Sample> out;
    for (int ia = 0; ia <= 81; ++ia) {
      const double a = ia == 81 ? std::nextafter(double(0.2f), 0.0) : ia * 0.05;
      for (int iv = 0; iv <= 120; ++iv) {
        const double v = iv * 0.1;
        out.push_back({a, v, voigtk(a, v), voigt_reference(a, v)});
      }
    }
    return out;
  }();
  return s;
}

// Largest absolute and relative deviation from the reference over a region.
struct Deviation {
  double abs = 0, rel = 0;
};
template <class In>
Deviation deviation(In in) {
  Deviation d;
  for (const Sample& s : samples()) {
    if (!in(s.a, s.v)) continue;
    d.abs = std::max(d.abs, std::fabs(s.h - s.ref));
    d.rel = std::max(d.rel, std::fabs(s.h - s.ref) / s.ref);
  }
  return d;
}

TEST_F(Voigt, AccuracyOfEachRegimeAgainstTheReference) {
  const auto table = [](double a, double v) { return a < double(0.2f) && v <= 10.0; };
  const auto series = [](double a, double v) {
    return a >= double(0.2f) && a <= double(1.4f) && a + v <= double(3.2f);
  };
  const auto asym = [&](double a, double v) { return a >= double(0.2f) && !series(a, v); };
  // Table regime: about 1e-2 absolute (largest near a = 0.2, v = 0: 5.3e-3).
  EXPECT_LT(deviation(table).abs, 1e-2);
  // Series regime: a few per cent up to a = 0.8; near a = 1.4, v = 1 it
  // reaches 12 % (3e-2 absolute).
  EXPECT_LT(deviation([&](double a, double v) { return series(a, v) && a <= 0.8; }).rel, 0.04);
  EXPECT_LT(deviation(series).abs, 0.035);
  // Asymptotic regime: within 1 % once a + v >= 4; its worst point is a = 1.4,
  // v = 0 with 12 % (4e-2 absolute).
  EXPECT_LT(deviation([&](double a, double v) { return asym(a, v) && a + v >= 4.0; }).rel, 0.01);
  EXPECT_LT(deviation(asym).abs, 0.045);
  // The Lorentz wing beyond v = 10 of the table regime.
  for (double v : {10.5, 15.0, 40.0}) EXPECT_NEAR(voigtk(0.1, v) / voigt_reference(0.1, v), 1.0, 0.015) << v;
}

TEST_F(Voigt, ProfileIntegratesToSqrtPiInTheTableRegime) {
  for (double a : {0.0, 0.01, 0.05, 0.1, 0.19}) {
    // The core is a step function on cells of 0.005 whose edges lie at odd
    // multiples of 0.0025: a midpoint rule of step 0.0005 integrates it exactly.
    double core = 0.0;
    for (int m = 0; m < 20000; ++m) core += voigtk(a, 0.00025 + 0.0005 * m);
    core *= 0.0005;
    // The wing beyond v = 10, with u = 1/v.
    const double wing = integrate([a](double u) { return voigtk(a, 1.0 / u) / (u * u); }, 1e-12, 0.1, 200);
    EXPECT_NEAR(2.0 * (core + wing), kSqrtPi, 1e-4) << a;
  }
}

}  // namespace
}  // namespace korvane
