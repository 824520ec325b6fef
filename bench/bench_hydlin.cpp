// hydlin over a 2000-point Balmer set (4300-4400 Angstrom, H gamma) at the 70
// depths of an LTE model from 5000 to 20000 K.
#include <benchmark/benchmark.h>

#include <cmath>

#include "atmosphere/records.hpp"
#include "bench/hydrogen_model.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "profiles/hydrogen_lines.hpp"
#include "profiles/records.hpp"
#include "synthesis/records.hpp"

namespace {

using namespace korvane;

constexpr int kDepths = 70;
constexpr int kLevels = 16;

void setup() {
  bench::hydrogen_model(kDepths, kLevels + 1);
  // Set edges, then 1998 grid points from blue to red.
  const double blue = 4300, red = 4400;
  freqsy.WLAM(1) = blue;
  freqsy.WLAM(2) = red;
  for (int k = 0; k < MFRQ - 2; ++k) freqsy.WLAM(3 + k) = blue + (red - blue) * k / (MFRQ - 3);
  for (int ij = 1; ij <= MFRQ; ++ij) freqsy.FREQ(ij) = 2.997925e18 / freqsy.WLAM(ij);
  basnum.NFREQ = MFRQ;
  // Series and upper levels of the set edges, as the set builder finds them.
  const double fl = 8.2225e14, r = 3.289017e15;
  hylpar.IHYL = 1;
  hylpar.ISERH = 2;
  hylpar.MHLOW = static_cast<int>(std::sqrt(r / std::fabs(fl - freqsy.FREQ(2))));
  hylpar.MHUPP = static_cast<int>(std::sqrt(r / (fl - freqsy.FREQ(1))));
}

void BM_HydlinBalmerSet(benchmark::State& state) {
  setup();
  Array1<double, MFRQ> ab, em;
  for (auto _ : state) {
    for (int id = 1; id <= kDepths; ++id) {
      hydlin(id, 3, MFRQ, ab, em);
      benchmark::DoNotOptimize(ab.data());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDepths * (MFRQ - 2));
}
BENCHMARK(BM_HydlinBalmerSet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
