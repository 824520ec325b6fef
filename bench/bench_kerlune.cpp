// kerlune: rotation (50 km/s) then instrument (R = 50,000) over a
// 1,000,000-point spectrum, every output grid being the input grid.
#include <benchmark/benchmark.h>

#include <cmath>

#include "tools/kerlune/kerlune.hpp"

namespace {

using korvane::kerlune::Params;
using korvane::kerlune::Spectrum;

// 4000 .. 6000 A every 0.002 A with a line every 0.5 A.
Spectrum million_points() {
  Spectrum s;
  for (long i = 0; i < 1'000'000; ++i) {
    const double w = 4000.0 + 0.002 * static_cast<double>(i);
    const double d = std::remainder(w, 0.5) / 0.02;
    s.WLAM.push_back(w);
    s.FLAM.push_back(1.0 - 0.5 * std::exp(-d * d));
  }
  return s;
}

void BM_RotationThenInstrument(benchmark::State& state) {
  const Spectrum input = million_points();
  Params p;
  p.VROT = 50.0;
  p.CHARD = 0.01;
  p.STEPR = -1.0;  // keep the input grid
  p.FWHM = 5000.0 / 50000.0;
  p.STEPI = -1.0;
  p.ALAM0 = input.WLAM.front();
  p.ALAM1 = input.WLAM.back();
  for (auto _ : state) {
    Spectrum out = korvane::kerlune::convolve(p, input);
    benchmark::DoNotOptimize(out.FLAM.data());
  }
}
BENCHMARK(BM_RotationThenInstrument)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
