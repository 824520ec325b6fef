// Convolution of a tabulated spectrum with a symmetric kernel onto a new grid.
#include <algorithm>
#include <vector>

#include "tools/kerlune/kerlune.hpp"

namespace korvane::kerlune {

namespace {

// The input spectrum as a function of wavelength, looked up with cursors
// that move from their previous position (the abscissae asked for in turn
// are close to each other), never by a search from the start.
class Table {
 public:
  Table(std::span<const double> w, std::span<const double> f) : W(w), F(f), n(static_cast<long>(w.size())) {}

  // First index p with W[p] >= t (n when there is none), starting from p.
  long seek(long p, double t) const {
    while (p < n && W[p] < t) ++p;
    while (p > 0 && W[p - 1] >= t) --p;
    return p;
  }

  // Flux at t, p being seek(., t): the tabulated value at a tabulated
  // wavelength, else linear between the neighbours; the end values outside.
  double at(long p, double t) const {
    if (p == 0) return F[0];
    if (p == n) return F[n - 1];
    if (W[p] == t) return F[p];
    return F[p - 1] + (F[p] - F[p - 1]) * (t - W[p - 1]) / (W[p] - W[p - 1]);
  }

  // Kernel sum at w: sum_j G(j) (flux(w + x_j) + flux(w - x_j)), x_j = (j-1) DLAM.
  // `centre` is the cursor of w, kept between calls.
  double convolved(double w, const std::vector<double>& G, double DLAM, long& centre) const {
    centre = seek(centre, w);
    long up = centre, down = centre;
    double s = 0.0;
    const long nr = static_cast<long>(G.size()) - 1;
    for (long j = 0; j <= nr; ++j) {
      const double x = j * DLAM;
      up = seek(up, w + x);
      down = seek(down, w - x);
      s += G[j] * (at(up, w + x) + at(down, w - x));
    }
    return s;
  }

  std::span<const double> W, F;
  long n;
};

}  // namespace

// The output grid is split into zones: points at or below the first input
// wavelength (or at or above the last) take the end flux; the points within
// a kernel half-width of either end and the points between are convolved,
// the latter with the kernel recomputed along the grid (rotation and
// macroturbulence over more than 10 Angstrom, where the width scales with
// wavelength).
void kerlunes(int MODE, std::span<const double> FIN, std::span<double> FOUT, std::span<const double> WIN,
              std::span<const double> WOUT, int NR, double V, double FWHM) {
  const long NIN = static_cast<long>(WIN.size());
  const long NOUT = static_cast<long>(WOUT.size());
  if (NIN == 0 || NOUT == 0) return;
  const Table table(WIN, FIN);
  auto wout = [&](long k) { return WOUT[k - 1]; };  // 1-based views of the grid
  auto fout = [&](long k) -> double& { return FOUT[k - 1]; };

  // Kernel schedule: recomputed at the points NSTEP i + 1, i = 1 .. NCALG.
  const double range = wout(NOUT) - wout(1);
  const bool along = (MODE == 1 || MODE == 3) && range > 10.0;
  long NCALG = 0;
  long NSTEP = 0;
  if (along) {
    NCALG = static_cast<long>(range / 10.0 + 1.0);
    NSTEP = NOUT / NCALG;
  }
  auto scheduled = [&](long k) {
    if (!along) return false;
    if (NSTEP == 0) return k == 1;
    const long i = (k - 1) / NSTEP;
    return (k - 1) % NSTEP == 0 && i >= 1 && i <= NCALG;
  };

  std::vector<double> G;
  double XLMAX = 0.0;
  int nr = NR;
  double DLAM = 0.0;
  auto build = [&](double SLAM) {
    kernel(MODE, nr, V, SLAM, FWHM, XLMAX, G);
    DLAM = XLMAX / nr;
  };
  build(along ? wout(1) : 0.5 * (wout(1) + wout(NOUT)));

  // Constant zones and the end zones within a kernel half-width.
  const double w1 = WIN[0];
  const double wn = WIN[NIN - 1];
  long IEND0 = 0, INTR0 = 0;
  long k = 1;
  for (; k <= NOUT && wout(k) <= w1; ++k) {
    fout(k) = FIN[0];
    IEND0 = k;
  }
  for (; k <= NOUT && wout(k) <= w1 + XLMAX; ++k) INTR0 = k;

  const double XLMAX1 = (MODE == 1 && range > 10.0) ? V * wout(NOUT) / 299792.5 : XLMAX;
  long IEND1 = NOUT, INTR1 = NOUT;
  k = NOUT;
  for (; k >= 1 && wout(k) >= wn; --k) {
    fout(k) = FIN[NIN - 1];
    IEND1 = k;
  }
  for (; k >= 1 && wout(k) >= wn - XLMAX1; --k) INTR1 = k;

  long centre = 0;
  for (k = IEND0 + 1; k <= INTR0; ++k) fout(k) = table.convolved(wout(k), G, DLAM, centre);

  // Start of the middle run; the first point too when no earlier zone took it.
  const long first = (IEND0 == 0 && INTR0 == 0) ? 1 : std::max(INTR0, 1L) + 1;
  for (k = first; k <= INTR1 - 1; ++k) {
    if (scheduled(k)) build(wout(k));
    fout(k) = table.convolved(wout(k), G, DLAM, centre);
  }

  // Upper end zone, downwards.  When it is empty and the last point lies
  // below the last input wavelength, that point still has to be convolved.
  long top = 0, bottom = 0;
  if (INTR1 < NOUT) {
    top = IEND1;
    bottom = INTR1;
  } else if (wout(NOUT) < wn && IEND0 < NOUT && INTR0 < NOUT) {
    top = bottom = NOUT;
  }
  if (top > 0) {
    if (MODE == 1 && range > 10.0) build(wout(NOUT));
    centre = NIN;
    for (k = top; k >= bottom; --k) fout(k) = table.convolved(wout(k), G, DLAM, centre);
  }
}

}  // namespace korvane::kerlune
