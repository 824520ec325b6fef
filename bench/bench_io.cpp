// Throughput of the unit I/O layer on the shapes of the line lists: list-
// directed reading of eleven-number records, formatted writing of two-number
// records, and raw records of ten reals and seven integers.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/io/io.hpp"

namespace {

using namespace korvane;

// Times a million records per iteration through three paths of the unit layer, with a separate
// unit number for each benchmark and file names that carry the process id. The read benchmark
// shares one text file, written on first use and kept until main deletes it after the run. The two
// writing benchmarks replace their own file in each iteration and delete it once, after the loop.
// Opening the files falls inside the timed loops, so its cost is part of the rates.
constexpr int kRecords = 1000000;

std::string temp_name(const char* stem) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/korvane-bench-" + std::to_string(::getpid()) + "-" +
         stem;
}

// Tells main whether the shared list exists; without it, a run that filters out the read benchmark
// would write the whole list only to delete it.
bool list_written = false;

// Records per second over the whole run of the benchmark.
void count_records(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kRecords, benchmark::Counter::kIsRate);
}

// A text line list of kRecords records: ten reals and one integer each.
const std::string& line_list() {
  static const std::string name = [] {
    list_written = true;
    const std::string n = temp_name("lines.txt");
    io::open(40, n, "REPLACE");
    for (int i = 0; i < kRecords; ++i) {
      const double lam = 300.0 + 1e-4 * i;
      // Each field is wider than its value, so blanks separate the numbers for the list-directed
      // read.
      io::write_fmt(40, "(F10.4,F7.2,F8.3,F12.3,F6.1,F12.3,F6.1,3F8.2,I3)", lam, 26.01, -1.234 + 1e-6 * i,
                    12345.678, 2.5, 32000.123, 3.5, 8.12, -5.43, -7.65, i % 2);
    }
    io::close(40);
    return n;
  }();
  return name;
}

void BM_ListDirectedRead(benchmark::State& state) {
  const std::string& name = line_list();
  std::array<double, 10> v{};
  int inext = 0;
  double sum = 0;
  for (auto _ : state) {
    io::open(41, name, "OLD");
    io::rewind(41);
    int n = 0;
    while (io::read_list_stat(41, std::span<double>(v), inext) == 0) {
      sum += v[0];
      ++n;
    }
    if (n != kRecords) state.SkipWithError("wrong record count");
    io::close(41);
  }
  benchmark::DoNotOptimize(sum);
  count_records(state);
}
BENCHMARK(BM_ListDirectedRead)->Unit(benchmark::kMillisecond);

void BM_FormattedWrite(benchmark::State& state) {
  const std::string name = temp_name("out.txt");
  for (auto _ : state) {
    io::open(42, name, "REPLACE");
    for (int i = 0; i < kRecords; ++i) {
      const double w = 3000.0 + 0.001 * i;
      const double f = 1.234567e-5 * (1.0 + 1e-7 * i);
      io::write_fmt(42, "(f12.3,1pe15.5)", w, f);
    }
  }
  io::close_delete(42);
  count_records(state);
}
BENCHMARK(BM_FormattedWrite)->Unit(benchmark::kMillisecond);

void BM_RawRoundTrip(benchmark::State& state) {
  const std::string name = temp_name("lines.bin");
  io::RawRecord r;
  for (auto _ : state) {
    io::open(43, name, "REPLACE", "UNFORMATTED");
    for (int i = 0; i < kRecords; ++i) {
      r.bytes.clear();
      for (int k = 0; k < 10; ++k) r.put(300.0 + k + 1e-4 * i);
      // With the ten reals, a record holds 10 * 8 + 7 * 4 = 108 bytes of numbers.
      for (int k = 0; k < 7; ++k) r.put(std::int32_t{k});
      io::write_raw(43, r.bytes);
    }
    io::rewind(43);
    double sum = 0;
    while (io::read_raw_stat(43, r.bytes) == 0) {
      r.pos = 0;
      sum += r.get<double>();
    }
    benchmark::DoNotOptimize(sum);
  }
  io::close_delete(43);
  count_records(state);
}
BENCHMARK(BM_RawRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The list was closed after its last use, so it is opened again for close_delete to remove it.
  if (list_written) {
    io::open(40, line_list(), "OLD");
    io::close_delete(40);
  }
  return 0;
}
