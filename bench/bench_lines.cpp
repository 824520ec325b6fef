// Atomic lines: the line opacity of a set (target at least 1e8 line-point
// evaluations per second) and the reading of a 1,000,000-record list with
// every record in the interval (binary target under 0.2 s; the text rate is
// reported too), on one core.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/line_record.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "linelist/atomic_lines.hpp"
#include "linelist/records.hpp"
#include "profiles/line_opacity.hpp"
#include "profiles/voigt.hpp"
#include "synthesis/records.hpp"
#include "temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using namespace korvane;

// Fills the shared records by hand and times two stages on them separately. For linop, line_set
// builds one synthetic set before the loop, and the window widths are recomputed afterwards to
// turn time into line points per second. For inilin, a list file is written before timing starts,
// and reader_records resets the input records ahead of each pass so that passes start alike; that
// reset is inside the timed loop. Both list benchmarks take their lines from values, so the binary
// and text rates describe the same data.
constexpr double C_NM = 2.997925e17;

// A set of 2000 points over 1 nm at 500 nm with nlines Fe I lines of
// damping a = 0.02 spread over it, at nd depths.
void line_set(int nlines, int nd) {
  pretab();
  basicm = Basicm{};
  basnum.NFREQ = 2000;
  basnum.ND = nd;
  lasers.LASOFF = true;
  const double f1 = C_NM / 500.0, f2 = C_NM / 501.0;
  // Points 3 to 2000 run from f1 down to f2 in 1997 equal frequency steps; points 1 and 2 hold
  // only the edges of the set.
  for (int ij = 3; ij <= 2000; ++ij) freqsy.FREQ(ij) = f1 + (f2 - f1) * (ij - 3) / 1997.0;
  freqsy.FREQ(1) = f1;
  freqsy.FREQ(2) = f2;
  // Grid points per Hz, about 1.67e-9 here, so one Doppler width of 1.2e10 Hz spans about 20
  // points.
  linctr.FRCON = 1997.0 / (f1 - f2);
  const double dop = 1.2e10;  // Hz: about 0.01 nm
  lintot.NLNSET = nlines;
  for (int il = 1; il <= nlines; ++il) {
    // The line arrays must be grown before element il is written. They are grouped by element type
    // because a braced list of pointers needs one common type.
    for (auto* v : {&lintot.SETLIN, &lintot.LINNLC, &lintot.LINION, &lintot.LINLLO, &lintot.LINLUP,
                    &linprf.LINSPC, &linprf.LINPRC, &linprf.LINGRI, &linctr.IJCNTR})
      v->ensure(il);
    for (auto* v : {&lintot.LINELO, &lintot.LINEUP, &lintot.LINGFL, &lintot.LINBNU, &linprf.LINGRD,
                    &linprf.LINGST, &linprf.LINGVW})
      v->ensure(il);
    lintot.LINFRQ.ensure(il);
    const int ij = 3 + (il * 7919) % 1997;
    lintot.SETLIN(il) = il;
    lintot.LINFRQ(il) = freqsy.FREQ(ij);
    linctr.IJCNTR(il) = ij;
    lintot.LINION(il) = 2601;
    // A natural logarithm, going by the exp in the window count: the values -2, -5, -8, -11 and
    // -14 give five strengths, each a factor e^3 apart.
    lintot.LINGFL(il) = static_cast<float>(-2 - 3.0 * (il % 5));
    lintot.LINELO(il) = 20000;
    // Inverts the agam formula used in the window count, so that every line gets a = 0.02 at the
    // common Doppler width.
    linprf.LINGRD(il) = static_cast<float>(0.02 * dop / double(0.07957747f));
  }
  for (int id = 1; id <= nd; ++id) {
    modelp.TEMP(id) = 4500 + 50.0 * id;
    modelp.ELEC(id) = 1e13;
    prfqua.VDWFAC(id) = 0;
    prfqua.DOPINV(26, id) = 1 / dop;
    lindep.STIMS(id) = 1;
    lindep.PLANKS(id) = 1e-5;
    modelp.POPNU(id, 1, 26) = 1e14;
  }
}

void BM_LinopLinePoints(benchmark::State& state) {
  const int nlines = static_cast<int>(state.range(0));
  const int nd = 50;
  line_set(nlines, nd);
  Array1<double, MFRQ> AB, EM;
  double points = 0;
  for (auto _ : state) {
    for (int id = 1; id <= nd; ++id) {
      linop(id, AB, EM, 1e-9);
      benchmark::DoNotOptimize(AB(1000));
    }
  }
  // The window of every line at the last depth, counted as linop cuts it.
  for (int il = 1; il <= nlines; ++il) {
    const double agam = linprf.LINGRD(il) * prfqua.DOPINV(26, nd) * double(0.07957747f);
    const double ab0 = std::exp(double(lintot.LINGFL(il)) - double(lintot.LINELO(il)) / modelp.TEMP(nd)) *
                       1e14 * prfqua.DOPINV(26, nd);
    const double ex0 = agam * ab0 / 1e-9;
    // Half width in Hz: the square root applies to strong lines, a fixed 3.17 Doppler widths to
    // weak ones. At 7000 K even a line with LINGFL = -14 has ex0 near 7960, which gives 89 Doppler
    // widths or about 1790 points, so the clipping to 3..2000 decides most counts.
    const double ext = (ex0 > 10 ? std::sqrt(ex0) : double(3.17f)) / prfqua.DOPINV(26, nd);
    const double x = 1.5 + linctr.FRCON * ext;
    const int lo = static_cast<int>(std::max(3.0, linctr.IJCNTR(il) - x));
    const int hi = static_cast<int>(std::min(linctr.IJCNTR(il) + x, 2000.0));
    points += hi - lo + 1;
  }
  // The last depth's count is multiplied by nd, so it stands for each depth.
  state.counters["line_points_per_s"] =
      benchmark::Counter(points * nd * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LinopLinePoints)->Arg(2000)->Unit(benchmark::kMillisecond);

constexpr int kRecords = 1000000;

// The records of inilin for a list over 300-400 nm, every line kept.
void reader_records(const std::string& name, int ibin) {
  basicm = Basicm{};
  basnum = Basnum{};
  basnum.ND = 1;
  basicm.IDSTD = 1;
  blapar.OPRMIN = 1e-4;
  blapar.CUTOFF = 0.1;
  blapar.TEMSTD = 5000;
  blapar.DOPSTD = 2e5;
  // The limits 299 and 420 nm leave a margin around the list, which runs from 300 to just under
  // 400 nm.
  limpar.ALAM0 = 299;
  limpar.FRFIN = C_NM / 420;
  nxtini = Nxtini{};
  nxtini.ALAST = 420;
  lispar.LISTFN(0) = name;
  lispar.IBIN(0) = ibin;
  inppar.AIRLIM = 2000;
  for (int z = 1; z <= MELEM; ++z) {
    atoini.NSTAGE(z) = 3;
    atobln.AMAS(z) = 2.0 * z;
    for (int j = 1; j <= 8; ++j) atobln.ENEV(z, j) = 8.0 * j;
  }
  modelp.ABSREF(1) = 1;
  // Huge populations against a reference opacity of 1 keep every line strong, so that none is
  // dropped as too weak.
  for (int j = 1; j <= 3; ++j) modelp.POPNU(1, j, 26) = 1e25;
}

// Line k of the list: Fe I and Fe II, 1e-4 nm apart.
void values(int k, double* r) {
  const double v[10] = {300.0 + 1e-4 * k,
                        26.0 + 0.01 * (k % 2),
                        -1.0,
                        1000.0 + 0.5 * (k % 9000),
                        2.5,
                        25000.0 + 0.25 * (k % 7000),
                        3.5,
                        8.1,
                        -5.5,
                        -7.2};
  for (int i = 0; i < 10; ++i) r[i] = v[i];
}

void BM_InilinBinaryList(benchmark::State& state) {
  bench::TempFolder folder("bench_lines");
  if (!folder.ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string name = folder.file("list.bin");
  io::open(30, name, "REPLACE", "UNFORMATTED");
  LineRecord rec;
  rec.NPR = 10;
  rec.NPI = 1;
  for (int k = 0; k < kRecords; ++k) {
    values(k, rec.R.data());
    write_line_record(30, rec);
  }
  io::close(30);
  for (auto _ : state) {
    reader_records(name, 1);
    inilin();
    io::close(19);
    // A few lines may be missing without failing the run; a larger loss would make the rate count
    // records that were not kept.
    if (lintot.NLNTOT < kRecords - 10) state.SkipWithError("lines were dropped");
  }
  state.counters["records_per_s"] = benchmark::Counter(
      double(kRecords) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// The fixed count keeps the library from calling the function repeatedly to choose one, which
// would write the million-record list again each time.
BENCHMARK(BM_InilinBinaryList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InilinTextList(benchmark::State& state) {
  bench::TempFolder folder("bench_lines");
  if (!folder.ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string name = folder.file("list.txt");
  io::open(30, name, "REPLACE");
  char line[160];
  double r[10];
  for (int k = 0; k < kRecords; ++k) {
    values(k, r);
    // The blanks in the format separate the numbers even when a field is full, and four decimals
    // preserve the 1e-4 nm spacing. The closing 0 is the record's one integer.
    std::snprintf(line, sizeof line, "%10.4f %6.2f %7.3f %11.3f %4.1f %11.3f %4.1f %6.2f %6.2f %6.2f 0", r[0],
                  r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9]);
    io::write_line(30, line);
  }
  io::close(30);
  for (auto _ : state) {
    reader_records(name, 0);
    inilin();
    io::close(19);
    if (lintot.NLNTOT < kRecords - 10) state.SkipWithError("lines were dropped");
  }
  state.counters["records_per_s"] = benchmark::Counter(
      double(kRecords) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InilinTextList)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
