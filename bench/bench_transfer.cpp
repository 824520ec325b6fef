// The plane-parallel solvers on one full set: 2000 points at 100 depths of
// an LTE atmosphere with electron scattering and a line in the set, no
// intensities.  rte solves the scattering at every point; rtecd at the two
// edges, followed by the formal solution at every point.
#include <benchmark/benchmark.h>

#include <cmath>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "synthesis/records.hpp"
#include "synthesis/transfer.hpp"

namespace {

using namespace korvane;

void setup() {
  const int nd = MDEP;
  basnum.ND = nd;
  for (int d = 1; d <= nd; ++d) {
    const double x = (d - 1.0) / (nd - 1.0);
    modelp.CMASS(d) = 1e-5 * std::pow(1e8, x);
    modelp.DENS(d) = 1e-11 * std::pow(modelp.CMASS(d), 0.8);
    modelp.TEMP(d) = 8000 * std::pow(0.75 * (0.4 * modelp.CMASS(d) + 2.0 / 3.0), 0.25);
  }
  const int nf = MFRQ;
  basnum.NFREQ = nf;
  for (int ij = 3; ij <= nf; ++ij) freqsy.FREQ(ij) = 7e14 - 1e14 * (ij - 3.0) / (nf - 3);
  freqsy.FREQ(1) = freqsy.FREQ(3);
  freqsy.FREQ(2) = freqsy.FREQ(nf);
  for (int ij = 1; ij <= nf; ++ij) {
    const double f = freqsy.FREQ(ij);
    freqsy.WLAM(ij) = CLIGHT_ANG / f;
    freqsy.CIW1(ij) = (f - freqsy.FREQ(1)) / (freqsy.FREQ(2) - freqsy.FREQ(1));
    freqsy.CIW2(ij) = (freqsy.FREQ(2) - f) / (freqsy.FREQ(2) - freqsy.FREQ(1));
    const double line = ij > 2 ? 100.0 * std::exp(-std::pow((ij - 1000) / 50.0, 2)) : 0.0;
    for (int d = 1; d <= nd; ++d) {
      const double kap = 0.2 * modelp.DENS(d) * (1.0 + line);
      const double sig = 0.2 * modelp.DENS(d);
      rteopa.RTABS(ij, d) = kap + sig;
      rteopa.RTSCA(ij, d) = sig;
      rteopa.RTEMS(ij, d) = kap * planck_rt(f, modelp.TEMP(d));
    }
  }
  velpar.ISPINT = 0;
  velpar.NMU = 1;
  velpar.ANGMU(1) = 1;
  iprntr.IPRNTR = 0;
}

// One set solved by the given solver, per iteration.
void solve_set(benchmark::State& state, void (*solver)()) {
  setup();
  for (auto _ : state) {
    solver();
    benchmark::DoNotOptimize(emflux.FLUX(MFRQ));
  }
  state.SetItemsProcessed(state.iterations() * MFRQ);
}
BENCHMARK_CAPTURE(solve_set, rte, rte)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(solve_set, rtecd, rtecd)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
