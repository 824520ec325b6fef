// The opacity table: the opacity of every set collected at the current grid
// point, the reduction of a finished point onto the output wavelengths, and
// the table written after the last point, unformatted and as text.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "common/utilities.hpp"
#include "control/records.hpp"
#include "optable/grid.hpp"
#include "optable/records.hpp"
#include "synthesis/records.hpp"

namespace korvane {

namespace {

constexpr int kPoints = 27;  // opacity points "fort.27"
constexpr int kTable = 63;   // unformatted table "fort.63"
// The text table, opened by the name read from "fort.2". Not unit 53, which
// the equation-of-state tables write as "fort.53".
constexpr int kText = 153;

// Reduced values of the last grid point, and the work arrays of intrp.
constinit Array1<double, MFGRID> ABGRD;
constinit Array1<int, MFGRID> JINTRP;
constinit Array1<double, MFGRID> RINTRP;

// The value at X of the line through collected points n1 and n2.
double line_at(int n1, int n2, double x) {
  const auto& W = initab.WLTAB;
  const auto& A = initab.ABLTAB;
  return A(n1) + (A(n2) - A(n1)) / (W(n2) - W(n1)) * (x - W(n1));
}

// Averaging per output interval: interval k ends at the midpoint between
// output wavelengths k and k+1 and takes the points after those of interval
// k-1; its value is the log of the mean opacity.  An empty interval takes the
// line through the next two points at its midpoint, and, past the points,
// the line through the last two.
void average(int N) {
  const int NF = gridf0.NFGRID;
  const auto& W = initab.WLTAB;
  const auto& A = initab.ABLTAB;
  int n = 1;
  for (int k = 1; k <= NF - 1; ++k) {
    const double m = (gridf0.WLGRID(k) + gridf0.WLGRID(k + 1)) / 2;
    double sum = 0;
    int count = 0;
    while (n <= N && W(n) <= m) {
      sum += std::exp(A(n));
      ++count;
      ++n;
    }
    if (count > 0) {
      ABGRD(k) = std::log(sum / count);
    } else if (n < N) {
      ABGRD(k) = line_at(n, n + 1, m);
    } else {
      ABGRD(k) = line_at(N - 1, N, m);
    }
  }
}

// ln of every value of V as a list for a record.
template <class F>
std::vector<double> logs(int n, F value) {
  std::vector<double> v;
  v.reserve(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 1; i <= n; ++i) v.push_back(std::log(value(i)));
  return v;
}

// The opacities of temperature I at output wavelength K, densities 1..NDENT(I).
std::vector<float> by_temperature(int i, int k) {
  std::vector<float> v;
  for (int j = 1; j <= gridp0.NDENT(i); ++j) v.push_back(fintab.FINTAB(i, j, k));
  return v;
}

// Count of densities as the table's header gives it: negative when each
// temperature has its own densities.
int density_count() { return tabout.KDENS >= 10 ? -gridp0.NDENT(1) : gridp0.NDENT(1); }

void write_text(int IOPHMP) {
  const int NT = gridp0.NTEMP;
  const int NF = gridf0.NFGRID;
  const bool per_t = tabout.KDENS >= 10;
  io::open(kText, tabout.TABNAM.trimmed(), "UNKNOWN");
  io::write_line(kText, "opacity table with element abundances:");
  io::write_line(kText, "element   for EOS   for opacities");
  for (int z = 1; z <= 92; ++z) {
    io::write_fmt(kText, "('  ',a4,1p2e12.3)", atobln.TYPAT(z), atobln.ABUND(z),
                  relabu.RELABU(z) * atobln.ABUND(z));
  }
  io::write_line(kText, "");
  io::write_line(kText, "molecules - ifmol,tmolim:");
  io::write_fmt(kText, "(i4,f10.1)", molflg.IFMOL, molflg.TMOLIM);
  io::write_line(kText, "additional opacities");
  io::write_line(kText, "  H-  H2+ He- CH  OH  H2- CIA: H2H2 H2He H2H  HHe");
  io::write_fmt(kText, "(6i4,4x,4i4)", IOPHMP, opcpar.IOPH2P, opcpar.IOPHEM, opcpar.IOPCH, opcpar.IOPOH,
                opcpar.IOPH2M, opcpar.IOH2H2, opcpar.IOH2HE, opcpar.IOH2H1, opcpar.IOHHE);
  io::write_line(kText, "");
  io::write_line(kText, "number of frequencies, temperatures, densities:");
  io::write_fmt(kText, "(10x,3i10)", NF, NT, density_count());
  if (per_t) io::write_fmt(kText, "(30i3)", gridp0.NDENT.slice(1, NT));
  io::write_line(kText, "log temperatures");
  io::write_fmt(kText, "(6F11.6)", logs(NT, [](int i) { return gridp0.TEMPG(i); }));
  io::write_line(kText, "log densities");
  if (!per_t) {
    io::write_fmt(kText, "(6F11.6)", logs(gridp0.NDENT(1), [](int j) { return gridp0.DENSG(1, j); }));
  } else {
    for (int i = 1; i <= NT; ++i) {
      io::write_fmt(kText, "(6f14.6)", logs(gridp0.NDENT(i), [i](int j) { return gridp0.DENSG(i, j); }));
    }
  }
  io::write_line(kText, "log electron densities from EOS");
  if (!per_t) {
    std::vector<double> v;
    for (int i = 1; i <= NT; ++i) {
      for (int j = 1; j <= gridp0.NDENT(1); ++j) v.push_back(std::log(gridp0.ELECG(i, j)));
    }
    io::write_fmt(kText, "(6f11.6)", v);
  } else {
    for (int i = 1; i <= NT; ++i) {
      io::write_fmt(kText, "(6f14.6)", logs(gridp0.NDENT(i), [i](int j) { return gridp0.ELECG(i, j); }));
    }
  }
  for (int k = 1; k <= NF; ++k) {
    const double wl = gridf0.WLGRID(k);
    io::write_fmt(kText, "(/' *** frequency # : ',i8,f15.5/1pe20.8)", k, wl, CLIGHT_ANG_F / wl);
    if (!per_t) {
      for (int j = 1; j <= gridp0.NDENT(1); ++j) {
        io::write_fmt(kText, "((1p6e14.6))", std::span<const float>(&fintab.FINTAB(1, j, k), NT));
      }
    } else {
      for (int i = 1; i <= NT; ++i) io::write_fmt(kText, "((1p6e14.6))", by_temperature(i, k));
    }
  }
  io::flush(kText);
}

// One raw record of 8-byte reals.
void put_reals(const std::vector<double>& v) {
  io::RawRecord r;
  for (double x : v) r.put(x);
  io::write_raw(kTable, r.bytes);
}

void write_unformatted(int IOPHMP) {
  const int NT = gridp0.NTEMP;
  const int NF = gridf0.NFGRID;
  const bool per_t = tabout.KDENS >= 10;
  for (int z = 1; z <= 92; ++z) {
    io::RawRecord r;
    for (char c : atobln.TYPAT(z).c) r.put(c);
    r.put(atobln.ABUND(z)).put(relabu.RELABU(z) * atobln.ABUND(z));
    io::write_raw(kTable, r.bytes);
  }
  {
    io::RawRecord r;
    r.put(molflg.IFMOL).put(molflg.TMOLIM);
    io::write_raw(kTable, r.bytes);
  }
  {
    io::RawRecord r;
    for (int s : {IOPHMP, opcpar.IOPH2P, opcpar.IOPHEM, opcpar.IOPCH, opcpar.IOPOH, opcpar.IOPH2M,
                  opcpar.IOH2H2, opcpar.IOH2HE, opcpar.IOH2H1, opcpar.IOHHE}) {
      r.put(s);
    }
    io::write_raw(kTable, r.bytes);
  }
  {
    io::RawRecord r;
    r.put(NF).put(NT).put(density_count());
    io::write_raw(kTable, r.bytes);
  }
  if (per_t) {
    io::RawRecord r;
    for (int i = 1; i <= NT; ++i) r.put(gridp0.NDENT(i));
    io::write_raw(kTable, r.bytes);
  }
  put_reals(logs(NT, [](int i) { return gridp0.TEMPG(i); }));
  if (!per_t) {
    put_reals(logs(gridp0.NDENT(1), [](int j) { return gridp0.DENSG(1, j); }));
    std::vector<double> v;
    for (int i = 1; i <= NT; ++i) {
      for (int j = 1; j <= gridp0.NDENT(1); ++j) v.push_back(std::log(gridp0.ELECG(i, j)));
    }
    put_reals(v);
  } else {
    for (int i = 1; i <= NT; ++i) put_reals(logs(gridp0.NDENT(i), [i](int j) { return gridp0.DENSG(i, j); }));
    for (int i = 1; i <= NT; ++i) put_reals(logs(gridp0.NDENT(i), [i](int j) { return gridp0.ELECG(i, j); }));
  }
  for (int k = 1; k <= NF; ++k) {
    put_reals({CLIGHT_ANG_F / gridf0.WLGRID(k)});
    if (!per_t) {
      for (int j = 1; j <= gridp0.NDENT(1); ++j) {
        const auto* p = reinterpret_cast<const std::byte*>(&fintab.FINTAB(1, j, k));
        io::write_raw(kTable, std::span<const std::byte>(p, sizeof(float) * static_cast<std::size_t>(NT)));
      }
    } else {
      for (int i = 1; i <= NT; ++i) {
        const std::vector<float> v = by_temperature(i, k);
        io::write_raw(kTable, std::as_bytes(std::span<const float>(v)));
        if (k <= 100) io::write_list(6, "abs(1)", i, gridp0.NDENT(i), v);
      }
    }
  }
  io::close(kTable);
}

}  // namespace

void ougrid(const Array1<double, MFRQ>& ABSO) {
  const int NFREQ = basnum.NFREQ;
  if (NFREQ <= 3) return;
  int& NFCUM = prfrgr.NFCUM;
  if (NFCUM + (NFREQ - 3) > MFACC) {
    stop_run(" ougrid: more than MFACC = " + std::to_string(MFACC) + " opacity points at " + point_label() +
             "; use fewer points (a larger SPACE or a narrower range)");
  }
  const double rho = modelp.DENS(1);
  const bool echo = iprntr.IPRNTR > 3;
  for (int ij = 3; ij <= NFREQ - 1; ++ij) {
    const double wl = CLIGHT_ANG_F / freqsy.FREQ(ij);
    const double q = ABSO(ij) / rho;
    // Its logarithm goes into the table: -inf or NaN would spoil it.
    if (!(q > 0 && q < HUGE_VAL)) {
      stop_run(" ougrid: at " + point_label() + " the absorption at " + message_number(wl) + " A is " +
               message_number(ABSO(ij)) + " cm^-1 (density " + message_number(rho) +
               " g cm^-3): the table needs a positive, finite opacity");
    }
    ++NFCUM;
    initab.ABLTAB(NFCUM) = std::log(q);
    initab.WLTAB(NFCUM) = wl;
    if (echo) io::write_fmt(kPoints, "(i10,f14.5,0pf12.5)", NFCUM, wl, initab.ABLTAB(NFCUM));
  }
}

void reduce_point() {
  const int N = prfrgr.NFCUM;
  const int NF = gridf0.NFGRID;
  if (N < 2) {
    stop_run(" ingrid: " + std::to_string(N) + " opacity points collected at " + point_label() +
             "; the reduction onto the output wavelengths needs two at least");
  }
  if (initab.INTRPF == 1) {
    intrp(initab.WLTAB.slice(1, N), initab.ABLTAB.slice(1, N), gridf0.WLGRID.slice(1, NF), ABGRD.slice(1, NF),
          N, NF);
  } else {
    average(N);
  }

  // Output wavelengths beyond the collected points get extrapolated values.
  const double w1 = initab.WLTAB(1);
  const double w2 = initab.WLTAB(N);
  int outside = 0;
  for (int k = 1; k <= NF; ++k) {
    const double wl = gridf0.WLGRID(k);
    if (wl < w1 || wl > w2) ++outside;
  }
  if (outside > 0) {
    io::write_list(6, "ingrid: warning: " + std::to_string(outside) + " of the " + std::to_string(NF) +
                          " output wavelengths lie outside the range of the points collected at " +
                          point_label() + ", " + message_number(w1) + " to " + message_number(w2) + " A");
  }

  const int it = prfrgr.INDEXT;
  const int ir = prfrgr.INDEXN;
  for (int k = 1; k <= NF; ++k) fintab.FINTAB(it, ir, k) = static_cast<float>(ABGRD(k));
  fintab.FINTAB(it, ir, NF) = fintab.FINTAB(it, ir, NF - 1);
}

void intrp(std::span<const double> X, std::span<const double> Y, std::span<const double> XX,
           std::span<double> YY, int N, int NN) {
  const auto x = [&X](int j) { return X[static_cast<std::size_t>(j - 1)]; };
  const auto y = [&Y](int j) { return Y[static_cast<std::size_t>(j - 1)]; };
  const bool up = x(N) > x(1);
  for (int k = 1; k <= NN; ++k) {
    const double at = XX[static_cast<std::size_t>(k - 1)];
    // j: the last index with X(j) < XX(k) (increasing table) or X(j) > XX(k).
    int lo = 0;
    int hi = N + 1;
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      if (up ? x(mid) < at : x(mid) > at) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    const int j = std::clamp(lo, 1, N - 1);
    JINTRP(k) = j;
    RINTRP(k) = 1 / (x(j + 1) - x(j));
  }
  for (int k = 1; k <= NN; ++k) {
    const int j = JINTRP(k);
    YY[static_cast<std::size_t>(k - 1)] =
        y(j) + (XX[static_cast<std::size_t>(k - 1)] - x(j)) * (y(j + 1) - y(j)) * RINTRP(k);
  }
}

void fingrd() {
  if (basicm.IFEOS > 0) return;
  // H- is on whenever it is an explicit ion and hydrogen is present.
  const int IOPHMP = auxind.IELHM > 0 && relabu.RELABU(1) > 0 ? 1 : opcpar.IOPHMI;
  if (tabout.IBINGR == 0) write_text(IOPHMP);
  write_unformatted(IOPHMP);
}

}  // namespace korvane
