// The per-set driver of the wind mode with the real set builder, geometry
// and transfer, and recording doubles of the wind opacity: the continuum and
// "fort.17" on the first set of a portion only, the opacity table on the
// model grid or resampled onto the density grid, the flux scaling from the
// reference depth, and the stop without a wind geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"
#include "doubles.hpp"
#include "linelist/records.hpp"
#include "synthesis/records.hpp"
#include "synthesis/set_driver.hpp"
#include "synthesis/wind_transfer.hpp"
#include "tests/common/io_test_util.hpp"
#include "tests/synthesis/wind_fixture.hpp"

namespace korvane {
namespace {

constexpr double C_NM = 2.997925e17;
constexpr double C_ANG = 2.997925e18;

class Resolw : public io::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    reset();
  }
  // The records of a wind run at its start, with no file written yet.
  void reset() {
    io::reset_all();
    std::remove("fort.17");
    driver::reset_set_records();
    basicm.ISPHER = 1;
    basicm.MODRUN = basicm.MODINI = 2;
    basnum.NFREQS = 50;
    blapar.SPACE = 0.1;
    limpar.ALAM0 = 400;
    limpar.FRFIN = C_NM / 412.34;
    // Continuum grid 3990 .. 4130 A.
    basnum.NFREQC = 15;
    for (int ij = 1; ij <= 15; ++ij) {
      freqsy.WLAMC(ij) = 3990 + 10.0 * (ij - 1);
      freqsy.FREQC(ij) = C_ANG / freqsy.WLAMC(ij);
    }
    // A static shell of six points out to two stellar radii, hotter inwards.
    shell_.nd = 6;
    shell_.ncore = 3;
    shell_.rout = 2;
    shell_.vel = [](double) { return 0.0; };
    windtest::build(shell_);
    for (int id = 1; id <= 6; ++id) {
      modelp.TEMP(id) = 10000 + 1000 * std::min(id, 5);
      opavel.CLUMP(id) = 1;
    }
    inppar.TEFF = 12500;
  }

  // One set: resolw with its standard output.
  std::string set() {
    ++lblank.ISETNO;
    driver::log.calls.clear();
    ::testing::internal::CaptureStdout();
    resolw();
    io::flush_all();
    return ::testing::internal::GetCapturedStdout();
  }

  static std::vector<std::string> lines(const std::string& file) {
    io::flush_all();
    std::ifstream in(file);
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }

  // The ray sum of the current set's table, before any scaling.
  static std::vector<double> ray_sum() {
    std::vector<double> saved(emflux.FLUX.data(), emflux.FLUX.data() + basnum.NFREQ);
    for (int ij = 1; ij <= basnum.NFREQ; ++ij) emflux.FLUX(ij) = 0;
    for (int iu = 2; iu <= coradi.NRAY; ++iu) rtewin(iu);
    std::vector<double> sum(emflux.FLUX.data(), emflux.FLUX.data() + basnum.NFREQ);
    std::copy(saved.begin(), saved.end(), emflux.FLUX.data());
    return sum;
  }

  windtest::Shell shell_;
};

std::string depth_calls(int iflin) {
  std::string s;
  for (int id = 1; id <= 6; ++id) s += " opacw(" + std::to_string(id) + "," + std::to_string(iflin) + ")";
  return s;
}

TEST_F(Resolw, FirstSetOfAPortionComputesTheContinuumAndLaterSetsReuseIt) {
  const std::string out = set();
  EXPECT_EQ(driver::calls(), "readph crosew" + depth_calls(0) + depth_calls(1));
  EXPECT_NE(
      out.find(
          "\n Opacity table for   50 frequencies and\n                      6 radial (density) points\n"),
      std::string::npos)
      << out;
  EXPECT_NE(out.find("\n Done\n\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" IJ,LAM,ITRALI,DJ"), std::string::npos);
  // The continuum opacity divided by the clumping, the electrons in the scattering.
  for (int id = 1; id <= 6; ++id) {
    EXPECT_EQ(conopa.ABSCW(3, id), driver::wind_abs(id, freqsy.FREQC(3)));
    EXPECT_EQ(conopa.SCACW(3, id), 6.6516e-25 * modelp.ELEC(id) + driver::wind_scat(id));
  }
  // "fort.17": one record per continuum point, R2F times the continuum flux.
  auto f17 = lines("fort.17");
  ASSERT_EQ(f17.size(), 15u);
  const double r2f = std::pow(coradi.R(1) / coradi.R(3), 2);  // depths 3..6 are hotter than TEFF
  char want[64];
  std::snprintf(want, sizeof want, "  4000.0000%15.5E", r2f * emflux.FLUXC(2));
  EXPECT_EQ(f17[1], want);
  const auto sum1 = ray_sum();
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) EXPECT_NEAR(emflux.FLUX(ij) / (r2f * sum1[ij - 1]), 1, 1e-14);

  // A second set of the portion: no continuum, no "fort.17", the same scaling
  // although the reference depth would now be another one.
  inppar.TEFF = 100;
  const std::vector<double> fluxc(emflux.FLUXC.data(), emflux.FLUXC.data() + 15);
  set();
  EXPECT_EQ(driver::calls(), "readph" + depth_calls(1));
  EXPECT_EQ(lines("fort.17").size(), 15u);
  for (int ij = 1; ij <= 15; ++ij) EXPECT_EQ(emflux.FLUXC(ij), fluxc[static_cast<std::size_t>(ij - 1)]);
  const auto sum2 = ray_sum();
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) EXPECT_NEAR(emflux.FLUX(ij) / (r2f * sum2[ij - 1]), 1, 1e-14);
  // The continuum interval of every point of the set.
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
    const int c = freqsy.IJCI(ij);
    EXPECT_GT(freqsy.FREQC(c), freqsy.FREQ(ij));
    EXPECT_GE(freqsy.FREQ(ij), freqsy.FREQC(c + 1));
    const double x = 1e-15 * freqsy.FREQ(ij);
    EXPECT_EQ(freqsy.BNUFAC(ij), 0.014743 * x * x * x);
  }
}

TEST_F(Resolw, FluxScalingFollowsTheReferenceDepth) {
  const struct {
    double teff;
    int id0;
    bool warns;
  } cases[] = {{12500, 3, false}, {100, 2, false}, {20000, 6, true}};
  for (const auto& c : cases) {
    reset();
    inppar.TEFF = c.teff;
    const std::string out = set();
    const double r2f = std::pow(coradi.R(1) / coradi.R(c.id0), 2);
    const auto f17 = lines("fort.17");
    ASSERT_EQ(f17.size(), 15u);
    std::istringstream rec(f17[4]);
    double wl = 0, f = 0;
    rec >> wl >> f;
    EXPECT_NEAR(f / (r2f * emflux.FLUXC(5)), 1, 1e-5) << c.teff;
    EXPECT_EQ(out.find(" resolw: warning: no depth of the model is hotter than TEFF") != std::string::npos,
              c.warns)
        << out;
  }
}

TEST_F(Resolw, OpacitiesOnTheModelGridOrResampledOntoTheDensityGrid) {
  // The model grid: the opacities of every depth as the opacity routine gives them.
  set();
  for (int id = 1; id <= 6; ++id) {
    for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
      const double nu = freqsy.FREQ(ij);
      EXPECT_EQ(copac.ABSW(ij, id), driver::wind_abs(id, nu));
      EXPECT_EQ(copac.SRCW(ij, id), driver::wind_emis(id, nu) / driver::wind_abs(id, nu));
    }
  }
  // Nine densities between the outermost and the innermost: power laws of
  // the density come out exact from the interpolation on log axes.
  shell_.nrdens = 9;
  windtest::build(shell_);
  lblank.ISETNO = 0;
  limpar.ALAM0 = 400;
  set();
  ASSERT_EQ(coradi.NRDENS, 9);
  for (int k = 1; k <= 9; ++k) {
    const double x = extmod.DENSX(k) / 1e-12;
    for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
      const double nu = freqsy.FREQ(ij) / 1e15;
      EXPECT_NEAR(copac.ABSW(ij, k) / (1e-10 * std::pow(x, 1.5) * nu * nu), 1, 1e-12) << k;
      EXPECT_NEAR(copac.SRCW(ij, k) / (1e-5 * std::sqrt(x)), 1, 1e-12) << k;
    }
  }
}

// The continuum-interval search goes on from set to set; a set that starts
// below where it stands (a new pass over the range) searches from the start.
TEST_F(Resolw, EverySetPointLiesInItsContinuumInterval) {
  for (int pass = 1; pass <= 2; ++pass) {
    reset();
    for (int s = 1; s <= 2; ++s) {
      set();
      for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
        const int c = freqsy.IJCI(ij);
        EXPECT_GE(freqsy.FREQC(c), freqsy.FREQ(ij)) << "pass " << pass << " set " << s << " point " << ij;
        EXPECT_GE(freqsy.FREQ(ij), freqsy.FREQC(c + 1)) << "pass " << pass << " set " << s << " point " << ij;
      }
    }
  }
}

TEST_F(Resolw, LongContinuumWavelengthsGetAWiderField) {
  // A continuum point at 100000 A and beyond no longer fits F10.4.
  freqsy.WLAMC(15) = 100000;
  freqsy.FREQC(15) = C_ANG / 100000;
  set();
  const auto f17 = lines("fort.17");
  ASSERT_EQ(f17.size(), 15u);
  EXPECT_EQ(f17[14].substr(0, 13), "  100000.0000");
  EXPECT_EQ(f17[13].substr(0, 11), "  4120.0000");
  for (const auto& l : f17) EXPECT_EQ(l.find('*'), std::string::npos) << l;
}

TEST_F(Resolw, WithoutAWindGeometryTheRunStops) {
  coradi.NRAY = 0;
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(resolw(), Stop);
  io::flush_all();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" resolw: the wind mode has no wind geometry"), std::string::npos) << out;
  EXPECT_EQ(driver::calls(), "");
}

}  // namespace
}  // namespace korvane
