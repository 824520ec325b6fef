// The fixture of the plane-parallel solver tests: a fresh working folder per
// test, cleared transfer records, analytic grids, and readers of the
// intensity and diagnostic files the solvers write.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "synthesis/records.hpp"

namespace korvane::test {

namespace fs = std::filesystem;

// Gauss-Legendre rule of n points on 0 < mu < 1.
inline void gauss_legendre01(int n, std::vector<double>& mu, std::vector<double>& wt) {
  mu.assign(static_cast<std::size_t>(n), 0.0);
  wt.assign(static_cast<std::size_t>(n), 0.0);
  for (int i = 0; i < n; ++i) {
    double x = std::cos(std::numbers::pi * (i + 0.75) / (n + 0.5));
    double dp = 0;
    for (int it = 0; it < 100; ++it) {
      double p0 = 1;
      double p1 = x;
      for (int k = 2; k <= n; ++k) {
        const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      dp = n * (x * p1 - p0) / (x * x - 1);
      const double dx = p1 / dp;
      x -= dx;
      if (std::abs(dx) < 1e-15) break;
    }
    mu[static_cast<std::size_t>(i)] = 0.5 * (1 + x);
    wt[static_cast<std::size_t>(i)] = 1.0 / ((1 - x * x) * dp * dp);
  }
}

// Logarithmically spaced values from a to b, n of them.
inline std::vector<double> log_grid(double a, double b, int n) {
  std::vector<double> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = a * std::pow(b / a, double(i) / (n - 1));
  return v;
}

class Transfer : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir_ = fs::temp_directory_path() / ("korvane_rte_" + name + "_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
    io::reset_all();

    basnum.ND = 0;
    basnum.NFREQ = 0;
    basnum.NMUQ = 0;
    modelp.CMASS.fill(0);
    modelp.TEMP.fill(0);
    modelp.DENS.fill(0);
    rteopa.RTABS.fill(0);
    rteopa.RTEMS.fill(0);
    rteopa.RTSCA.fill(0);
    consca.CSCEM.fill(-1);  // must be rewritten by rtecd
    emflux.FLUX.fill(0);
    refdep.IREF.fill(0);
    velpar.ANGMU.fill(0);
    velpar.ANGWT.fill(0);
    velpar.NMU = 1;
    velpar.ANGMU(1) = 1;
    velpar.ISPINT = 0;
    iprntr.IPRNTR = 0;
    lblank.ISETNO = 1;
  }
  void TearDown() override {
    io::reset_all();
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  // A set whose grid points 3..n+2 are the given decreasing frequencies; the
  // edges 1 and 2 repeat the first and the last.
  static void set_grid(const std::vector<double>& grid) {
    const int n = static_cast<int>(grid.size());
    basnum.NFREQ = n + 2;
    freqsy.FREQ(1) = grid.front();
    freqsy.FREQ(2) = grid.back();
    for (int i = 0; i < n; ++i) freqsy.FREQ(i + 3) = grid[static_cast<std::size_t>(i)];
    for (int ij = 1; ij <= n + 2; ++ij) {
      const double f = freqsy.FREQ(ij);
      freqsy.WLAM(ij) = CLIGHT_ANG / f;
      freqsy.CIW1(ij) = (f - freqsy.FREQ(1)) / (freqsy.FREQ(2) - freqsy.FREQ(1));
      freqsy.CIW2(ij) = (freqsy.FREQ(2) - f) / (freqsy.FREQ(2) - freqsy.FREQ(1));
    }
  }

  static void set_model(const std::vector<double>& cmass, const std::vector<double>& dens) {
    basnum.ND = static_cast<int>(cmass.size());
    for (int d = 1; d <= basnum.ND; ++d) {
      modelp.CMASS(d) = cmass[static_cast<std::size_t>(d - 1)];
      modelp.DENS(d) = dens[static_cast<std::size_t>(d - 1)];
    }
  }

  // Optical depth of point ij as the formal solver builds it (tau(1) = 0).
  static std::vector<double> tau_scale(int ij) {
    std::vector<double> tau(static_cast<std::size_t>(basnum.ND), 0.0);
    for (int d = 1; d < basnum.ND; ++d) {
      tau[static_cast<std::size_t>(d)] =
          tau[static_cast<std::size_t>(d - 1)] +
          0.5 * (modelp.CMASS(d + 1) - modelp.CMASS(d)) *
              (rteopa.RTABS(ij, d) / modelp.DENS(d) + rteopa.RTABS(ij, d + 1) / modelp.DENS(d + 1));
    }
    return tau;
  }

  // All records of a unit written so far, as lines.
  static std::vector<std::string> lines_of(int unit) {
    std::vector<std::string> out;
    if (!fs::exists("fort." + std::to_string(unit))) return out;
    io::close(unit);
    io::open(unit, "fort." + std::to_string(unit), "OLD");
    std::string line;
    while (io::read_line_stat(unit, line) == 0) out.push_back(line);
    io::close(unit);
    return out;
  }

  // The intensity records of a file: wavelength, flux and intensities.
  struct IntensityRecord {
    double wlam = 0, flux = 0;
    std::vector<double> inten;
  };
  static std::vector<IntensityRecord> intensity_records(int unit, int nang) {
    const auto lines = lines_of(unit);
    const std::size_t per = 1 + static_cast<std::size_t>((nang + 4) / 5);
    EXPECT_EQ(lines.size() % per, 0u);
    std::vector<IntensityRecord> recs;
    for (std::size_t i = 0; i + per <= lines.size(); i += per) {
      IntensityRecord r;
      std::istringstream head(lines[i]);
      head >> r.wlam >> r.flux;
      for (std::size_t l = 1; l < per; ++l) {
        std::istringstream body(lines[i + l]);
        double x;
        while (body >> x) r.inten.push_back(x);
      }
      EXPECT_EQ(r.inten.size(), static_cast<std::size_t>(nang));
      recs.push_back(r);
    }
    return recs;
  }

  fs::path dir_, old_;
};

}  // namespace korvane::test
