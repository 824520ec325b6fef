// The formal solution along the rays of a wind (rtewin for every ray of a
// 2000-point set, 60 radial points and 10 core rays), without and with fine
// grids along the rays, counted in point-frequency evaluations; and the
// continuum transfer with scattering of a portion (rtesca on 500 continuum
// frequencies).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "synthesis/records.hpp"
#include "synthesis/transfer.hpp"
#include "synthesis/wind_transfer.hpp"
#include "tests/synthesis/wind_fixture.hpp"

namespace {

using namespace korvane;

constexpr double C_ANG = 2.997925e18;

// A beta-law wind of 60 points out to 10 stellar radii; the set 5000 to 5040
// A with a continuum, a line at 5020 A of 100 times its opacity, and the
// continuum scattering emissivity at every radial point.
void setup(int nrfine) {
  windtest::Shell s;
  s.nd = 60;
  s.ncore = 10;
  s.nrfine = nrfine;
  s.vel = [](double x) { return 3e7 * (1 - 0.99 / x); };
  windtest::build(s);
  basicm.IRTOPT = 0;
  const int n = MFRQ;
  basnum.NFREQ = basnum.NFRSAV = n;
  for (int ij = 1; ij <= n; ++ij) {
    const double w = 5000 + 40.0 * (ij - 1) / (n - 1);
    freqsy.WLAM(ij) = freqsy.WLAMSV(ij) = w;
    freqsy.FREQ(ij) = freqsy.FREQSV(ij) = C_ANG / w;
  }
  basnum.NFREQC = 3;
  for (int ic = 1; ic <= 3; ++ic) {
    freqsy.WLAMC(ic) = 4990 + 30.0 * (ic - 1);
    freqsy.FREQC(ic) = C_ANG / freqsy.WLAMC(ic);
  }
  for (int ij = 1; ij <= n; ++ij) {
    const int c = freqsy.WLAM(ij) < freqsy.WLAMC(2) ? 1 : 2;
    freqsy.IJCI(ij) = c;
    freqsy.CIW1(ij) = (freqsy.FREQ(ij) - freqsy.FREQC(c + 1)) / (freqsy.FREQC(c) - freqsy.FREQC(c + 1));
  }
  const double chic = 1.0 / coradi.R(1);
  const double b = planck_rt(C_ANG / 5020, s.temp);
  for (int k = 1; k <= s.nd; ++k) {
    const double rho = modelp.DENS(k) / modelp.DENS(s.nd);
    for (int ij = 1; ij <= n; ++ij) {
      const double x = (freqsy.WLAM(ij) - 5020) / 0.1;
      const double chi = chic * rho * (1 + 100 * std::exp(-x * x));
      copac.ABSW(ij, k) = chi;
      copac.SRCW(ij, k) = b * chic * rho / chi;
    }
    for (int ic = 1; ic <= 3; ++ic) conscv.SCEMW(ic, k) = 0.1 * b * chic * rho;
  }
}

// Points along all rays 2..NRAY.
long ray_points() {
  long n = 0;
  for (int iu = 2; iu <= coradi.NRAY; ++iu)
    n += iu <= coradi.NRAYNC ? 2 * coradi.NPTRAY(iu) - 1 : coradi.NPTRAY(iu);
  return n;
}

void BM_RtewinAllRays(benchmark::State& state) {
  setup(static_cast<int>(state.range(0)));
  const long points = ray_points();
  for (auto _ : state) {
    for (int ij = 1; ij <= basnum.NFREQ; ++ij) emflux.FLUX(ij) = 0;
    for (int iu = 2; iu <= coradi.NRAY; ++iu) rtewin(iu);
    benchmark::DoNotOptimize(emflux.FLUX(1000));
  }
  state.counters["ray_points"] = static_cast<double>(points);
  state.SetItemsProcessed(state.iterations() * points * basnum.NFRSAV);
}
// NRFINE 0: depth points only; 69: fine grids on every ray but the central one.
BENCHMARK(BM_RtewinAllRays)->Arg(0)->Arg(69)->Unit(benchmark::kMillisecond);

// rtesca of one portion: 500 continuum frequencies with electron scattering
// of half the opacity, on the same wind.
void BM_RtescaPortion(benchmark::State& state) {
  setup(0);
  const int nc = 500;
  basnum.NFREQC = nc;
  for (int ic = 1; ic <= nc; ++ic) {
    freqsy.WLAMC(ic) = 3500 + 3.0 * (ic - 1);
    freqsy.FREQC(ic) = C_ANG / freqsy.WLAMC(ic);
  }
  const double chic = 1e3 / coradi.R(1);
  for (int k = 1; k <= basnum.ND; ++k) {
    const double rho = modelp.DENS(k) / modelp.DENS(basnum.ND);
    for (int ic = 1; ic <= nc; ++ic) {
      const double chi = chic * rho;
      conopa.ABSCW(ic, k) = chi;
      conopa.SCACW(ic, k) = 0.5 * chi;
      conopa.EMSCW(ic, k) = 0.5 * chi * planck_rt(freqsy.FREQC(ic), modelp.TEMP(k));
    }
  }
  // The iteration records go to /dev/null.
  io::flush(6);
  const int saved = ::dup(1);
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 1);
  for (auto _ : state) {
    rtesca();
    benchmark::DoNotOptimize(emflux.FLUXC(1));
  }
  io::flush(6);
  ::dup2(saved, 1);
  ::close(null);
  ::close(saved);
}
BENCHMARK(BM_RtescaPortion)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
