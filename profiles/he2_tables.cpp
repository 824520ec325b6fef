// Tabulated Stark profiles of 19 He II lines: the reader, which turns each
// table at once into log10 profiles at the model's depths, the interpolation
// in temperature and density with the approximate profile as fall-back, and
// the opacity of a He II line of the line list from those profiles.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "common/utilities.hpp"
#include "control/records.hpp"
#include "profiles/helium_tables.hpp"
#include "profiles/hydrogen_tables.hpp"
#include "profiles/profile_tables.hpp"
#include "profiles/records.hpp"
#include "profiles/stark.hpp"
#include "synthesis/records.hpp"

namespace korvane {

namespace pt = profile_tables;

namespace {

constexpr int kUnit = 67;
constexpr const char* kWho = "he2ini";

// Transitions i -> j of the table lines, in the order the file must follow.
constexpr int kLower[19] = {2, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
constexpr int kUpper[19] = {3, 5, 6, 7, 8, 9, 10, 4, 8, 9, 10, 11, 12, 13, 14, 15, 5, 6, 7};

[[noreturn]] void reject(int L, const std::string& what) {
  quit(std::string(kWho) + ": " + io::file_name(kUnit) + ": table line " + std::to_string(L) + " " + what);
}

// The count that opens the next record, read from its first line with
// FORMAT (list-directed when empty), checked against LO..HI; the unit is
// left before the record so that the record can then be read whole.
int peek_count(int L, std::string_view format, const char* what, int lo, int hi) {
  std::string first;
  // At the end of the file the formatted read stops the run with the layer's message.
  if (io::read_line_stat(kUnit, first) != 0) io::read_fmt(kUnit, "(1X)");
  int n = 0;
  const int stat =
      format.empty() ? io::read_list_text_stat(first, n) : io::read_fmt_text_stat(first, format, n);
  if (stat != 0) reject(L, std::string("has no count of ") + what + " where its record begins");
  pt::check_count(kWho, kUnit, L, n, what, lo, hi);
  io::backspace(kUnit);
  return n;
}

// Reads the block of table line L into he2dat and the line's grids.
void read_block(int L) {
  int i = 0;
  int j = 0;
  io::read_fmt(kUnit, "(//14X,I2,9X,I2/)", i, j);
  if (i != kLower[L - 1] || j != kUpper[L - 1]) {
    // Its f-value and its populations would belong to different lines.
    reject(L, "is " + std::to_string(i) + " -> " + std::to_string(j) + ", but the line at that place is " +
                  std::to_string(kLower[L - 1]) + " -> " + std::to_string(kUpper[L - 1]));
  }
  he2prf.ILHE2(L) = i;
  he2prf.JUHE2(L) = j;

  // Two offsets at least for the offset interval, three temperatures and
  // densities for the quadratic windows.
  int nwl = peek_count(L, "", "offsets", 2, MHE2WL);
  io::read_list(kUnit, nwl, he2dat.ALHE2.col(L, 1, nwl));
  int nt = peek_count(L, "(2X,I4)", "temperatures", 3, MHE2T);
  io::read_fmt(kUnit, "(2X,I4,F10.3,5F12.3)", nt, he2dat.TTHE2.slice(1, nt));
  int ne = peek_count(L, "(2X,I4)", "densities", 3, MHE2NE);
  io::read_fmt(kUnit, "(2X,I4,F10.2,5F12.2/4X,5F12.2)", ne, he2dat.ANEHE2.col(L, 1, ne));
  // The brackets and quadratics need increasing grids (equal values would divide by zero).
  for (int t = 2; t <= nt; ++t) {
    if (!(he2dat.TTHE2(t) > he2dat.TTHE2(t - 1))) {
      reject(L, "temperature " + std::to_string(t) + ": the temperatures do not increase");
    }
  }
  for (int e = 2; e <= ne; ++e) {
    if (!(he2dat.ANEHE2(e, L) > he2dat.ANEHE2(e - 1, L))) {
      reject(L, "density " + std::to_string(e) + ": the densities do not increase");
    }
  }
  io::read_fmt(kUnit, "(1X)");
  for (int e = 1; e <= ne; ++e) {
    for (int t = 1; t <= nt; ++t) {
      io::read_fmt(kUnit, "(1X)");
      io::read_fmt(kUnit, "(10F8.3)",
                   std::span<double>(&he2dat.PRFTB2(1, t, e), static_cast<std::size_t>(nwl)));
    }
  }
  he2dat.NWLTB2 = nwl;
  he2dat.NTHE2 = nt;
  he2dat.NEHE2 = ne;
  he2prf.NWLHE2(L) = nwl;
  for (int k = 1; k <= nwl; ++k) {
    he2dat.ALHE2(k, L) = std::max(he2dat.ALHE2(k, L), 1e-4);
    he2prf.WLHE2(L, k) = std::log10(he2dat.ALHE2(k, L));
    if (k > 1 && !(he2dat.ALHE2(k, L) > he2dat.ALHE2(k - 1, L))) {
      reject(L, "offset " + std::to_string(k) + ": the offsets (raised to 1e-4) do not increase");
    }
  }
}

}  // namespace

void he2ini() {
  io::open(kUnit, "./data/he2prf.dat", "OLD");
  for (int L = 1; L <= MHE2LN; ++L) {
    read_block(L);
    const int i = he2prf.ILHE2(L);
    const int j = he2prf.JUHE2(L);
    const int nwl = he2prf.NWLHE2(L);
    const float diff = 1.0f / float(i * i) - 1.0f / float(j * j);
    const double wl0 = (i > 2 ? 227.7776 : 227.838) / double(diff);
    // Stark constant from the quasi-static far wing of the first temperature and density.
    const double xc = he2dat.PRFTB2(nwl, 1, 1) + 2.5 * std::log10(he2dat.ALHE2(nwl, L)) + 31.831 -
                      he2dat.ANEHE2(1, L) - 2 * std::log10(wl0);
    auxhyd.STKIJ = std::pow(10.0, (xc - 0.176) * 2 / 3);
    for (int id = 1; id <= basnum.ND; ++id) {
      const double t = modelp.TEMP(id) + 2.42e-8 * modelp.VTURB2(id);
      const double tl = std::log10(t);
      const double anel = std::log10(modelp.ELEC(id));
      const double f0 = 1.25e-9 * std::pow(modelp.ELEC(id), 2.0 / 3.0);
      auxhyd.STKF0 = auxhyd.STKIJ * f0;
      const double dop = std::sqrt(4.12e7 * t) * 1e8 / wl0;
      auxhyd.STBNU = wl0 * wl0 / 2.997925e18 / auxhyd.STKF0;
      auxhyd.STDOP = dop * auxhyd.STBNU;
      for (int k = 1; k <= nwl; ++k) inthe2(he2prf.PRFHE2(L, id, k), tl, anel, k, L);
    }
  }
  io::close(kUnit);
}

void inthe2(double& PROF, double TL, double ANEL, int IWL, int L) {
  static double div = 0;  // junction of the last approximate profile
  const int nt = he2dat.NTHE2;
  const int ne = he2dat.NEHE2;
  const auto approximate = [&] {
    double ad = 0;
    divhe2(ad, div);
    const double beta = he2dat.ALHE2(IWL, L) / auxhyd.STKF0;
    PROF = std::log10(starka(beta, ad, div, 1.0) * auxhyd.STBNU);
  };
  // The factors act on the logarithms of the density.
  if (ANEL < 0.99 * he2dat.ANEHE2(1, L) || ANEL > 1.01 * he2dat.ANEHE2(ne, L)) return approximate();
  const auto tgrid = he2dat.TTHE2.slice(1, nt);
  const int z0 = pt::window(he2dat.ANEHE2.col(L, 1, ne), ANEL, 3);
  double wz[3];
  for (int m = 0; m < 3; ++m) {
    // A hot depth with a broad Doppler core beyond the table's temperatures.
    if (auxhyd.STDOP > 10 && TL > 1.01 * he2dat.TTHE2(nt)) return approximate();
    const int t0 = pt::window(tgrid, TL, 3);
    double wx[3];
    for (int q = 0; q < 3; ++q) wx[q] = he2dat.PRFTB2(IWL, t0 + q, z0 + m);
    wz[m] = yint(std::span<const double, 3>(&he2dat.TTHE2(t0), 3), wx, TL);
  }
  PROF = yint(std::span<const double, 3>(&he2dat.ANEHE2(z0, L), 3), wz, ANEL);
}

void divhe2(double& AD, double& DIV) {
  const double stdop = auxhyd.STDOP;
  // The core exp(-x^2)/(sqrt(pi) STDOP) meets the single wing 1.5 (x STDOP)^-2.5
  // at the root of x^2 - 2.5 ln x = AD; ln(0.5642/1.5) = -0.978.
  AD = 1.5 * std::log(stdop) - 0.978;
  if (stdop >= 5.821) {
    DIV = junction(AD, 5);
  } else if (AD > 1.26) {
    // starka uses DIV from AD > 1.26 on, that is from STDOP = 4.45. The start
    // value has a pole at AD = 1.25, so the iteration runs to convergence here.
    DIV = junction(AD, 200);
  }
}

void phe2(int ISP, int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN) {
  const int L = ISP - 5;
  const int nwl = he2prf.NWLHE2(L);
  // The line list gives these codes only when the tables are read.
  if (nwl < 2) {
    stop_run("phe2: He II line code " + std::to_string(ISP) +
             " has no profile table (IHE2PR = " + std::to_string(hheprf.IHE2PR) + ")");
  }
  double p[MHE2WL];
  double w[MHE2WL];
  for (int k = 1; k <= nwl; ++k) {
    p[k - 1] = he2prf.PRFHE2(L, ID, k);
    w[k - 1] = he2prf.WLHE2(L, k);
  }
  const int i = he2prf.ILHE2(L);
  const int j = he2prf.JUHE2(L);
  // The centre in single precision; the constant 227.7776 puts the lines with
  // i > 2 at their air wavelengths, so vacuum runs take 227.838 for all.
  const float wc = i > 2 && inppar.AIRLIM <= 2000 ? 227.7776f : 227.838f;
  const double wlin = double(wc / (1.0f / float(i * i) - 1.0f / float(j * j)));

  const double t = modelp.TEMP(ID);
  const int iel = auxind.IELHE2;
  const bool lte = iel <= 0 || basicm.NLTOPT <= 0;
  const double anp = lte ? modelp.POPNU(ID, 3, 2) : modelp.LEVPOP(ionpar.NNEXT(iel), ID);
  const int nlhe2 = lte ? 0 : ionpar.NLAST(iel) - ionpar.NFIRST(iel) + 1;
  const double ii = double(i) * i;
  const double jj = double(j) * j;
  const double pp = ii * modelp.ELEC(ID) * anp * 4.1412e-16 / (t * std::sqrt(t));
  const auto level = [&](int n) { return modelp.LEVPOP(ionpar.NFIRST(iel) + n - 1, ID); };
  // Lower and upper population, the upper one scaled by the weights i^2 / j^2.
  const double popi = nlhe2 < i || basicm.NLTOPT <= 0 ? pp * std::exp(631479 / (t * ii)) : level(i);
  const double popj = nlhe2 < j ? pp * std::exp(631479 / (t * jj)) : ii / jj * level(j);
  if (lasers.LASOFF && popi - popj <= 0) return;

  const double fid = 0.02654 * OSCHE2[L - 1];
  for (int ij = 3; ij <= basnum.NFREQ; ++ij) {
    const double al = std::log10(std::max(std::fabs(freqsy.WLAM(ij) - wlin), 1e-4));
    const int k = pt::interval(std::span<const double>(w, static_cast<std::size_t>(nwl)), al) - 1;
    const double prh = pt::line(w[k], p[k], w[k + 1], p[k + 1], al);
    const double sg = std::pow(10.0, prh) * fid;
    const double f15 = 1e-15 * freqsy.FREQ(ij);
    ABLIN(ij) += sg * (popi - popj);
    EMLIN(ij) += 0.014747 * f15 * f15 * f15 * sg * popj;
  }
}

}  // namespace korvane
