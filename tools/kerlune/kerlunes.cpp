// Convolution of a tabulated spectrum with a symmetric kernel onto a new grid.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tools/kerlune/kerlune.hpp"

namespace korvane::kerlune {

namespace {

// The input spectrum as a function of wavelength.  Every abscissa w +- x_j
// of the kernel sum has a cursor into the table that moves from its place at
// the previous output point when the grid steps by less than a kernel step,
// else from the cursor of the neighbouring abscissa; no look-up searches from
// the start.
class Table {
 public:
  Table(std::span<const double> w, std::span<const double> f) : W(w), F(f), n(static_cast<long>(w.size())) {}

  // Cursors of the abscissae w + x_j (up) and w - x_j (down) and the output
  // wavelength they were placed for.
  struct Cursors {
    std::vector<long> up, down;
    double w = std::numeric_limits<double>::quiet_NaN();
  };

  // Kernel sum at w: sum_j G(j) (flux(w + x_j) + flux(w - x_j)), x_j = (j-1) DLAM.
  double convolved(double w, const std::vector<double>& G, double DLAM, Cursors& c) const {
    const std::size_t nodes = G.size();
    if (c.up.size() != nodes) {
      c.up.assign(nodes, 0);
      c.down.assign(nodes, 0);
    }
    // After a small step each cursor follows its own abscissa, so that the
    // nodes do not wait on each other; after a large one it starts from its
    // neighbour's.
    const bool own = std::abs(w - c.w) < DLAM;
    const double reach = static_cast<double>(nodes - 1) * DLAM;
    const bool inside = w - reach > W[0] && w + reach < W[n - 1];
    c.w = w;
    if (own) return inside ? sum<true, true>(w, G, DLAM, c) : sum<true, false>(w, G, DLAM, c);
    return inside ? sum<false, true>(w, G, DLAM, c) : sum<false, false>(w, G, DLAM, c);
  }

 private:
  // First index p with W[p] >= t (n when there is none), starting from p.
  long seek(long p, double t) const {
    while (p < n && W[p] < t) ++p;
    while (p > 0 && W[p - 1] >= t) --p;
    return p;
  }

  // Linear interpolation at t for W[p-1] < t <= W[p]; the tabulated value at a tabulated wavelength.
  double between(long p, double t) const {
    return W[p] == t ? F[p] : F[p - 1] + (F[p] - F[p - 1]) * (t - W[p - 1]) / (W[p] - W[p - 1]);
  }

  // Flux at t from the cursor p, which is moved to t: the end values outside the table.
  double at(long& p, double t) const {
    p = seek(p, t);
    if (p == 0) return F[0];
    if (p == n) return F[n - 1];
    return between(p, t);
  }

  // The same for W[0] < t < W[n-1], where neither end needs a test.
  double inside_at(long& p, double t) const {
    p = std::clamp(p, 1L, n - 1);
    while (W[p] < t) ++p;
    while (W[p - 1] >= t) --p;
    return between(p, t);
  }

  template <bool Own, bool Inside>
  double sum(double w, const std::vector<double>& G, double DLAM, Cursors& c) const {
    long u = c.up[0];
    double s = G[0] * 2.0 * at(u, w);
    long d = c.down[0] = c.up[0] = u;
    for (std::size_t j = 1; j < G.size(); ++j) {
      const double x = static_cast<double>(j) * DLAM;
      if constexpr (Own) {
        u = c.up[j];
        d = c.down[j];
      }
      double fu, fd;
      if constexpr (Inside) {
        fu = inside_at(u, w + x);
        fd = inside_at(d, w - x);
      } else {
        fu = at(u, w + x);
        fd = at(d, w - x);
      }
      c.up[j] = u;
      c.down[j] = d;
      s += G[j] * (fu + fd);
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

  Table::Cursors cursors;
  auto convolve_at = [&](long i) { fout(i) = table.convolved(wout(i), G, DLAM, cursors); };
  for (k = IEND0 + 1; k <= INTR0; ++k) convolve_at(k);

  // Start of the middle run; the first point too when no earlier zone took it.
  const long first = (IEND0 == 0 && INTR0 == 0) ? 1 : std::max(INTR0, 1L) + 1;
  for (k = first; k <= INTR1 - 1; ++k) {
    if (scheduled(k)) build(wout(k));
    convolve_at(k);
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
    for (k = top; k >= bottom; --k) convolve_at(k);
  }
}

}  // namespace korvane::kerlune
