// voigtk over 10 million (a, v) pairs, arranged as the line opacity calls it:
// 10,000 lines, each with its own damping a, evaluated at 1000 points
// stepping outwards from the centre.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "profiles/voigt.hpp"

namespace {

constexpr int kLines = 10'000;
constexpr int kPoints = 1000;

// Damping parameters log-uniform in [amin, amax].
std::vector<double> dampings(double amin, double amax) {
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<double> a(kLines);
  for (double& x : a) x = amin * std::pow(amax / amin, u(rng));
  return a;
}

// Every line from v = 0 to vmax.
void run(benchmark::State& state, const std::vector<double>& a, double vmax) {
  korvane::pretab();
  const double dv = vmax / kPoints;
  for (auto _ : state) {
    double s = 0.0;
    for (const double al : a) {
      for (int k = 0; k < kPoints; ++k) s += korvane::voigtk(al, k * dv);
    }
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLines * kPoints);
}

// Typical metal lines: small damping over the window of 3.17 Doppler widths.
void BM_VoigtLineWindows(benchmark::State& state) {
  static const std::vector<double> a = dampings(1e-4, 0.1);
  run(state, a, 3.17);
}
BENCHMARK(BM_VoigtLineWindows)->Unit(benchmark::kMillisecond);

// Strong and broad lines: damping up to 3 and wings out to 12 Doppler widths,
// through all three regimes.
void BM_VoigtAllRegimes(benchmark::State& state) {
  static const std::vector<double> a = dampings(1e-4, 3.0);
  run(state, a, 12.0);
}
BENCHMARK(BM_VoigtAllRegimes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
