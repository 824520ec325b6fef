// Whole runs of the solar example with few lines, each in a child process
// of its own (the run fills the global records): a weak line's equivalent
// width against the weak-line limit of the transfer equation, and a run cut
// into three line-list portions against the same run in one portion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/program.hpp"
#include "common/records.hpp"
#include "control/main_program.hpp"
#include "control/records.hpp"
#include "linelist/atomic_lines.hpp"
#include "linelist/records.hpp"
#include "synthesis/records.hpp"
#include "tests/linelist/child_run.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::slurp;

constexpr double C_ANG = 2.997925e18;

// A run folder with the solar example, its control file's wavelength record
// (line 6) and keywords replaced.
class SolarRun : public testing::ChildRuns {
 protected:
  fs::path folder(const std::string& name, const std::string& range, const std::string& keys) const {
    const fs::path d = copy_of(fs::path(KORVANE_EXAMPLES) / "sun", name);
    const std::string control = testing::replace_line(slurp(d / "fort.55"), 6, range);
    std::ofstream(d / "fort.55") << control;
    std::ofstream(d / "keys", std::ios::app) << keys << "\n";
    return d;
  }
};

// E2(x), the second exponential integral.
double e2(double x) { return x > 0 ? std::exp(-x) + x * std::expint(-x) : 1.0; }

// The equivalent widths (mA) of a weak Fe I line in the run and in the
// weak-line limit, written by the child as "measured expected sets".
std::vector<double> weak_line(const fs::path& d) {
  std::istringstream in(slurp(d / "weak.txt"));
  std::vector<double> v(3, 0);
  in >> v[0] >> v[1] >> v[2];
  return v;
}

// Weak Fe I 505.0 nm among three anchor lines far off; the line measured
// over 0.3 A around its centre and computed from the run's own continuum,
// populations and depth scale.
void measure_weak_line(double lam0) {
  const int N = basnum.NFREQ;
  const int ND = basnum.ND;
  // Measured: 1 - F/Fc, with the continuum a straight line through the flux
  // 0.3 A from the centre on either side.
  const auto flux_at = [&](double w) {
    int best = 3;
    for (int ij = 3; ij <= N; ++ij) {
      if (std::abs(freqsy.WLAM(ij) - w) < std::abs(freqsy.WLAM(best) - w)) best = ij;
    }
    return best;
  };
  const int b1 = flux_at(lam0 - 0.3), b2 = flux_at(lam0 + 0.3);
  const auto cont = [&](double w) {
    const double w1 = freqsy.WLAM(b1), w2 = freqsy.WLAM(b2);
    return emflux.FLUX(b1) + (emflux.FLUX(b2) - emflux.FLUX(b1)) * (w - w1) / (w2 - w1);
  };
  double W = 0;
  for (int ij = b1 + 1; ij <= b2; ++ij) {
    const double wa = freqsy.WLAM(ij - 1), wb = freqsy.WLAM(ij);
    W += 0.5 * ((1 - emflux.FLUX(ij - 1) / cont(wa)) + (1 - emflux.FLUX(ij) / cont(wb))) * (wb - wa);
  }

  // Expected: W = (lambda^2/c) integral of A_nu, A_nu = (2 pi / Fc) int dB/dtau E2(tau) int_0^tau eta.
  const int ic = flux_at(lam0);
  const double nu = freqsy.FREQ(ic);
  const double w1 = freqsy.CIW1(ic), w2 = freqsy.CIW2(ic);
  const double pie2mc = 0.026540;  // pi e^2 / m c, cm^2 s^-1
  int il = lintot.SETLIN(1);
  for (int i = 1; i <= lintot.NLNSET; ++i) {
    const int k = lintot.SETLIN(i);
    if (std::abs(C_ANG / lintot.LINFRQ(k) - lam0) < std::abs(C_ANG / lintot.LINFRQ(il) - lam0)) il = k;
  }
  const double gf = std::exp(double(lintot.LINGFL(il)) + double(4.201467f));
  const double elo = lintot.LINELO(il);
  std::vector<double> tau(ND + 1), B(ND + 1), eta(ND + 1);
  for (int id = 1; id <= ND; ++id) {
    const double T = modelp.TEMP(id);
    const double kc = rteopa.RTABS(2, id) * w1 + rteopa.RTABS(1, id) * w2;
    const double kl =
        pie2mc * gf * modelp.POPNU(id, 1, 26) * std::exp(-elo / T) * (1 - std::exp(-4.79928144e-11 * nu / T));
    eta[id] = kl / kc;
    B[id] = lindep.PLANKS(id);
    const double x = kc / modelp.DENS(id);
    if (id == 1) {
      tau[id] = x * modelp.CMASS(1);
    } else {
      const double xp = rteopa.RTABS(2, id - 1) * w1 + rteopa.RTABS(1, id - 1) * w2;
      tau[id] =
          tau[id - 1] + 0.5 * (xp / modelp.DENS(id - 1) + x) * (modelp.CMASS(id) - modelp.CMASS(id - 1));
    }
  }
  double Fc = 0, A = 0, inner = eta[1] * tau[1];
  std::vector<double> depth(ND + 1);
  depth[1] = inner;
  for (int id = 2; id <= ND; ++id) {
    inner += 0.5 * (eta[id] + eta[id - 1]) * (tau[id] - tau[id - 1]);
    depth[id] = inner;
  }
  for (int id = 2; id <= ND; ++id) {
    const double dt = tau[id] - tau[id - 1];
    Fc += 0.5 * (B[id] * e2(tau[id]) + B[id - 1] * e2(tau[id - 1])) * dt;
    // dB/dtau E2 times the line's optical depth, at the middle of the interval.
    const double tm = 0.5 * (tau[id] + tau[id - 1]);
    A += (B[id] - B[id - 1]) * e2(tm) * 0.5 * (depth[id] + depth[id - 1]);
  }
  Fc *= 2 * std::numbers::pi;
  A *= 2 * std::numbers::pi / Fc;
  const double lam = C_ANG / nu;
  const double expected = lam * lam / C_ANG * A * 1000;  // mA
  std::ofstream("weak.txt") << W * 1000 << " " << expected << " " << lblank.ISETNO << "\n";
}

TEST_F(SolarRun, WeakLineFollowsTheLinearCurveOfGrowth) {
  // One set of up to 2000 points over 5048.5-5051.5 A; scattering other than
  // by electrons off.
  const std::string range = "5048.5 5052.5 0.5 0. 1e-4 0.002";
  const std::string keys = "NFREQS=2000 IRSCT=0 IRSCHE=0";
  const auto list = [](double loggf) {
    char buf[400];
    std::snprintf(buf, sizeof buf,
                  "  504.9000  26.00  -6.000   16000.000  1.0   35800.000  2.0   8.00  -5.50  -7.50 0\n"
                  "  505.0000  26.00  %6.3f   16000.000  1.0   35800.000  2.0   8.00  -5.50  -7.50 0\n"
                  "  505.1000  26.00  -6.000   16000.000  1.0   35800.000  2.0   8.00  -5.50  -7.50 0\n"
                  "  505.2000  26.00  -6.000   16000.000  1.0   35800.000  2.0   8.00  -5.50  -7.50 0\n",
                  loggf);
    return std::string(buf);
  };
  std::vector<std::vector<double>> w;
  for (const double loggf : {-5.6, -5.6 + std::log10(2.0)}) {
    const fs::path d = folder("gf" + std::to_string(w.size()), range, keys);
    std::ofstream(d / "lines.txt") << list(loggf);
    ASSERT_EQ(run(
                  d, [] {}, [] { measure_weak_line(5050.0); }),
              0)
        << slurp(d / "report.txt");
    w.push_back(weak_line(d));
    ASSERT_EQ(w.back()[2], 1) << "one set";
  }
  const double W1 = w[0][0], W2 = w[1][0];
  EXPECT_LT(W2, 2.0) << "weak: below 2 mA";
  EXPECT_GT(W1, 0.2);
  for (const auto& r : w)
    EXPECT_NEAR(r[0] / r[1], 1, 0.03) << "measured " << r[0] << " mA, expected " << r[1];
  EXPECT_NEAR(W2 / W1, 2, 0.04);
}

// The (wavelength text, flux) records of a spectrum file.
std::vector<std::pair<std::string, double>> spectrum(const fs::path& p) {
  std::vector<std::pair<std::string, double>> v;
  std::istringstream in(slurp(p));
  for (std::string w, f; in >> w >> f;) v.emplace_back(w, std::stod(f));
  return v;
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto k = text.find(what); k != std::string::npos; k = text.find(what, k + 1)) ++n;
  return n;
}

TEST_F(SolarRun, ThreePortionsGiveTheSpectrumOfOne) {
  const std::string range = "5000. 5050. 5. 0. 1e-3 0.01";
  const fs::path one = folder("one", range, "NFREQS=400");
  const fs::path three = folder("three", range, "NFREQS=400");
  ASSERT_EQ(run(
                one, [] {}, [] {}),
            0)
      << slurp(one / "report.txt");
  ASSERT_EQ(run(
                three, [] { mlin0_portion = 240; }, [] {}),
            0)
      << slurp(three / "report.txt");
  const std::string report = slurp(three / "report.txt");
  ASSERT_EQ(count_of(report, "MORE LINES THAN MLIN0, LINE LIST TRUNCATED"), 2) << "three portions";
  EXPECT_EQ(count_of(slurp(one / "report.txt"), "MORE LINES THAN MLIN0"), 0);

  const auto s1 = spectrum(one / "fort.7");
  const auto s3 = spectrum(three / "fort.7");
  ASSERT_GT(s1.size(), 500u);
  EXPECT_EQ(s1.front().first, s3.front().first);
  EXPECT_EQ(s1.back().first, s3.back().first);
  // Increasing wavelengths; a point repeats only where a portion was
  // reloaded, as the first point of its first set (with the line sample of
  // the new portion).
  int repeats = 0;
  for (std::size_t i = 1; i < s3.size(); ++i) {
    const double a = std::stod(s3[i - 1].first), b = std::stod(s3[i].first);
    if (s3[i].first == s3[i - 1].first) {
      ++repeats;

    } else {
      ASSERT_GT(b, a) << s3[i].first;
    }
  }
  EXPECT_EQ(repeats, 2);
  // The flux at the wavelengths both grids share.
  std::map<std::string, double> f1;
  for (const auto& [w, f] : s1) f1[w] = f;
  int shared = 0;
  for (const auto& [w, f] : s3) {
    const auto it = f1.find(w);
    if (it == f1.end()) continue;
    ++shared;
    // A few times OPRMIN: after a reload the sets start elsewhere, and each
    // set's line sample ends CUTOFF beyond the set.
    EXPECT_NEAR(f / it->second, 1, 4 * 1e-3) << w;
  }
  EXPECT_GT(shared, 0.9 * s1.size());
}

}  // namespace
}  // namespace korvane
