// Hydrogen Stark profile tables: the single-file layout with explicit grids
// (unit 67) and the block layout with equidistant grids (units 21, 22 or a
// numbered file), interpolated in temperature and electron density to every
// depth so that the line opacity needs only the offset interpolation.
#include "profiles/hydrogen_tables.hpp"

#include <cmath>
#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/utilities.hpp"
#include "profiles/profile_tables.hpp"
#include "profiles/records.hpp"
#include "profiles/stark.hpp"

namespace korvane {

namespace pt = profile_tables;

namespace {

constexpr int kUnitLayout1 = 67;
constexpr const char* kWho = "hydini";

// Log10 T, log10 ne and the Stark work values of a line with centre wl0 at
// depth id; the turbulent velocity is folded into the temperature.
void prepare_depth(int id, double wl0, double& tl, double& anel) {
  const double t = modelp.TEMP(id) + 6.06e-9 * modelp.VTURB2(id);
  tl = std::log10(t);
  anel = std::log10(modelp.ELEC(id));
  const double f00 = 1.25e-9 * std::pow(modelp.ELEC(id), 2.0 / 3.0);
  auxhyd.STKF0 = auxhyd.STKIJ * f00;
  const double dop = std::sqrt(1.65e8 * t) * 1e8 / wl0;
  auxhyd.STBNU = wl0 * wl0 / 2.997925e18 / auxhyd.STKF0;
  auxhyd.STDOP = dop * auxhyd.STBNU;
}

// PRFHYD of table line L at depth id, for every offset point.
void profiles_at_depth(int L, int id, double wl0) {
  double tl = 0;
  double anel = 0;
  prepare_depth(id, wl0, tl, anel);
  for (int k = 1; k <= hydprf.NWLTB(L); ++k) inthyd(hydprf.PRFHYD(L, id, k), tl, anel, k, L);
}

// A grid record of the single-file layout: a text, the count n, n values.
// The count is checked against lo..hi before the values are read; it must
// stand on the record's first line with the text.
int read_grid(int L, std::span<double> into, const char* what, int lo, int hi) {
  std::string first;
  // At the end of the file the formatted read stops the run with the layer's message.
  if (io::read_line_stat(kUnitLayout1, first) != 0) io::read_fmt(kUnitLayout1, "(1X)");
  char text = ' ';
  int n = 0;
  if (io::read_list_text_stat(first, text, n) != 0) {
    quit(std::string(kWho) + ": " + io::file_name(kUnitLayout1) + ": table line " + std::to_string(L) +
         ": the grid record does not begin with a text and the count of " + what);
  }
  pt::check_count(kWho, kUnitLayout1, L, n, what, lo, hi);
  io::backspace(kUnitLayout1);
  io::read_list(kUnitLayout1, text, n, into.first(static_cast<std::size_t>(n)));
  return n;
}

// The single-file layout: 12 lines with explicit grids, quadratic interpolation.
void read_layout1() {
  hheprf.IHYDPR = kUnitLayout1;
  hydprf.IHYTAB = 0;
  io::open(kUnitLayout1, "./data/hydprf.dat", "OLD");
  io::write_list(6, "reading Schoening-Butler tables");
  for (int r = 1; r <= 12; ++r) pt::skip_record(kUnitLayout1);
  for (int L = 1; L <= 12; ++L) {
    int i = 0;
    int j = 0;
    io::read_fmt(kUnitLayout1, "(12X,I1,9X,I1)", i, j);
    if (L == 12) j = 10;  // the column holds only the first digit of 10
    pt::check_line(kWho, kUnitLayout1, L, i, j);
    const double wl0 = hydprf.WL0HYD(i, j);
    hydprf.ILHYD(i, j) = L;
    const int nwl = read_grid(L, hydprf.ALHYD.col(L), "offsets", 2, MHYWL);
    const int nt = read_grid(L, hydprf.TTHYD.col(L), "temperatures", 3, MHYT);
    const int ne = read_grid(L, hydprf.ANEHYD.col(L), "densities", 3, MHYNE);
    pt::skip_record(kUnitLayout1);
    hydprf.NWLTB(L) = nwl;
    hydprf.NWLHYD(L) = nwl;
    hydprf.NTHYD(L) = nt;
    hydprf.NEHYD(L) = ne;
    for (int k = 1; k <= nwl; ++k) {
      if (hydprf.ALHYD(k, L) < 1e-4) hydprf.ALHYD(k, L) = 1e-4;
      hydprf.WLHYD(L, k) = std::log10(hydprf.ALHYD(k, L));
    }
    for (int e = 1; e <= ne; ++e) {
      for (int t = 1; t <= nt; ++t) {
        pt::skip_record(kUnitLayout1);
        io::read_list(kUnitLayout1,
                      std::span<double>(&hydprf.PRFTAB(1, t, e, L), static_cast<std::size_t>(nwl)));
      }
    }
    // Stark constant from the far wing of the first temperature and density.
    auxhyd.STKIJ = std::pow(10.0, 2.0 / 3.0 *
                                      (hydprf.PRFTAB(nwl, 1, 1, L) + 2.5 * std::log10(hydprf.ALHYD(nwl, L)) +
                                       31.5304 - hydprf.ANEHYD(1, L) - 2.0 * std::log10(wl0) - 0.176));
    for (int id = 1; id <= basnum.ND; ++id) profiles_at_depth(L, id, wl0);
  }
  io::close(kUnitLayout1);
  hheprf.IHYDPR = -kUnitLayout1;
}

// The block layout: any number of lines with equidistant grids, linear
// interpolation.  Lines are numbered across the blocks in reading order.
void read_layout2() {
  int& unit = hheprf.IHYDPR;
  if (unit <= 19) unit += 20;
  if (unit == 21) {
    io::open(21, "./data/lemke.dat", "OLD");
    io::write_fmt(6, "(' -----------'/' reading Lemke tables; ihydpr =',I3/' -----------')", unit);
  } else if (unit == 22) {
    io::open(22, "./data/tremblay.dat", "OLD");
    io::write_fmt(6, "(' -----------'/' reading Tremblay tables; ihydpr =',I3/' -----------')", unit);
  }
  hydprf.IHYTAB = 1;
  const int ntab = pt::read_count(unit);
  io::write_fmt(6, "(' ntab',i4)", ntab);
  int L = 0;
  Array1<int, MHYLN> lower;
  Array1<int, MHYLN> upper;
  for (int block = 1; block <= ntab; ++block) {
    const int nlly = pt::read_count(unit);
    const int first = L + 1;
    for (int m = 1; m <= nlly; ++m) {
      ++L;
      const pt::LineHeader h = pt::read_header(unit);
      pt::check_header(kWho, unit, L, h);
      lower(L) = h.I;
      upper(L) = h.J;
      hydprf.ILHYD(h.I, h.J) = L;
      hydprf.NWLTB(L) = h.NWL;
      hydprf.NWLHYD(L) = h.NWL;
      hydprf.NTHYD(L) = h.NT;
      hydprf.NEHYD(L) = h.NE;
      for (int k = 1; k <= h.NWL; ++k) {
        hydprf.WLHYD(L, k) = h.ALMIN + (k - 1) * h.DLA;
        hydprf.ALHYD(k, L) = std::pow(10.0, hydprf.WLHYD(L, k));
      }
      for (int e = 1; e <= h.NE; ++e) hydprf.ANEHYD(e, L) = h.ANEMIN + (e - 1) * h.DLE;
      for (int t = 1; t <= h.NT; ++t) hydprf.TTHYD(t, L) = h.TMIN + (t - 1) * h.DLT;
    }
    for (int l = first; l <= L; ++l) {
      pt::skip_record(unit);
      const auto nwl = static_cast<std::size_t>(hydprf.NWLTB(l));
      for (int e = 1; e <= hydprf.NEHYD(l); ++e) {
        for (int t = 1; t <= hydprf.NTHYD(l); ++t) {
          pt::read_profile(unit, std::span<double>(&hydprf.PRFTAB(1, t, e, l), nwl));
        }
      }
      for (int id = 1; id <= basnum.ND; ++id) hydtab(lower(l), upper(l), id);
    }
  }
  hydprf.NLHYD = L;
  io::close(unit);
}

}  // namespace

void hydini() {
  for (int i = 1; i <= MHYLOW; ++i) {
    for (int j = i + 1; j <= MHYUPP; ++j) {
      double wl0 = 0;
      double fij = 0;
      double fij0 = 0;
      stark0(i, j, 1, auxhyd.STKIJ, wl0, fij, fij0);
      hydprf.WL0HYD(i, j) = wl0;
    }
  }
  hydprf.ILHYD.fill(0);
  if (hheprf.IHYDPR < 0) {
    read_layout1();
  } else if (hheprf.IHYDPR > 0) {
    read_layout2();
  }
}

void hydtab(int I, int J, int ID) {
  const int L = hydprf.ILHYD(I, J);
  if (L == 0) return;
  const double wl0 = hydprf.WL0HYD(I, J);
  const int nwl = hydprf.NWLTB(L);
  if (ID == 1) {
    // 0.4771210 = log10 3
    auxhyd.STKIJ =
        std::pow(10.0, 2.0 / 3.0 * (2.5 * hydprf.WLHYD(L, nwl) + hydprf.PRFTAB(nwl, 1, 1, L) - 0.4771210));
  }
  profiles_at_depth(L, ID, wl0);
}

void inthyd(double& PROF, double TL, double ANEL, int IWL, int ILINE) {
  const int L = ILINE;
  const bool blocks = hydprf.IHYTAB == 1;
  const int n = blocks ? 2 : 3;  // window: linear for the block layout, else quadratic
  const int nt = hydprf.NTHYD(L);
  const int ne = hydprf.NEHYD(L);
  const double beta = hydprf.ALHYD(IWL, L) / (blocks ? auxhyd.STKIJ : auxhyd.STKF0);

  // The approximate profile: per Hz like the single-file tables, or per unit
  // offset over F0 like the block-layout tables (the line opacity converts
  // those to per Hz itself).
  const auto approximate = [&] {
    double ad = 0;
    double div = 0;
    divstr(ad, div);
    const double s = starka(beta, ad, div, 2.0);
    PROF = std::log10(blocks ? s / auxhyd.STKIJ : s * auxhyd.STBNU);
  };
  const auto interpolate = [n](const double* x, const double* y, double at) {
    if (n == 3) return yint(std::span<const double, 3>(x, 3), std::span<const double, 3>(y, 3), at);
    return pt::line(x[0], y[0], x[1], y[1], at);
  };

  if (ANEL < 0.99 * hydprf.ANEHYD(1, L) || ANEL > 1.01 * hydprf.ANEHYD(ne, L)) return approximate();
  const int e0 = pt::window(hydprf.ANEHYD.col(L, 1, ne), ANEL, n);
  double zz[3];
  double wz[3];
  for (int m = 0; m < n; ++m) {
    const int e = e0 + m;
    zz[m] = hydprf.ANEHYD(e, L);
    if (auxhyd.STDOP > 10 && TL > 1.01 * hydprf.TTHYD(nt, L)) return approximate();
    const int t0 = pt::window(hydprf.TTHYD.col(L, 1, nt), TL, n);
    double xx[3];
    double wx[3];
    for (int q = 0; q < n; ++q) {
      xx[q] = hydprf.TTHYD(t0 + q, L);
      wx[q] = hydprf.PRFTAB(IWL, t0 + q, e, L);
      if (wx[q] < -99) return approximate();
    }
    wz[m] = interpolate(xx, wx, TL);
  }
  PROF = interpolate(zz, wz, ANEL);
}

double yint(std::span<const double, 3> XL, std::span<const double, 3> YL, double X) {
  const double a0 = (XL[2] - XL[0]) * (XL[1] - XL[0]) * (XL[2] - XL[1]);
  const double a1 = (XL[2] - XL[1]) * (X - XL[1]) * (X - XL[2]);
  const double a2 = (XL[2] - XL[0]) * (X - XL[0]) * (XL[2] - X);
  const double a3 = (XL[1] - XL[0]) * (X - XL[0]) * (X - XL[1]);
  return (YL[0] * a1 + YL[1] * a2 + YL[2] * a3) / a0;
}

}  // namespace korvane
