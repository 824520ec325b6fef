// Irwin's partition-function fits ln U = sum a_k (ln T)^(k-1), read from
// "./data/irwin_bc.dat" at the first call (Irwin 1981, ApJS 45, 621, and
// the molecular fits that the file carries).

#include <array>
#include <cmath>
#include <span>
#include <string>

#include "atmosphere/partition_functions.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"

namespace korvane {

namespace {

constexpr int NATREC = 275;  // atomic records: Z 1..92, stages 1..3, no H III
constexpr int NMOLROW = 324;

struct IrwinStore {
  bool loaded = false;
  std::array<std::array<std::array<double, 6>, 3>, 92> atom{};  // [Z-1][stage-1]
  std::array<std::array<double, 6>, NMOLROW> mol{};             // molecule rows 1..324
  int nmol = 0;
};
IrwinStore irwin;

constexpr int IUNIT = 67;
constexpr const char* IRWIN_FILE = "./data/irwin_bc.dat";

// Skips one record; false at the end of the file.
bool skip_record() {
  std::string line;
  return io::read_line_stat(IUNIT, line) == 0;
}

void load_irwin() {
  irwin = IrwinStore{};
  io::open(IUNIT, IRWIN_FILE, "OLD");
  for (int i = 0; i < 2; ++i) {
    if (!skip_record()) stop_run(std::string("irwpf: ") + IRWIN_FILE + " ends before its atomic records");
  }
  for (int z = 1; z <= 92; ++z) {
    for (int stage = 1; stage <= 3; ++stage) {
      if (z == 1 && stage == 3) continue;
      double label = 0;
      io::read_list(IUNIT, label, std::span<double>(irwin.atom[z - 1][stage - 1]));
    }
  }
  // Three header records, then molecule rows until the end of the file.
  bool more = skip_record() && skip_record() && skip_record();
  while (more && irwin.nmol < NMOLROW) {
    double label = 0;
    const int st = io::read_list_stat(IUNIT, label, std::span<double>(irwin.mol[irwin.nmol]));
    if (st > 0) {
      stop_run(std::string("irwpf: bad molecule record ") + std::to_string(irwin.nmol + 1) + " in " +
               IRWIN_FILE);
    }
    more = st == 0;
    if (more) ++irwin.nmol;
  }
  io::close(IUNIT);
  irwin.loaded = true;
}

double poly(const std::array<double, 6>& a, double x) {
  return a[0] + x * (a[1] + x * (a[2] + x * (a[3] + x * (a[4] + x * a[5]))));
}

}  // namespace

void irwpf(int IAT, int IZI, int IMOL, double T, double& U) {
  if (molflg.IRWTAB == 0) {
    mpartf(IAT, IZI, IMOL, T, U);
    return;
  }
  if (!irwin.loaded) load_irwin();
  if (T < 1000) stop_run("partf; temp<1000 K");
  if (T > 16000) stop_run("partf; temp>16000 K");
  const double x = std::log(T);
  U = 0;
  if (IAT > 0 && IZI > 0) {
    if (IAT > 92 || IZI > 3) {
      stop_run("irwpf: no fit for element " + std::to_string(IAT) + ", stage " + std::to_string(IZI));
    }
    // B III is lithium-like: its ground-level weight 2 instead of the fit.
    if (IAT == 5 && IZI == 3) {
      U = 2;
      return;
    }
    U = std::exp(poly(irwin.atom[IAT - 1][IZI - 1], x));
  } else if (IMOL > 0) {
    not_available("irwpf for molecules");
  }
}

void mpartf(int /*IAT*/, int /*IZI*/, int /*IMOL*/, double /*T*/, double& /*U*/) { not_available("mpartf"); }

void irwpf_unload() { irwin.loaded = false; }

}  // namespace korvane
