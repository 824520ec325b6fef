// Convolution onto a grid: conservation, widths and the zones at the ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "tools/kerlune/kerlune.hpp"

namespace korvane::kerlune {
namespace {

constexpr double c_kms = 299792.5;

std::vector<double> grid(double a, double b, double h) {
  std::vector<double> w;
  const long n = std::lround((b - a) / h);
  for (long i = 0; i <= n; ++i) w.push_back(a + static_cast<double>(i) * h);
  return w;
}

// kerlunes with an output array that starts as NaN, so an unwritten point shows.
std::vector<double> convolve_onto(int mode, const std::vector<double>& fin, const std::vector<double>& win,
                                  const std::vector<double>& wout, int nr, double v, double fwhm) {
  std::vector<double> fout(wout.size(), std::numeric_limits<double>::quiet_NaN());
  kerlunes(mode, fin, fout, win, wout, nr, v, fwhm);
  return fout;
}

// Equivalent width, integral of (1 - f) by the trapezoid rule.
double equivalent_width(const std::vector<double>& w, const std::vector<double>& f) {
  double s = 0.0;
  for (std::size_t i = 1; i < w.size(); ++i) s += 0.5 * (w[i] - w[i - 1]) * ((1.0 - f[i]) + (1.0 - f[i - 1]));
  return s;
}

TEST(Kerlunes, ConstantSpectrumStaysConstantOnTheWholeGrid) {
  struct Case {
    const char* what;
    int mode, nr;
    double v, fwhm;
    double in0, in1, hin;     // input grid
    double out0, out1, hout;  // output grid (hout 0: the input grid)
  };
  const Case cases[] = {
      {"rotation, input grid, kernel along 100 A", 1, 50, 30.0, 0.0, 5000, 5100, 0.01, 0, 0, 0},
      // Coarse step: the last point is far below the last input wavelength.
      {"rotation, coarse grid ending inside", 1, 20, 10.0, 0.0, 5000, 5010.3, 0.01, 5000, 5010, 2.0},
      {"rotation, coarse grid over 40 A", 1, 20, 10.0, 0.0, 5000, 5040.3, 0.01, 5000, 5040, 2.0},
      {"instrument, coarse grid beyond both ends", 2, 30, 0.0, 0.05, 5000, 5010.3, 0.01, 4999.5, 5011.5, 1.0},
      {"instrument, fine grid beyond both ends", 2, 60, 0.0, 0.2, 5000, 5010, 0.01, 4998, 5012, 0.003},
      {"macroturbulence, input grid", 3, 20, 8.0, 0.0, 5000, 5030, 0.02, 0, 0, 0},
      {"rotation, one output point inside", 1, 20, 10.0, 0.0, 5000, 5010, 0.01, 5005, 5005, 1.0},
  };
  for (const Case& c : cases) {
    const auto win = grid(c.in0, c.in1, c.hin);
    const std::vector<double> fin(win.size(), 3.25e-7);
    const auto wout = c.hout > 0 ? grid(c.out0, c.out1, c.hout) : win;
    const auto fout = convolve_onto(c.mode, fin, win, wout, c.nr, c.v, c.fwhm);
    for (std::size_t k = 0; k < fout.size(); ++k) {
      ASSERT_NEAR(fout[k], 3.25e-7, 1e-12 * 3.25e-7)
          << c.what << ", point " << k + 1 << " of " << fout.size();
    }
  }
}

// A symmetric kernel keeps a linear spectrum; beyond the ends the end fluxes are kept.
TEST(Kerlunes, LinearSpectrumIsKeptInsideAndEndFluxesOutside) {
  const auto win = grid(5000, 5020, 0.01);
  std::vector<double> fin;
  for (double w : win) fin.push_back(1.0 + 0.01 * (w - 5000.0));
  const auto wout = grid(4998, 5022, 0.1);
  const double v = 50.0, xlmax = v * 5022 / c_kms;
  const auto fout = convolve_onto(1, fin, win, wout, 80, v, 0.0);
  bool first_above = true;
  for (std::size_t k = 0; k < wout.size(); ++k) {
    const double w = wout[k];
    if (w <= win.front()) {
      EXPECT_EQ(fout[k], fin.front()) << w;
    } else if (w >= win.back()) {
      if (!first_above) {
        EXPECT_EQ(fout[k], fin.back()) << w;  // the lowest one is convolved
      }
      first_above = false;
    } else if (w > win.front() + xlmax && w < win.back() - xlmax) {
      EXPECT_NEAR(fout[k], 1.0 + 0.01 * (w - 5000.0), 1e-12) << w;
    }
  }
}

TEST(Kerlunes, EveryStepKeepsTheEquivalentWidthOfANarrowLine) {
  const auto win = grid(5000, 5010, 0.002);
  std::vector<double> fin;
  for (double w : win) fin.push_back(1.0 - 0.6 * std::exp(-std::pow((w - 5005.0) / 0.02, 2)));
  const double ew0 = equivalent_width(win, fin);
  ASSERT_NEAR(ew0, 0.6 * 0.02 * std::sqrt(std::numbers::pi), 1e-9);

  struct Step {
    const char* what;
    int mode, nr;
    double v, fwhm;
  };
  for (const Step s : {Step{"rotation", 1, 166, 20.0, 0.0}, Step{"macroturbulence", 3, 20, 5.0, 0.0},
                       Step{"instrument", 2, 600, 0.0, 0.2}}) {
    for (const auto& wout : {win, grid(5000, 5010, 0.0031)}) {
      const auto fout = convolve_onto(s.mode, fin, win, wout, s.nr, s.v, s.fwhm);
      EXPECT_NEAR(equivalent_width(wout, fout), ew0, 1e-3 * ew0)
          << s.what << " on " << wout.size() << " points";
      EXPECT_GT(*std::min_element(fout.begin(), fout.end()), 0.45) << s.what << ": the line is broadened";
    }
  }
}

// Width of a line at the level `level` of its depth, by interpolation between grid points.
double width_at(const std::vector<double>& w, const std::vector<double>& f, double level) {
  const auto kmin = std::min_element(f.begin(), f.end()) - f.begin();
  const double cut = 1.0 - level * (1.0 - f[kmin]);
  auto crossing = [&](long k, long step) {
    while (f[k + step] < cut) k += step;
    const long j = k + step;
    return w[k] + (w[j] - w[k]) * (cut - f[k]) / (f[j] - f[k]);
  };
  return crossing(kmin, 1) - crossing(kmin, -1);
}

TEST(Kerlunes, OnePointLineThroughTheGaussianHasTheRequestedFwhm) {
  const auto win = grid(4990, 5010, 0.01);
  std::vector<double> fin(win.size(), 1.0);
  fin[1000] = 0.0;  // at 5000 A
  for (double fwhm : {0.5, 2.0}) {
    const int nr = static_cast<int>(6.0 * fwhm / 0.01);
    const auto fout = convolve_onto(2, fin, win, win, nr, 0.0, fwhm);
    EXPECT_NEAR(width_at(win, fout, 0.5), fwhm, 1e-3 * fwhm);
  }
}

// The rotation kernel follows the wavelength over a long range: the half-width
// of a one-point line is v lambda / c near both ends, not v lambda_mid / c.
TEST(Kerlunes, RotationHalfWidthScalesWithWavelengthAlongTheRange) {
  const auto win = grid(5000, 5100, 0.005);
  std::vector<double> fin(win.size(), 1.0);
  const double lines[] = {5012.0, 5088.0};
  for (double l : lines) fin[static_cast<std::size_t>(std::lround((l - 5000.0) / 0.005))] = 0.0;
  const double v = 600.0;
  const int nr = static_cast<int>(v * 5050.0 / 300000.0 / 0.005);
  const auto fout = convolve_onto(1, fin, win, win, nr, v, 0.0);
  for (double l : lines) {
    double lo = 1e30, hi = -1e30;
    for (std::size_t k = 0; k < win.size(); ++k) {
      if (std::abs(win[k] - l) < 12.0 && 1.0 - fout[k] > 1e-9) {
        lo = std::min(lo, win[k]);
        hi = std::max(hi, win[k]);
      }
    }
    // The kernel is recomputed every tenth of the range: up to v * 10 A / c = 0.02 A off.
    EXPECT_NEAR(0.5 * (hi - lo), v * l / c_kms, 0.03) << "line at " << l;
  }
}

// The look-ups move cursors along the table; on an irregular grid with a
// repeated point they must agree with a plain bisection for every output grid.
TEST(Kerlunes, CursorLookupsAgreeWithBisectionOnAnIrregularGrid) {
  std::vector<double> win, fin;
  double w = 5000.0;
  for (int i = 0; i < 3000; ++i) {
    win.push_back(w);
    fin.push_back(1.0 + 0.3 * std::sin(0.7 * i) * std::cos(0.013 * i * i));
    if (i == 1500) {  // a boundary point written twice
      win.push_back(w);
      fin.push_back(fin.back());
    }
    w += 0.001 + 0.004 * (0.5 + 0.5 * std::sin(1.3 * i));
  }
  auto flux = [&](double t) {
    const auto p = std::lower_bound(win.begin(), win.end(), t) - win.begin();
    if (p == 0) return fin.front();
    if (p == static_cast<long>(win.size())) return fin.back();
    if (win[p] == t) return fin[p];
    return fin[p - 1] + (fin[p] - fin[p - 1]) * (t - win[p - 1]) / (win[p] - win[p - 1]);
  };
  struct Case {
    int mode, nr;
    double v, fwhm;
  };
  ASSERT_LT(win.back() - win.front(), 10.0);                     // one kernel for the whole grid
  const double lo = win.front() + 1e-4, hi = win.back() - 1e-4;  // all points convolved
  for (const Case c : {Case{2, 40, 0.0, 0.3}, Case{1, 60, 25.0, 0.0}}) {
    for (const auto& wout : {grid(lo, hi, 0.0007), grid(lo, hi, 0.37), grid(lo + 0.5, lo + 0.5, 1.0)}) {
      const auto fout = convolve_onto(c.mode, fin, win, wout, c.nr, c.v, c.fwhm);
      std::vector<double> G;
      double xlmax = 0;
      int nr = c.nr;
      kernel(c.mode, nr, c.v, 0.5 * (wout.front() + wout.back()), c.fwhm, xlmax, G);
      for (std::size_t k = 0; k < wout.size(); ++k) {
        double ref = 0.0;
        for (int j = 0; j <= nr; ++j)
          ref += G[j] * (flux(wout[k] + j * (xlmax / nr)) + flux(wout[k] - j * (xlmax / nr)));
        ASSERT_NEAR(fout[k], ref, 1e-13) << "mode " << c.mode << ", point " << k + 1 << " of " << wout.size();
      }
    }
  }
}

}  // namespace
}  // namespace korvane::kerlune
