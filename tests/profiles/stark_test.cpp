// Stark constants, oscillator strengths, wavelengths and approximate Stark
// profiles of hydrogenic lines; the exponential integral.
#include "profiles/stark.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "common/records.hpp"
#include "control/records.hpp"
#include "quadrature.hpp"

namespace korvane {
namespace {

using testing::integrate;

struct Line {
  double xkij, wl0, fij, fij0;
};
Line line(int i, int j, int izz = 1) {
  Line l{};
  stark0(i, j, izz, l.xkij, l.wl0, l.fij, l.fij0);
  return l;
}

class Stark : public ::testing::Test {
 protected:
  void SetUp() override { inppar.AIRLIM = 2000; }
  void TearDown() override { inppar.AIRLIM = 2000; }
};

TEST_F(Stark, LymanAlphaConstants) {
  const Line l = line(1, 2);
  // The constant tables hold these values in full 64-bit precision.
  EXPECT_EQ(l.xkij, 0.000356);
  EXPECT_EQ(l.fij, 0.1387);
  EXPECT_EQ(l.fij0, 0.27746);
  EXPECT_NEAR(l.wl0, 911.7536 / 0.75, 1e-4);  // vacuum: below AIRLIM
  EXPECT_NEAR(l.wl0, 1215.67, 0.01);
}

TEST_F(Stark, TotalOscillatorStrengthsMatchPublishedValues) {
  // Hydrogen f-values (Wiese and Fuhr 2009): the two components add up to them.
  struct Case {
    int i, j;
    double f;
  };
  const Case cases[] = {{1, 2, 0.4164},  {1, 3, 0.07912}, {1, 4, 0.02901}, {2, 3, 0.6410}, {2, 4, 0.1193},
                        {2, 5, 0.04467}, {3, 4, 0.8421},  {3, 5, 0.1506},  {4, 5, 1.038}};
  for (const Case& c : cases) {
    const Line l = line(c.i, c.j);
    EXPECT_NEAR((l.fij + l.fij0) / c.f, 1.0, 2e-3) << c.i << "-" << c.j;
  }
  // Above level 4 the table holds the whole oscillator strength.
  EXPECT_EQ(line(5, 6).fij, 1.231);
  EXPECT_EQ(line(4, 9).xkij, 1.46);
  EXPECT_EQ(line(4, 9).fij0, 0.00108);
  EXPECT_EQ(line(5, 6).fij0, 0.0);
}

TEST_F(Stark, BalmerAlphaInAirAndInVacuum) {
  EXPECT_NEAR(line(2, 3).wl0, 6562.80, 0.03);  // air, Edlen
  EXPECT_NEAR(line(2, 4).wl0, 4861.35, 0.03);
  EXPECT_NEAR(line(3, 4).wl0, 18751.0, 0.1);
  inppar.AIRLIM = 1e18;
  EXPECT_NEAR(line(2, 3).wl0, 911.7536 / (0.25 - 1.0 / 9.0), 1e-3);
  EXPECT_NEAR(line(2, 3).wl0, 6564.6, 0.05);
  // He II lines scale with the He II Lyman limit.
  EXPECT_NEAR(line(3, 4, 2).wl0, 227.8378 / (1.0 / 9 - 1.0 / 16), 1e-3);
}

TEST_F(Stark, OscillatorStrengthsBeyondTheTablesAgainstExactValues) {
  // Exact non-relativistic hydrogen f-values, from Gordon's (1929) closed
  // form of the radial integrals summed over l (the same form gives 0.4162
  // for Lyman alpha and 0.6407 for H alpha, as tabulated by Wiese and Fuhr
  // 2009).  Lower levels up to 9 scale the last tabulated value and stay
  // within a few per cent; from level 10 the strengths are Kramers'
  // semi-classical ones, without the bound-bound Gaunt factor, which lie
  // above the exact values by up to 30 % for neighbouring levels and by a
  // few per cent for distant ones.
  struct Case {
    int i, j;
    double f, tol;
  };
  const Case cases[] = {{1, 12, 9.2144e-4, 0.01},  {2, 13, 1.6719e-3, 0.01}, {2, 40, 5.4052e-5, 0.01},
                        {3, 14, 2.2236e-3, 0.01},  {4, 30, 2.8278e-4, 0.01}, {5, 12, 9.2087e-3, 0.04},
                        {6, 17, 3.3245e-3, 0.04},  {9, 30, 8.2481e-4, 0.04}, {10, 20, 5.4681e-3, 0.07},
                        {13, 40, 5.3501e-4, 0.07}, {10, 11, 2.1900, 0.3},    {13, 14, 2.7633, 0.3}};
  for (const Case& c : cases) {
    const Line l = line(c.i, c.j);
    EXPECT_NEAR((l.fij + l.fij0) / c.f, 1.0, c.tol) << c.i << "-" << c.j;
    EXPECT_EQ(l.fij0, 0.0) << c.i << "-" << c.j;
  }
}

TEST_F(Stark, StarkConstantsBeyondTheTablesScaleAsTheSplitting) {
  // The linear Stark splitting grows as lambda^2 (j^2 - i^2): beyond the
  // tables K_ij keeps the ratio K / (lambda^2 (j^2 - i^2)) of the last
  // tabulated line, up to high series members (where i^2 j^2 squared no
  // longer fits a 32-bit integer).
  const auto ratio = [](int i, int j) {
    const Line l = line(i, j);
    return l.xkij / (l.wl0 * l.wl0 * (double(j) * j - double(i) * i));
  };
  const double last = ratio(4, 9);
  for (int i = 2; i <= 13; ++i) {
    for (int j = i + 6; j <= 40; j += 3) EXPECT_NEAR(ratio(i, j) / last, 1.0, 0.05) << i << "-" << j;
  }
  EXPECT_NEAR(line(4, 9).xkij, 1.46, 0);
}

TEST_F(Stark, DivstrSolvesTheJunctionEquation) {
  double ad = 0, div = -7.0;
  auxhyd.STDOP = 5.0;
  divstr(ad, div);
  EXPECT_NEAR(ad, 1.5 * std::log(5.0) - 1.671, 1e-6);
  EXPECT_EQ(div, -7.0);  // left unchanged
  for (double stdop : {6.0, 10.0, 100.0, 1e4, 1e7}) {
    auxhyd.STDOP = stdop;
    divstr(ad, div);
    EXPECT_NEAR(div * div - 2.5 * std::log(div), ad, 2e-3) << stdop;
  }
}

TEST_F(Stark, StarkaIsContinuousAtItsBranchPoints) {
  const double ad = 1.0;  // Stark-dominated
  for (double fac : {1.0, 2.0}) {
    const double b1 = double(1.52f);
    EXPECT_EQ(starka(b1, ad, 0, fac), fac * double(0.03983f));
    EXPECT_NEAR(starka(std::nextafter(b1, 2.0), ad, 0, fac) / (fac * 0.03983), 1.0, 1e-4);
    const double b2 = double(8.325f);
    EXPECT_NEAR(starka(b2, ad, 0, fac) / starka(std::nextafter(b2, 0.0), ad, 0, fac), 1.0, 1e-4);
    EXPECT_NEAR(starka(b2, ad, 0, fac), fac * 1.5 * std::pow(b2, -2.5), 1e-12);
  }
  // Doppler core and Stark wing meet at DIV for both wings of a line (FAC = 2).
  for (double stdop : {16.0, 128.0, 16384.0}) {  // powers of 2: XD = DIV exactly at DIV STDOP
    auxhyd.STDOP = stdop;
    double adc = 0, div = 0;
    divstr(adc, div);
    ASSERT_GT(adc, 1.26);
    const double bj = div * stdop;
    const double core = starka(bj, adc, div, 2.0);
    EXPECT_EQ(core, double(0.5641895f) * std::exp(-div * div) / stdop);  // XD = DIV is still the core
    EXPECT_NEAR(starka(std::nextafter(bj, 1e300), adc, div, 2.0) / core, 1.0, 1e-3) << stdop;
  }
}

// Integral over both wings of the profile with FAC = 2, per unit beta.
double both_wings(double ad, double div) {
  const auto f = [ad, div](double b) { return starka(b, ad, div, 2.0); };
  const double stdop = auxhyd.STDOP;
  const double edge = ad > 1.26 ? div * stdop : 8.325;
  const double inner = integrate(f, 0.0, edge, 2000);
  // Beyond the last branch point the wing is 3 beta^-2.5; integrate in u = beta^-1/2.
  const double outer = integrate([&](double u) { return f(1.0 / (u * u)) * 2.0 / (u * u * u); }, 1e-9,
                                 1.0 / std::sqrt(edge), 2000);
  return 2.0 * (inner + outer);
}

TEST_F(Stark, ProfilesAreNormalisedPerUnitBeta) {
  // Doppler-dominated: the core carries the line, the wing adds little.
  for (double stdop : {30.0, 1e3}) {
    auxhyd.STDOP = stdop;
    double ad = 0, div = 0;
    divstr(ad, div);
    EXPECT_NEAR(both_wings(ad, div), 1.0, 0.01) << stdop;
  }
  // Stark-dominated: the Holtsmark-type form holds 96.5 % of the line.
  EXPECT_NEAR(both_wings(0.5, 0.0), 0.965, 2e-3);
}

TEST_F(Stark, StarkirLimitsOfItsQuasiStaticPart) {
  // STBNU (beta per Hz) small enough that the offsets are large against
  // kT / h where the temperature is moderate.
  auxhyd.STBNU = 1e-12;
  const int ii = 64, jj = 400;
  // Far wing at low density (no impact part, no ion-dynamics correction):
  // the Holtsmark wing 3 beta^-5/2 of both wings, as starka gives it.
  for (double beta : {30.0, 100.0, 1000.0}) {
    EXPECT_NEAR(starkir(ii, jj, 8000, 1e8, beta) / starka(beta, 0.5, 0, 2.0), 1, 2e-3) << beta;
  }
  // Inside beta = 20 the quasi-static factor rises from 1 where the offset
  // is small against kT / h (and the density high, so there is no impact
  // part) to 2 where it is large.
  const double shape = 8.0 / (5.0 * 5.0 * 5.0 + 80.0);
  EXPECT_NEAR(starkir(ii, jj, 1e9, 1e22, 5.0) / shape, 1, 1e-3);
  EXPECT_NEAR(starkir(ii, jj, 100.0, 1e8, 5.0) / shape, 2, 1e-3);
  // At low density the impact part adds to it.
  auxhyd.STBNU = 1e-9;
  EXPECT_GT(starkir(64, 81, 8000, 1e6, 5.0), 1.001 * starkir(64, 81, 8000, 1e16, 5.0));
}

// The one test of starkir that restates its formula: it pins the choice made
// for the correction's impact term, which nothing defines, and only the
// formula can tell the two choices apart.
TEST_F(Stark, StarkirIonDynamicsCorrectionWithoutItsUndefinedTerm) {
  // Beyond beta = 20 the correction is taken with QT = 0:
  // (1.3 sqrt(DD) QSTAT - 1.2823395559e16 HKT) DD 9.2991141375e-25 ne.
  // Here the impact part is present and the correction is below its cap, so
  // QT = QIMPA would give a value 0.5 % higher.
  auxhyd.STBNU = 1e-9;
  const double t = 1e4, ane = 1.75e12, beta = 50.0;
  const int ii = 81, jj = 100;
  const double del = beta / auxhyd.STBNU;
  const double hkt = 4.79928144e-11 / t;
  const double dd = 2.0 * jj * 3.28805e15 / del;
  const double y1 = hkt * jj * del / 2.0;
  const double y2 = 6.196629578e-9 * del * del / ane;
  ASSERT_LT(y1, y2);
  ASSERT_GT(y2, 8.0);
  const double qimpa = 1.438 * std::sqrt(y1 * (1.0 - 0.81)) * (expint(y1) + 0.4 * std::exp(-y1));
  const double qs = 1.5 + 0.5 * (y1 * y1 - 1.384) / (1.384 + y1 * y1);
  const auto dioi = [&](double qt) {
    return (std::sqrt(dd) * (0.3 * qt + 1.3 * qs) - 1.2823395559e16 * hkt) * dd * 9.2991141375e-25 * ane;
  };
  ASSERT_LT(dioi(qimpa), 0.25);  // below the cap either way
  const double prof = 1.5 / (beta * beta * std::sqrt(beta));
  const double value = starkir(ii, jj, t, ane, beta);
  EXPECT_NEAR(value, (qimpa + (1.0 + dioi(0.0)) * qs) * prof, 1e-12 * value);
  EXPECT_GT(std::fabs(value - (qimpa + (1.0 + dioi(qimpa)) * qs) * prof), 4e-3 * value);
}

// E1 by its power series (x <= 4) or its continued fraction.
double e1_reference(double x) {
  if (x <= 4.0) {
    double s = 0.0, term = 1.0;
    for (int k = 1; k < 80; ++k) {
      term *= -x / k;
      s -= term / k;
    }
    return -std::numbers::egamma - std::log(x) + s;
  }
  double f = 0.0;  // E1 = exp(-x) / (x + 1/(1 + 1/(x + 2/(1 + 2/(x + ...)))))
  for (int k = 200; k >= 1; --k) f = k / (1.0 + k / (x + f));
  return std::exp(-x) / (x + f);
}

TEST_F(Stark, ExpintAgainstReference) {
  for (double x : {1e-6, 0.01, 0.3, 0.77, 1.0}) EXPECT_NEAR(expint(x), e1_reference(x), 3e-7) << x;
  // Above 1 the approximation holds x e^x E1(x) to 2e-8.
  for (double x : {1.0001, 1.5, 3.0, 7.9, 20.0, 80.0}) {
    EXPECT_NEAR(x * std::exp(x) * (expint(x) - e1_reference(x)), 0.0, 3e-8) << x;
  }
  EXPECT_NEAR(e1_reference(1.0), 0.21938393439552, 1e-13);  // the reference itself
}

}  // namespace
}  // namespace korvane
