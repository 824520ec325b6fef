// Molecular partition functions tabulated per kelvin from the ExoMol
// database (Tennyson et al. 2016, J. Mol. Spectrosc. 327, 73): the 32 tables
// of exopf and the single tables of h2opf and vopf.

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "atmosphere/partition_functions.hpp"
#include "common/io/io.hpp"
#include "common/stop.hpp"

namespace korvane {

namespace {

constexpr int IUNIT = 67;
constexpr int NTAB = 32;
constexpr int MVAL = 10000;

struct ExoTable {
  const char* formula;
  int n;     // values read: the table ends at n K
  int imol;  // molecule index
};

constexpr std::array<ExoTable, NTAB> TABLES = {{
    {"AlO", 9000, 134}, {"C2", 10000, 8},   {"CH", 8000, 5},    {"CN", 3000, 7},    {"CO", 9000, 6},
    {"CS", 3000, 20},   {"CaH", 3000, 34},  {"CaO", 8000, 179}, {"CrH", 3000, 198}, {"FeH", 10000, 214},
    {"H2", 10000, 2},   {"HCl", 5000, 36},  {"HF", 5000, 33},   {"MgH", 3000, 32},  {"MgO", 5000, 126},
    {"N2", 9000, 9},    {"NH", 5000, 12},   {"NO", 5000, 11},   {"NS", 5000, 23},   {"NaH", 5000, 122},
    {"OH", 5000, 4},    {"PH", 4000, 148},  {"SH", 5000, 16},   {"SiH", 5000, 17},  {"SiO", 9000, 25},
    {"SiS", 5000, 28},  {"TiH", 4800, 315}, {"TiO", 8000, 29},  {"VO", 8000, 30},   {"H2O", 10000, 3},
    {"H2S", 3000, 57},  {"CO2", 5000, 44},
}};

struct ExoStore {
  bool loaded = false;
  std::array<std::array<double, MVAL>, NTAB> value{};  // value k-1 is U at k K
};
ExoStore exo;

// Reads every table completely: record k holds a temperature (not used) and U at k K.
void load_exomol() {
  for (int t = 0; t < NTAB; ++t) {
    const ExoTable& tab = TABLES[static_cast<std::size_t>(t)];
    io::open(IUNIT, std::string("data/EXOMOL/") + tab.formula + ".pf", "OLD");
    for (int k = 1; k <= tab.n; ++k) {
      double temp = 0;
      io::read_list(IUNIT, temp, exo.value[static_cast<std::size_t>(t)][static_cast<std::size_t>(k - 1)]);
    }
    io::close(IUNIT);
  }
  exo.loaded = true;
}

// A single table of temperatures and values.
struct SingleTable {
  bool loaded = false;
  std::vector<double> t, v;
};
SingleTable h2o, vo;

void load_single(SingleTable& s, const char* name, int n) {
  s.t.assign(static_cast<std::size_t>(n), 0.0);
  s.v.assign(static_cast<std::size_t>(n), 0.0);
  io::open(IUNIT, name, "OLD");
  for (int i = 0; i < n; ++i)
    io::read_list(IUNIT, s.t[static_cast<std::size_t>(i)], s.v[static_cast<std::size_t>(i)]);
  io::close(IUNIT);
  s.loaded = true;
}

// Linear interpolation between records i and i + 1, i = T truncated (via a
// 32-bit float); T must lie from 1 K up to one step below the table's end.
double interpolate_single(const SingleTable& s, const char* routine, double T) {
  const int n = static_cast<int>(s.v.size());
  const float TF = static_cast<float>(T);
  if (!(TF >= 1 && TF < float(n))) {
    char text[160];
    std::snprintf(text, sizeof text, "%s: T = %.1f K outside its table, 1 to %d K", routine, T, n - 1);
    stop_run(text);
  }
  const auto i = static_cast<std::size_t>(static_cast<int>(TF));
  return s.v[i - 1] + (s.v[i] - s.v[i - 1]) * (T - s.t[i - 1]);
}

}  // namespace

void exopf(int IMOL, double T, double& U) {
  if (!exo.loaded) load_exomol();
  U = 0;
  for (int t = 0; t < NTAB; ++t) {
    const ExoTable& tab = TABLES[static_cast<std::size_t>(t)];
    if (tab.imol != IMOL) continue;
    const auto& v = exo.value[static_cast<std::size_t>(t)];
    const int N = tab.n;
    if (T <= N) {
      U = v[static_cast<std::size_t>(static_cast<int>(T) - 1)];
    } else {
      // Past the table's end: its last value scaled by the Irwin functions;
      // a molecule without one gets no value.
      double UT = 0, UN = 0;
      irwpf(0, 0, IMOL, T, UT);
      irwpf(0, 0, IMOL, double(N), UN);
      if (UN > 0) U = v[static_cast<std::size_t>(N - 1)] * UT / UN;
    }
    return;
  }
}

void exopf_unload() { exo.loaded = false; }

void h2opf(double T, double& U) {
  if (!h2o.loaded) load_single(h2o, "./data/h2o_exomol.pf", 10000);
  U = interpolate_single(h2o, "h2opf", T);
}

void vopf(double T, double& U) {
  if (!vo.loaded) load_single(vo, "./data/vo_exomol.pf", 8000);
  U = interpolate_single(vo, "vopf", T);
}

void h2opf_vopf_unload() {
  h2o.loaded = false;
  vo.loaded = false;
}

}  // namespace korvane
