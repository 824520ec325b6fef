// Converting a text atomic line list of 1,000,000 lines (11 values each) to
// the binary list: the target is under 2 s on one core.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/io/io.hpp"
#include "tools/tabrook/tabrook.hpp"

namespace {

namespace fs = std::filesystem;
using namespace korvane;

constexpr int kInput = 30;
constexpr int kLines = 1000000;

// Writes an atomic list in the basic layout, wavelengths increasing.
void write_list(const fs::path& file) {
  io::open(kInput, file.string(), "REPLACE");
  char line[160];
  for (int k = 0; k < kLines; ++k) {
    std::snprintf(line, sizeof line, "%10.4f %6.2f %7.3f %11.3f %4.1f %11.3f %4.1f %6.2f %6.2f %6.2f %d",
                  300.0 + 1e-4 * k, 26.0 + 0.01 * (k % 3), -5.0 + 1e-6 * k, 1000.0 + 0.5 * (k % 9000), 2.5,
                  25000.0 + 0.25 * (k % 7000), 3.5, 8.1, -5.5, -7.2, k % 2);
    io::write_line(kInput, line);
  }
  io::close(kInput);
}

void BM_TabrookAtomicList(benchmark::State& state) {
  std::string tmpl = (fs::temp_directory_path() / "bench_tabrook_XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const fs::path dir = tmpl;
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  write_list(dir / "list.txt");
  for (auto _ : state) {
    io::open(kInput, (dir / "list.txt").string(), "OLD");
    tabrook::tabrook(kInput);
    io::close(kInput);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  io::reset_all();
  fs::current_path(here);
  fs::remove_all(dir);
}
BENCHMARK(BM_TabrookAtomicList)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
