// molini over the 71 depths of the published solar model (Kurucz ATLAS9,
// Teff 5772 K) with the project's molecule table and Irwin fits already
// loaded, and the cold first call of moleq that loads them. Counters: the
// Russell passes per depth of a molini pass (mean and largest).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "atmosphere/molecules.hpp"
#include "atmosphere/partition_functions.hpp"
#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/input.hpp"
#include "control/records.hpp"

namespace {

using namespace korvane;
namespace fs = std::filesystem;

constexpr double BK = 1.38054e-16;

struct Depth {
  double T, P, ne;
};
std::vector<Depth> depths;
std::vector<double> wmm0;
fs::path scratch;  // the benchmark's working folder, removed at exit

// Runs F with standard output (fd 1) sent to FILE.
template <class F>
void to_file(const char* file, F&& f) {
  io::flush(6);
  std::fflush(stdout);
  const int saved = ::dup(1);
  std::FILE* out = std::fopen(file, "w");
  ::dup2(::fileno(out), 1);
  f();
  io::flush(6);
  ::dup2(saved, 1);
  ::close(saved);
  std::fclose(out);
}

// A scratch folder with data/, the model's composition set up through the
// element reader, and the model's 71 depths as inkur reads them.
void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  const fs::path src = KORVANE_SOURCE_DIR;
  scratch = fs::temp_directory_path() / ("korvane_bench_molecules_" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  fs::copy(src / "data", scratch / "data",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::current_path(scratch);
  std::atexit([] {
    io::reset_all();
    std::error_code ec;
    fs::remove_all(scratch, ec);
  });

  std::ifstream in(src / "examples" / "models" / "atlas9-sun-t5772g4.44.mod");
  std::vector<double> frac(100, 0.0);
  bool deck = false;
  int row = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find("ABUNDANCE CHANGE") != std::string::npos) {
      std::istringstream c(line.substr(line.find("CHANGE") + 6));
      int z;
      double v;
      while (c >> z >> v) frac[z] = z <= 2 ? v : std::pow(10.0, v);
    } else if (line.rfind("READ", 0) == 0) {
      deck = true;
    } else if (deck) {
      std::istringstream d(line);
      double rhox, T, P, ne;
      if (!(d >> rhox >> T >> P >> ne)) break;
      if (++row > 1 && row <= 72) depths.push_back({T, P, ne});  // the first record is not read
    }
  }
  std::ofstream e("fort.95");
  e << "99\n";
  for (int z = 1; z <= 99; ++z) e << (z == 1 ? 2 : 1) << " " << frac[z] / frac[1] << " 0\n";
  e.close();
  basnum.ND = int(depths.size());
  basicm.MODRUN = 2;
  to_file("state0.txt", [] { state0(1); });
  io::close(95);
  for (int d = 1; d <= basnum.ND; ++d) wmm0.push_back(inppar.WMM(d));
  molflg.IFMOL = 1;
  molflg.TMOLIM = 9000;
  molflg.MOLTAB = 1;
  molflg.IRWTAB = 1;
  molflg.IPFEXO = 0;
  basicm.IDSTD = 0;
}

// The model as read, before the equilibrium replaces its densities.
void reset_model() {
  for (int d = 1; d <= basnum.ND; ++d) {
    const auto& x = depths[static_cast<std::size_t>(d - 1)];
    const double AN = x.P / (BK * x.T);
    modelp.TEMP(d) = x.T;
    modelp.ELEC(d) = x.ne;
    inppar.WMM(d) = wmm0[static_cast<std::size_t>(d - 1)];
    modelp.DENS(d) = (AN - x.ne) * inppar.WMM(d);
  }
}

void BM_MoliniSolarModel(benchmark::State& state) {
  setup();
  reset_model();
  molini();  // loads the tables
  // Passes per solved depth: one report line per pass, one more per call.
  iprntr.IPRNTR = 5;
  reset_model();
  to_file("passes.txt", [] { molini(); });
  iprntr.IPRNTR = 0;
  std::ifstream p("passes.txt");
  int lines = 0, calls = 0, run = 0, most = 0;
  for (std::string l; std::getline(p, l);) {
    if (l.rfind("russel iterations ", 0) == 0) {
      ++lines;
      ++run;
    } else if (run > 0) {
      ++calls;
      most = std::max(most, run - 1);
      run = 0;
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    reset_model();
    state.ResumeTiming();
    molini();
    benchmark::DoNotOptimize(modelp.ELEC(1));
  }
  state.counters["depths_solved"] = calls;
  state.counters["passes_per_depth"] = calls > 0 ? double(lines - calls) / calls : 0;
  state.counters["max_passes"] = most;
}
BENCHMARK(BM_MoliniSolarModel)->Unit(benchmark::kMillisecond);

// The first call of a run: the molecule table and the Irwin fits are read,
// and every atom starts from the pressure floor.
void BM_MoleqColdFirstCall(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    state.PauseTiming();
    reset_model();
    moleq_unload();
    irwpf_unload();
    io::reset_all();
    state.ResumeTiming();
    const double T = modelp.TEMP(1), AN = modelp.ELEC(1) + modelp.DENS(1) / inppar.WMM(1);
    double ANE = 0;
    moleq(1, T, AN, 0.01 * AN, ANE, 0);
    benchmark::DoNotOptimize(ANE);
  }
}
BENCHMARK(BM_MoleqColdFirstCall)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
