// Atomic line opacity per line and point, wind mode against the
// plane-parallel mode on the same lines: a set of 2000 points over 1 nm at
// 500 nm with 2000 Fe I lines of damping a = 0.02 at 50 depths. The wind grid
// takes the same frequencies from point 1 on; the reference opacity of the
// windows is the same.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"
#include "profiles/line_opacity.hpp"
#include "profiles/voigt.hpp"
#include "synthesis/records.hpp"

namespace {

using namespace korvane;

constexpr double C_NM = 2.997925e17;
constexpr int kLines = 2000;
constexpr int kDepths = 50;
constexpr double kDop = 1.2e10;  // Doppler width, Hz: about 0.01 nm
constexpr double kAvab = 1e-9;   // reference opacity of the windows

void line_set(bool wind) {
  pretab();
  basicm = Basicm{};
  basicm.ISPHER = wind ? 1 : 0;
  basnum.NFREQ = extmod.NFX = MFRQ;
  basnum.ND = kDepths;
  lasers.LASOFF = true;
  const double f1 = C_NM / 500.0, f2 = C_NM / 501.0;
  // Plane-parallel: edges at points 1, 2 and the grid from 3; wind: the grid from 1.
  const int first = wind ? 1 : 3;
  for (int ij = first; ij <= MFRQ; ++ij) freqsy.FREQ(ij) = f1 + (f2 - f1) * (ij - first) / (MFRQ - first);
  if (!wind) {
    freqsy.FREQ(1) = f1;
    freqsy.FREQ(2) = f2;
  }
  for (int ij = 1; ij <= MFRQ; ++ij) {
    const double x = 1e-15 * freqsy.FREQ(ij);
    freqsy.BNUFAC(ij) = 0.014743 * x * x * x;
  }
  linctr.FRCON = (MFRQ - first) / (f1 - f2);
  lintot.NLNSET = kLines;
  for (int il = 1; il <= kLines; ++il) {
    for (auto* v :
         {&lintot.SETLIN, &lintot.LINNLC, &lintot.LINION, &lintot.LINLLO, &lintot.LINLUP, &lintot.LINCON,
          &linprf.LINSPC, &linprf.LINPRC, &linprf.LINGRI, &ipotls.LINPOT, &linctr.IJCNTR})
      v->ensure(il);
    for (auto* v : {&lintot.LINELO, &lintot.LINEUP, &lintot.LINGFL, &lintot.LINBNU, &linprf.LINGRD,
                    &linprf.LINGST, &linprf.LINGVW})
      v->ensure(il);
    lintot.LINFRQ.ensure(il);
    const int k = (il * 7919) % (MFRQ - 3);
    lintot.SETLIN(il) = il;
    lintot.LINFRQ(il) = freqsy.FREQ(3 + k);
    linctr.IJCNTR(il) = 3 + k;  // the wind mode finds its own at depth 1
    lintot.LINION(il) = 2601;
    lintot.LINCON(il) = 1;
    lintot.LINGFL(il) = static_cast<float>(-2 - 3.0 * (il % 5));
    lintot.LINELO(il) = 20000;
    linprf.LINGRD(il) = static_cast<float>(0.02 * kDop / double(0.07957747f));
  }
  const double nu_mid = C_NM / 500.5;
  for (int id = 1; id <= kDepths; ++id) {
    modelp.TEMP(id) = 4500 + 50.0 * id;
    modelp.ELEC(id) = 1e13;
    prfqua.VDWFAC(id) = 0;
    // Wind: c over the Doppler velocity, the same widths within 1e-3.
    prfqua.DOPINV(26, id) = wind ? nu_mid / kDop : 1 / kDop;
    lindep.STIMS(id) = 1;
    lindep.PLANKS(id) = 1e-5;
    modelp.POPNU(id, 1, 26) = 1e14;
    modelp.ABSCON(1, id) = kAvab;
  }
  blapar.OPRMIN = 1;
}

// Line points evaluated at the last depth, with the windows each routine cuts.
double line_points(bool wind) {
  double points = 0;
  for (int il = 1; il <= kLines; ++il) {
    const double dop1 = wind ? prfqua.DOPINV(26, kDepths) / lintot.LINFRQ(il) : prfqua.DOPINV(26, kDepths);
    const double agam = linprf.LINGRD(il) * dop1 * double(0.07957747f);
    const double stim = wind ? -std::expm1(-4.79928144e-11 * lintot.LINFRQ(il) / modelp.TEMP(kDepths)) : 1;
    const double ab0 =
        std::exp(double(lintot.LINGFL(il)) - double(lintot.LINELO(il)) / modelp.TEMP(kDepths)) * 1e14 * dop1 *
        stim;
    const double ex0 = agam * ab0 / kAvab;
    const double x = 1.5 + linctr.FRCON * (ex0 > 10 ? std::sqrt(ex0) : double(3.17f)) / dop1;
    const double ijc = linctr.IJCNTR(il);
    const double lo = wind ? std::max(ijc - std::floor(x), 1.0) : std::floor(std::max(3.0, ijc - x));
    const double hi =
        wind ? std::min(ijc + std::floor(x), double(MFRQ)) : std::floor(std::min(ijc + x, double(MFRQ)));
    points += hi - lo + 1;
  }
  return points;
}

void run(benchmark::State& state, bool wind) {
  line_set(wind);
  Array1<double, MFRQ> AB, EM;
  for (auto _ : state) {
    for (int id = 1; id <= kDepths; ++id) {
      if (wind) {
        linopw(id, AB, EM);
      } else {
        linop(id, AB, EM, kAvab);
      }
      benchmark::DoNotOptimize(AB(1000));
    }
  }
  state.counters["line_points_per_s"] = benchmark::Counter(
      line_points(wind) * kDepths * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LinopLinePoint(benchmark::State& state) { run(state, false); }
void BM_LinopwLinePoint(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_LinopLinePoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinopwLinePoint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
