// The opacity-table mode's own work, on one core:
// - the table-mode line list over a list of 1,000,000 lines, read again at
//   every grid point (target at most 0.5 s per point from the binary list,
//   made by tabrook, and 2 s from the text list);
// - the table machinery of one grid point: collecting 100,000 points set by
//   set and reducing them onto 10,000 output wavelengths (at most 5 % of the
//   2 us per collected point of a whole grid point, i.e. 10 ms);
// - writing a full table of 21 x 20 points and 10,000 wavelengths (at most
//   3 s unformatted, 10 s with the text table).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "linelist/atomic_lines.hpp"
#include "linelist/records.hpp"
#include "optable/grid.hpp"
#include "optable/records.hpp"
#include "synthesis/records.hpp"
#include "temp_folder.hpp"
#include "tools/tabrook/tabrook.hpp"

namespace {

using namespace korvane;

constexpr double C_NM = 2.997925e17;
constexpr int kLines = 1000000;

// A scratch folder, the working folder while the benchmark runs; the units
// are closed before it is removed.
struct Scratch : korvane::bench::TempFolder {
  Scratch() : TempFolder("bench_optable") {
    if (ok()) enter();
  }
  ~Scratch() { io::reset_all(); }
};

// The list: Fe I and Fe II from 300 to 1300 nm, 1e-3 nm apart, strong
// enough to be kept, every one (the dearest case: each is stored).
void write_text_list(const std::string& name) {
  io::open(30, name, "REPLACE");
  char line[160];
  for (int k = 0; k < kLines; ++k) {
    std::snprintf(line, sizeof line, "%10.4f %6.2f %7.3f %11.3f %4.1f %11.3f %4.1f %6.2f %6.2f %6.2f %d",
                  300.0 + 1e-3 * k, 26.0 + 0.01 * (k % 2), -4.0 + 0.001 * (k % 5000),
                  1000.0 + 5.0 * (k % 9000), 2.5, 60000.0, 3.5, 8.1, -5.5, -7.2, 0);
    io::write_line(30, line);
  }
  io::close(30);
}

// A grid point at 8000 K with its continuum over 290-1400 nm.
void grid_point(const std::string& list, int ibin) {
  basicm = Basicm{};
  basicm.MODRUN = -3;
  basicm.IDSTD = 1;
  basnum = Basnum{};
  basnum.ND = 1;
  igrddd.IGRSET = 1;
  blapar.OPRMIN = 1e-4;
  blapar.CUTOFF = 0.1;
  blapar.DOPSTD = std::sqrt(1.4e7 * 8000);
  limpar.ALAM0 = 290;
  limpar.FRFIN = C_NM / 1400;
  nxtini = Nxtini{};
  nxtini.ALAST = 1400;
  lispar.LISTFN(0) = list;
  lispar.IBIN(0) = ibin;
  inppar.AIRLIM = 2000;
  modelp.TEMP(1) = 8000;
  for (int z = 1; z <= MELEM; ++z) {
    atoini.NSTAGE(z) = 3;
    for (int j = 1; j <= 8; ++j) atobln.ENEV(z, j) = 8.0 * j;
  }
  modelp.POPNU(1, 1, 26) = 1e10;
  modelp.POPNU(1, 2, 26) = 1e12;
  basnum.NFREQC = 2000;
  for (int i = 1; i <= 2000; ++i) {
    freqsy.WLAMC(i) = 290 * std::pow(1400.0 / 290, (i - 1) / 1999.0);
    freqsy.FREQC(i) = C_NM / freqsy.WLAMC(i);
    conabs.GABSC(i) = 1e-8;
    conabs.GSCAC(i) = 1e-9;
  }
}

void read_points(benchmark::State& state, const std::string& list, int ibin) {
  int kept = 0;
  for (auto _ : state) {
    grid_point(list, ibin);
    inilin();
    io::close(19);
    kept = lintot.NLNTOT;
  }
  state.counters["lines_kept"] = kept;
  state.counters["records_per_s"] = benchmark::Counter(
      double(kLines) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_InilinGridBinary(benchmark::State& state) {
  Scratch scratch;
  if (!scratch.ok()) return state.SkipWithError("no temporary folder");
  write_text_list("list.txt");
  io::open(31, "list.txt", "OLD");
  io::flush(6);
  tabrook::tabrook(31);  // writes "fort.12"
  io::reset_all();
  io::rename_file("fort.12", "list.bin");
  read_points(state, "list.bin", 1);
}
BENCHMARK(BM_InilinGridBinary)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InilinGridText(benchmark::State& state) {
  Scratch scratch;
  if (!scratch.ok()) return state.SkipWithError("no temporary folder");
  write_text_list("list.txt");
  read_points(state, "list.txt", 0);
}
BENCHMARK(BM_InilinGridText)->Unit(benchmark::kMillisecond)->Iterations(3);

// One grid point's 99,850 points in 50 sets of 2000 points, reduced onto
// 10,000 output wavelengths within their range (argument: INTRPF).
void BM_CollectAndReduce(benchmark::State& state) {
  Scratch scratch;
  if (!scratch.ok()) return state.SkipWithError("no temporary folder");
  basicm = Basicm{};
  iprntr.IPRNTR = 0;
  modelp.DENS(1) = 1e-9;
  modelp.TEMP(1) = 8000;
  prfrgr.INDEXT = prfrgr.INDEXN = 1;
  gridp0.DENSG(1, 1) = 1e-9;
  initab.INTRPF = static_cast<int>(state.range(0));
  gridf0.NFGRID = 10000;
  for (int k = 1; k <= 10000; ++k) gridf0.WLGRID(k) = 1000 * std::pow(10.0, (k - 1) / 9999.0);
  // The points of the 50 sets, made once; the collected ones reach a little
  // beyond both ends of the output wavelengths, so the reduction warns of none.
  static std::vector<double> freq(100000), kappa(100000);
  for (int n = 0; n < 100000; ++n) {
    const double wl = 999 * std::pow(10010.0 / 999, n / 99849.0);
    freq[static_cast<std::size_t>(n)] = CLIGHT_ANG / wl;
    kappa[static_cast<std::size_t>(n)] = 1e-9 * (1.5 + std::sin(wl));
  }
  static Array1<double, MFRQ> ABSO;
  basnum.NFREQ = MFRQ;
  for (auto _ : state) {
    prfrgr.NFCUM = 0;
    for (int set = 0; set < 50; ++set) {
      // Points 3..1999 are collected, 2000 is the next set's first.
      for (int ij = 3; ij <= MFRQ; ++ij) {
        const auto n = static_cast<std::size_t>(set * (MFRQ - 3) + ij - 3);
        freqsy.FREQ(ij) = freq[n];
        ABSO(ij) = kappa[n];
      }
      ougrid(ABSO);
    }
    reduce_point();
    benchmark::DoNotOptimize(fintab.FINTAB(1, 1, 5000));
  }
}
BENCHMARK(BM_CollectAndReduce)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A full table (argument: 0 with the text table, 1 unformatted only).
void BM_Fingrd(benchmark::State& state) {
  Scratch scratch;
  if (!scratch.ok()) return state.SkipWithError("no temporary folder");
  basicm = Basicm{};
  tabout.KDENS = 0;
  tabout.IBINGR = static_cast<int>(state.range(0));
  tabout.TABNAM = "table.txt";
  gridp0.NTEMP = MTEMP;
  gridf0.NFGRID = 10000;
  for (int z = 1; z <= 92; ++z) {
    atobln.TYPAT(z) = " El ";
    atobln.ABUND(z) = 1e-6;
    relabu.RELABU(z) = 1;
  }
  for (int i = 1; i <= MTEMP; ++i) {
    gridp0.TEMPG(i) = 3000 * std::pow(1.1, i);
    gridp0.NDENT(i) = MRHO;
    for (int j = 1; j <= MRHO; ++j) {
      gridp0.DENSG(i, j) = 1e-12 * std::pow(2.0, j);
      gridp0.ELECG(i, j) = 1e10 * std::pow(2.0, j);
    }
  }
  for (int k = 1; k <= 10000; ++k) {
    gridf0.WLGRID(k) = 1000 + k;
    for (int j = 1; j <= MRHO; ++j) {
      for (int i = 1; i <= MTEMP; ++i) fintab.FINTAB(i, j, k) = static_cast<float>(-5 + 1e-4 * (i + j + k));
    }
  }
  for (auto _ : state) {
    fingrd();
    io::reset_all();
  }
}
BENCHMARK(BM_Fingrd)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
