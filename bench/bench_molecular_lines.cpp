// Molecular lines on a generated list of 1,000,000 lines: reading it with
// every line kept (text 7-number list: target 1 s; binary: 0.3 s), the scan
// of a set over the whole portion (target 5 ns per line scanned), the line
// opacity of all lines in one 2000-point set with weak-line windows of about
// 10 points (targets per depth: 0.1 s for 7-number lines, 0.2 s for 9-number
// lines), and the memory the loaded lines take.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/line_record.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"
#include "linelist/molecular_lines.hpp"
#include "linelist/records.hpp"
#include "profiles/line_opacity.hpp"
#include "profiles/molecular_opacity.hpp"
#include "profiles/voigt.hpp"
#include "synthesis/molecular_set.hpp"
#include "synthesis/records.hpp"
#include "temp_folder.hpp"

namespace {

using namespace korvane;

constexpr double C_NM = 2.997925e17;
constexpr int kLines = 1000000;

// Line k of the list: CH, CN and CO lines 1e-4 nm apart from 300 nm.
void values(int k, double* r) {
  const double code[3] = {106, 607, 608};
  const double v[9] = {300.0 + 1e-4 * k,
                       code[k % 3],
                       -2.0 + 0.001 * (k % 1000),
                       500.0 + 0.5 * (k % 20000),
                       1e8,
                       0.07,
                       0.5,
                       0.05,
                       0.6};
  for (int i = 0; i < 9; ++i) r[i] = v[i];
}

// The records inmoli reads for list ILIST over 300-400 nm, every line kept.
void reader_records(int ilist, const std::string& name, int ibin) {
  basicm = Basicm{};
  basnum = Basnum{};
  basnum.ND = 1;
  basicm.IDSTD = 1;
  blapar.OPRMIN = 1e-4;
  blapar.CUTOFF = 0.1;
  blapar.TEMSTD = 4000;
  blapar.DOPSTD = 2e5;
  limpar.ALAM0 = 299;
  limpar.FRFIN = C_NM / 420;
  nxtini = Nxtini{};
  nxtini.ALAST = 420;
  mlinre.NXTMOL(ilist) = 0;
  moltot.MLUNIT(ilist) = 19 + ilist;
  lispar.LISTFN(ilist) = name;
  lispar.IBIN(ilist) = ibin;
  inppar.AIRLIM = 2000;
  molflg.TMOLIM = 9000;
  molflg.NMOLEC = 454;
  modelp.TEMP(1) = 4000;
  modelp.ABSREF(1) = 1;
  for (int m = 1; m <= 10; ++m) molpar.MOLNU(m, 1) = 1e25;
}

// Reads list ILIST; false (with the stop's message) when the run would stop.
bool read_ok(benchmark::State& state, int ilist) {
  try {
    inmoli(ilist);
  } catch (const Stop& s) {
    state.SkipWithError(("inmoli stopped: " + s.message).c_str());
    return false;
  }
  return true;
}

// Writes the list as text (7 numbers) or binary (NPR reals).
void write_list(const std::string& name, bool binary, int npr = 7) {
  if (binary) {
    io::open(30, name, "REPLACE", "UNFORMATTED");
    LineRecord rec;
    rec.NPR = npr;
    for (int k = 0; k < kLines; ++k) {
      values(k, rec.R.data());
      write_line_record(30, rec);
    }
  } else {
    io::open(30, name, "REPLACE");
    char line[160];
    double r[9];
    for (int k = 0; k < kLines; ++k) {
      values(k, r);
      std::snprintf(line, sizeof line, "%10.4f %6.2f %6.3f %9.2f %8.2e %8.2e %8.2e", r[0], r[1], r[2], r[3],
                    r[4], r[5], r[6]);
      io::write_line(30, line);
    }
  }
  io::close(30);
}

void read_list(benchmark::State& state, bool binary) {
  bench::TempFolder folder("bench_molecular_lines");
  if (!folder.ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  folder.enter();
  const std::string name = binary ? "mol.bin" : "mol.txt";
  write_list(name, binary);
  for (auto _ : state) {
    reader_records(1, name, binary ? 1 : 0);
    if (!read_ok(state, 1)) break;
    if (moltot.NMLIN(1) != kLines) state.SkipWithError("lines were dropped");
  }
  state.counters["records_per_s"] = benchmark::Counter(
      double(kLines) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_InmoliTextList(benchmark::State& state) { read_list(state, false); }
BENCHMARK(BM_InmoliTextList)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_InmoliBinaryList(benchmark::State& state) { read_list(state, true); }
BENCHMARK(BM_InmoliBinaryList)->Unit(benchmark::kMillisecond)->Iterations(3);

// Resident memory (bytes) of the process.
double resident() {
  std::ifstream in("/proc/self/statm");
  long size = 0, rss = 0;
  in >> size >> rss;
  return double(rss) * double(::sysconf(_SC_PAGESIZE));
}

// Memory taken by the lines of a list loaded into an empty list slot: it
// follows the lines loaded, not the portion limit MLINM0.
void BM_InmoliMemory(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int ilist = n == kLines ? 3 : 2;
  bench::TempFolder folder("bench_molecular_lines");
  if (!folder.ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  folder.enter();
  const std::string name = "mol.bin";
  io::open(30, name, "REPLACE", "UNFORMATTED");
  LineRecord rec;
  rec.NPR = 9;
  for (int k = 0; k < n; ++k) {
    values(k, rec.R.data());
    write_line_record(30, rec);
  }
  io::close(30);
  double grown = 0;
  for (auto _ : state) {
    reader_records(ilist, name, 1);
    const double before = resident();
    if (!read_ok(state, ilist)) break;
    grown = resident() - before;
    if (moltot.NMLIN(ilist) != n) state.SkipWithError("lines were dropped");
  }
  state.counters["lines"] = n;
  state.counters["rss_growth_MB"] = grown / 1e6;
  state.counters["bytes_per_line"] = grown / n;
}
BENCHMARK(BM_InmoliMemory)->Arg(1000)->Arg(kLines)->Iterations(1)->Unit(benchmark::kMillisecond);

// The list loaded in list 1 (binary), and a set of 2000 points at its end.
void loaded_list_and_end_set() {
  static bool done = false;
  if (done) return;
  bench::TempFolder folder("bench_molecular_lines");
  folder.enter();
  const std::string name = "mol.bin";
  write_list(name, true);
  reader_records(1, name, 1);
  inmoli(1);
  io::close(20);
  done = true;
}

void BM_MolsetScan(benchmark::State& state) {
  loaded_list_and_end_set();
  // The set 399.8-400.0 nm: the scan passes every line of the portion.
  basnum.NFREQ = 2000;
  for (int ij = 3; ij <= 2000; ++ij) freqsy.FREQ(ij) = C_NM / (399.8 + 0.2 * (ij - 3) / 1997.0);
  freqsy.FREQ(1) = freqsy.FREQ(3);
  freqsy.FREQ(2) = freqsy.FREQ(2000);
  blapar.SPACE = 1e-4;
  blapar.CUTOFF = 0.1;
  lblank.ISETNO = 1;
  alendm.WLMEND(1) = 1e9;
  for (auto _ : state) {
    moltot.MLDONE(1) = 0;
    molset(1);
    benchmark::DoNotOptimize(moltot.NMLSET(1));
  }
  if (moltot.NMLSET(1) < 1000) state.SkipWithError("the set holds too few lines");
  state.counters["lines_scanned"] = moltot.NMLIN(1);
  state.counters["time_per_line_scanned"] = benchmark::Counter(
      double(moltot.NMLIN(1)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MolsetScan)->Unit(benchmark::kMillisecond);

// 1,000,000 lines of list 2 in one 2000-point set at 500 nm, a Doppler
// width of one grid step and damping 0.01, weak against AVAB: windows of
// 3.17 Doppler widths, about 10 points. BROADENING: 9-number lines.
void opacity_set(bool broadening) {
  pretab();
  basicm = Basicm{};
  basnum.ND = 1;
  basnum.NFREQ = 2000;
  const double f1 = C_NM / 500.0, f2 = C_NM / 500.2;
  const double step = (f1 - f2) / 1997.0;
  for (int ij = 3; ij <= 2000; ++ij) freqsy.FREQ(ij) = f1 - step * (ij - 3);
  freqsy.FREQ(1) = f1;
  freqsy.FREQ(2) = f2;
  linctr.FRCON = 1997.0 / (f1 - f2);
  molflg.TMOLIM = 9000;
  molflg.NMOLEC = 10;
  modelp.TEMP(1) = 4000;
  modelp.ELEC(1) = 1e12;
  molpar.AH2MOL(1) = 1e16;
  modelp.POPNU(1, 1, 2) = 1e15;
  prfqua.VDWFAC(1) = 1e15;
  lindep.STIMS(1) = 1;
  lindep.PLANKS(1) = 1e-5;
  const int l = 2;
  moltot.MLBRD(l) = broadening ? 1 : 0;
  moltot.MLDONE(l) = 0;
  moltot.NMLSET(l) = kLines;
  moltot.NMLIN(l) = kLines;
  for (auto* v : {&moltot.MSETLN, &moltot.MLMOL, &linctr.IJCNTM}) v->ensure(kLines, l);
  for (auto* v : {&moltot.MLELO, &moltot.MLGFL, &moltot.MLGRD, &moltot.MLGST, &moltot.MLGVW, &moltot.MLGH2,
                  &moltot.MLXH2, &moltot.MLGHE, &moltot.MLXHE})
    v->ensure(kLines, l);
  moltot.MLFRQ.ensure(kLines, l);
  for (int m = 5; m <= 7; ++m) {
    molpar.DOPMOL(m, 1) = 1 / step;
    molpar.MOLNU(m, 1) = 1e8;
  }
  for (int i = 1; i <= kLines; ++i) {
    const int ij = 3 + static_cast<int>((i * 7919L) % 1997);
    moltot.MSETLN(i, l) = i;
    moltot.MLMOL(i, l) = 5 + i % 3;
    moltot.MLFRQ(i, l) = freqsy.FREQ(ij) + 0.3 * step;
    linctr.IJCNTM(i, l) = ij;
    moltot.MLGFL(i, l) = static_cast<float>(-6 - 0.001 * (i % 1000));
    moltot.MLELO(i, l) = static_cast<float>(1000 + i % 5000);
    moltot.MLGRD(i, l) = static_cast<float>(0.005 * step);
    moltot.MLGST(i, l) = broadening ? 0.0f : 1e-16f;
    moltot.MLGVW(i, l) = broadening ? 0.0f : static_cast<float>(1e-18 * step);
    moltot.MLGH2(i, l) = 0.07f;
    moltot.MLXH2(i, l) = 0.5f + 0.001f * static_cast<float>(i % 100);
    moltot.MLGHE(i, l) = 0.05f;
    moltot.MLXHE(i, l) = 0.6f;
  }
}

void molop_per_depth(benchmark::State& state, bool broadening) {
  opacity_set(broadening);
  Array1<double, MFRQ> AB, EM;
  const double AVAB = 1e-3;
  for (auto _ : state) {
    molop(1, AB, EM, AVAB, 2);
    benchmark::DoNotOptimize(AB(1000));
  }
  // The points of the lines' windows, cut as molop cuts them (every line is
  // weak against AVAB here, so the window is 3.17 Doppler widths).
  double points = 0;
  for (int i = 1; i <= kLines; ++i) {
    const double x = window_half_width(0, 0, 1, molpar.DOPMOL(5, 1), linctr.FRCON);
    const double ijc = linctr.IJCNTM(i, 2);
    points += static_cast<int>(std::min(ijc + x, 2000.0)) - static_cast<int>(std::max(3.0, ijc - x)) + 1;
  }
  state.counters["points_per_line"] = points / kLines;
  state.counters["time_per_line_per_depth"] = benchmark::Counter(
      double(kLines), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MolopSevenNumberLines(benchmark::State& state) { molop_per_depth(state, false); }
BENCHMARK(BM_MolopSevenNumberLines)->Unit(benchmark::kMillisecond);

void BM_MolopNineNumberLines(benchmark::State& state) { molop_per_depth(state, true); }
BENCHMARK(BM_MolopNineNumberLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
