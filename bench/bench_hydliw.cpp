// hydliw over a 2000-point Balmer wind set (3700-5000 Angstrom, every point
// flagged by the set builder, about 38 lines at each) at the 70 depths of an
// LTE model from 5000 to 20000 K, log g 4.
#include <benchmark/benchmark.h>

#include <cmath>

#include "atmosphere/records.hpp"
#include "bench/hydrogen_model.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "profiles/hydrogen_lines.hpp"
#include "synthesis/hydrogen_set.hpp"
#include "synthesis/records.hpp"

namespace {

using namespace korvane;

constexpr int kDepths = 70;
constexpr int kLevels = 16;

void setup() {
  bench::hydrogen_model(kDepths, kLevels);
  basnum.NFREQ = MFRQ;
  for (int ij = 1; ij <= MFRQ; ++ij) {
    freqsy.WLAM(ij) = 3700.0 * std::pow(5000.0 / 3700.0, (ij - 1.0) / (MFRQ - 1));
    freqsy.FREQ(ij) = 2.997925e18 / freqsy.WLAM(ij);
    hylsew(ij);
  }
}

void BM_HydliwBalmerSet(benchmark::State& state) {
  setup();
  Array1<double, MFRQ> ab, em;
  for (auto _ : state) {
    for (int id = 1; id <= kDepths; ++id) {
      hydliw(id, ab, em);
      benchmark::DoNotOptimize(ab.data());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDepths * MFRQ);
}
BENCHMARK(BM_HydliwBalmerSet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
