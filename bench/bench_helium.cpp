// He II lines over a 2000-point set at 4686 Angstrom at the 70 depths of an
// LTE model from 20000 to 60000 K (approximate Stark profiles), and the
// tabulated He I profiles of the four lines on their table path.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "profiles/he2_lines.hpp"
#include "profiles/helium_tables.hpp"
#include "profiles/records.hpp"
#include "synthesis/hydrogen_set.hpp"
#include "synthesis/records.hpp"

namespace {

using namespace korvane;

constexpr int kDepths = 70;
constexpr double kC = 2.997925e18;

void model(double t0, double t1) {
  basnum.ND = kDepths;
  for (int id = 1; id <= kDepths; ++id) {
    const double x = (id - 1.0) / (kDepths - 1.0);
    modelp.TEMP(id) = t0 * std::pow(t1 / t0, x);
    modelp.ELEC(id) = std::pow(10.0, 12.0 + 4.0 * x);
    modelp.VTURB2(id) = 4e10;
    modelp.POPNU(id, 3, 2) = 0.1 * modelp.ELEC(id);
    for (int n = 1; n <= MQNUM; ++n) modelp.OCCHE2(n, id) = 1.0 / (1.0 + std::pow(n / 30.0, 8));
  }
}

// Set edges, then 1998 grid points from blue to red.
void grid(double blue, double red) {
  freqsy.WLAM(1) = blue;
  freqsy.WLAM(2) = red;
  for (int k = 0; k < MFRQ - 2; ++k) freqsy.WLAM(3 + k) = blue + (red - blue) * k / (MFRQ - 3);
  for (int ij = 1; ij <= MFRQ; ++ij) freqsy.FREQ(ij) = kC / freqsy.WLAM(ij);
  basnum.NFREQ = MFRQ;
}

// The lines he2lin evaluates for the set (its upper-level rules, log g 4.5).
int he2_lines_of_set() {
  const int iserhe = he2par.ISERHE;
  const int iserl = iserhe >= 4 ? iserhe - 1 : iserhe;
  int lines = 0;
  for (int i = iserl; i <= iserhe; ++i) {
    const double frl = FRHE[i - 1];
    int m1 = he2par.MHELOW;
    if (i < iserhe && frl > freqsy.FREQ(2))
      m1 = static_cast<int>(std::sqrt(i * i * frl / (frl - freqsy.FREQ(2))));
    if (i >= m1) m1 = i + 1;
    m1 = std::max(m1 - 1, i + 1);
    lines += std::min(he2par.MHEUPP + 3, 60) - m1 + 1;
  }
  return lines;
}

void BM_He2linSetAt4686(benchmark::State& state) {
  model(20000, 60000);
  inppar.AIRLIM = 2000;
  inppar.LOGG = 4.5;
  auxind.IELHE2 = 0;
  hheprf.IHE2PR = 0;
  grid(4636, 4736);
  he2par = He2par{1, 1, 4, 0, 0};
  he2par.MHELOW = static_cast<int>(std::sqrt(16 * FRHE[3] / (FRHE[3] - freqsy.FREQ(2))));
  he2par.MHEUPP = static_cast<int>(std::sqrt(16 * FRHE[3] / (FRHE[3] - freqsy.FREQ(1))));
  const int lines = he2_lines_of_set();
  Array1<double, MFRQ> ab, em;
  for (auto _ : state) {
    for (int id = 1; id <= kDepths; ++id) {
      he2lin(id, 3, MFRQ, ab, em);
      benchmark::DoNotOptimize(ab.data());
    }
  }
  // Items: one line at one point and depth.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDepths * (MFRQ - 2) * lines);
  state.counters["lines"] = lines;
}
BENCHMARK(BM_He2linSetAt4686)->Unit(benchmark::kMillisecond);

// Lorentzian tables of 80 (4471) and 50 points at every density.
void he1_tables() {
  for (int ihe = 1; ihe <= 4; ++ihe) {
    const int ne = ihe == 1 ? M447NE : MHE1NE;
    const int n = ihe == 1 ? M447WL : MHE1WL;
    for (int j = 1; j <= ne; ++j) {
      const double xne = 13.0 + j;
      (ihe == 1 ? pro447.XNE447(j) : prohe1.XNEHE1(j)) = xne;
      prohe1.NWLHE1(j, ihe) = n;
      const double we = 1.3 * std::pow(10.0, xne - 16);
      for (int i = 1; i <= n; ++i) {
        const double d = we * (-12.0 + 24.0 * (i - 1) / (n - 1));
        (ihe == 1 ? pro447.DLM447(i, j) : prohe1.DLMHE1(i, j, ihe - 1)) = d;
        for (int k = 1; k <= 4; ++k) {
          const double p = we / 3.14159 / (d * d + we * we);
          (ihe == 1 ? pro447.PRF447(i, k, j) : prohe1.PRFHE1(i, k, j, ihe - 1)) = p;
        }
      }
    }
  }
}

void BM_Phe1TablePath(benchmark::State& state) {
  model(8000, 30000);
  he1_tables();
  inppar.AIRLIM = 2000;
  const double centre[4] = {4471.5, 4387.93, 4026.2, 4921.93};
  double sum = 0;
  for (auto _ : state) {
    // All four lines over a 2000-point set of +-20 A at every depth.
    for (int id = 1; id <= kDepths; ++id) {
      for (int ihe = 1; ihe <= 4; ++ihe) {
        for (int k = 0; k < MFRQ - 2; ++k)
          sum += phe1(id, kC / (centre[ihe - 1] - 20 + 40.0 * k / (MFRQ - 3)), ihe);
      }
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDepths * 4 * (MFRQ - 2));
}
BENCHMARK(BM_Phe1TablePath)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
