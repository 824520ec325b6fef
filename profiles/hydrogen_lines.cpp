// Hydrogen lines summed over the series that reach the current set: populations,
// upper-level ranges and profiles (tabulated, blue/red tabulated or approximate
// Stark), plus satellites and the H-He Lyman-alpha profile on request.
#include "profiles/hydrogen_lines.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "profiles/lyman_hhe.hpp"
#include "profiles/pseudo_continuum.hpp"
#include "profiles/records.hpp"
#include "profiles/satellites.hpp"
#include "profiles/stark.hpp"
#include "synthesis/records.hpp"

namespace korvane {

namespace {

constexpr int kNPop = 50;      // hydrogen levels with populations
constexpr int kMaxUpper = 40;  // highest upper level of the series loop

constexpr double kIonK = 157803.0;                // ionisation energy of hydrogen / k, K
constexpr double kCid = double(0.02654f);         // pi e^2 / (m c), cm^2 Hz
constexpr double kInvC = double(3.3356404e-19f);  // 1 / c, s per Angstrom

// Far-infrared lines evaluated point by point: lower, upper level, wavelength (Angstrom).
struct IrLine {
  int low;
  int upp;
  double wl;
};
constexpr IrLine kFarIr[15] = {
    {6, 7, 123680},  {6, 8, 75005},   {6, 9, 59066},   {6, 10, 51273},  {7, 8, 190570},
    {7, 9, 113060},  {7, 10, 87577},  {7, 11, 75061},  {8, 9, 277960},  {8, 10, 162050},
    {8, 11, 123840}, {8, 12, 105010}, {9, 11, 223340}, {9, 12, 168760}, {9, 13, 141790},
};

// Kept between calls: total oscillator strengths of the tabulated lines, the
// populations of the depth in hand and the running sums per point.
Array2<double, MHYLOW, MHYUPP> OSCH;
Array1<double, kNPop> PJ;
Array1<double, MFRQ> ABSO;
Array1<double, MFRQ> EMIS;

struct LinePops {
  double abtra;
  double emtra;
};

// Absorbing and emitting populations of line i -> j. The first two lines of
// the Lyman and Balmer series take the lower population without the upper
// level's occupation probability.
LinePops line_pops(int i, int j, int id, double t1) {
  const double ii = double(i) * i;
  const double jj = double(j) * j;
  const double occi = modelp.OCCHYD(i, id);
  const double occj = modelp.OCCHYD(j, id);
  const double boltz = (ii / jj) * std::exp((1.0 / ii - 1.0 / jj) * kIonK * t1);
  if (i <= 2 && j <= i + 2) {
    // A level with occupation probability 0 does not exist and emits nothing.
    return {PJ(i), occj > 0.0 ? PJ(j) * occi / occj * boltz : 0.0};
  }
  return {PJ(i) * occj, PJ(j) * occi * boltz};
}

// Constants of the approximate profile of a line at WL0 with Stark constant
// XKIJ; sets the work values of auxhyd and returns FXK1 (beta per Angstrom).
struct Approx {
  double fxk1;
  double fid;
  double ad;
  double div;
};
Approx approx_setup(double xkij, double wl0, double fij, double f00, double dop0, double div) {
  auxhyd.STKF0 = xkij * f00;
  const double fxk1 = 1.0 / auxhyd.STKF0;
  const double dop = dop0 / wl0;
  auxhyd.STBNU = fxk1 * wl0 * wl0 * kInvC;
  auxhyd.STDOP = auxhyd.STBNU * dop;
  Approx a{fxk1, kCid * fij * auxhyd.STBNU, 0.0, div};
  divstr(a.ad, a.div);
  return a;
}

// First k in 1..nwl-1 whose next grid value reaches al (nwl - 1 when none).
template <class Grid>
int offset_interval(const Grid& grid, int nwl, double al) {
  for (int k = 1; k <= nwl - 1; ++k) {
    if (grid(k + 1) >= al) return k;
  }
  return nwl - 1;
}

}  // namespace

void hydlin(int id, int ij0, int ij1, Array1<double, MFRQ>& ablin, Array1<double, MFRQ>& emlin) {
  static bool first = true;
  static double div = 0.0;  // junction of the last line; divstr may keep it

  for (int ij = ij0; ij <= ij1; ++ij) {
    ablin(ij) = 0.0;
    emlin(ij) = 0.0;
  }
  if (auxind.IATH < 1 || modelp.POPNU(1, 1, 1) == 0.0) return;

  if (first) {
    first = false;
    for (int i = 1; i <= MHYLOW; ++i) {
      for (int j = i + 1; j <= MHYUPP; ++j) {
        double xkij, wl0, fij, fij0;
        stark0(i, j, 1, xkij, wl0, fij, fij0);
        hydprf.WL0HYD(i, j) = wl0;
        OSCH(i, j) = fij + fij0;
      }
    }
  }

  for (int ij = ij0; ij <= ij1; ++ij) {
    ABSO(ij) = 0.0;
    EMIS(ij) = 0.0;
  }
  const int iserh = hylpar.ISERH;
  if (iserh < 1) return;

  // Depth quantities.
  const double t = modelp.TEMP(id);
  const double t1 = 1.0 / t;
  const double ane = modelp.ELEC(id);
  const double anes = std::pow(ane, 1.0 / 6.0);
  const double anel = std::log10(ane);
  const double anp = modelp.LEVPOP(auxind.NKH, id);
  const double pp = double(4.1412e-16f) * ane * anp / (t * std::sqrt(t));

  // Populations: explicit levels but the highest, then LTE with occupation probabilities.
  const int nlh = auxind.N1H - auxind.N0H;
  for (int n = 1; n <= kNPop; ++n) {
    PJ(n) = n <= nlh ? modelp.LEVPOP(auxind.N0H + n - 1, id)
                     : modelp.OCCHYD(n, id) * pp * n * n * std::exp(kIonK * t1 / (double(n) * n));
  }

  const double f00 = double(1.25e-9f) * anes * anes * anes * anes;  // normal field strength
  const double dop0 = 1e8 * std::sqrt(modelp.VTURB2(id) + double(1.65e8f) * t);

  const double wlam0 = freqsy.WLAM(ij0);  // blue end
  const double wlam1 = freqsy.WLAM(ij1);  // red end

  // Series range.
  int iserl = iserh;
  int iseru = iserh;
  if (wlam0 > 14000) iseru = 4;
  if (wlam0 > 22700) iseru = 5;
  if (wlam0 > 32800) iseru = 6;
  if (wlam0 > 44660) iseru = 7;
  if (wlam0 > 60000) iserl = 4;
  if (iserl == 3 && iseru == 3 && quasun.NUNBAL > 0) iserl = 2;  // Balmer alpha satellites

  const double ahe = auxind.IATHE > 0 ? modelp.LEVPOP(atopar.N0A(auxind.IATHE), id) : 0.0;
  const bool dense = gompar.IHGOM > 0 && ane > gompar.HGLIM;

  bool pseudo = false;
  for (int i = iserl; i <= iseru; ++i) {
    // The pseudo-continuum takes the place of the lines, but only when its
    // table holds data: with an empty table the lines are kept.
    if (dense && i >= 1 && i <= gompar.IHGOM && gomopa.NGOM > 0) {
      ghydop(id, ij0, ij1, std::span<const double>(PJ.data(), kNPop), ablin, emlin);
      pseudo = true;
      break;
    }
    const int ii = i * i;
    const double popi = PJ(i);

    // Upper-level range.
    int m1 = hylpar.MHLOW;
    if (i < iserh) m1 = iserh - 1;
    m1 = m1 - 1;
    int m2 = hylpar.MHUPP + 3;
    if (i >= m1) m1 = i + 1;
    if (inppar.LOGG > 3) {
      m2 = m2 + 5;
      m1 = m1 - 3;
      if (i + 6 < m1) m1 = m1 - 3;
    }
    if (i > 2) {
      m1 = i + 1;
      m2 = i + 40;
    }
    if (i > 3) m2 = i + 20;
    if (i > 5) m2 = i + 10;
    m1 = std::max(std::min(m1, kMaxUpper), i + 1);
    m2 = std::max(std::min(m2, kMaxUpper), i + 2);

    for (int j = m1; j <= m2; ++j) {
      const int jj = j * j;
      const LinePops lp = line_pops(i, j, id, t1);
      const int iline = (i <= MHYLOW && j <= MHYUPP) ? hydprf.ILHYD(i, j) : 0;
      const bool lquasi = (i == 1 && j == 2 && quasun.NUNALP > 0) ||
                          (i == 1 && j == 3 && quasun.NUNBET > 0) ||
                          (i == 1 && j == 4 && quasun.NUNGAM > 0) || (i == 2 && j == 3 && quasun.NUNBAL > 0);
      const bool lalhhe = i == 1 && j == 2 && hhebrd.NUNHHE > 0;

      if (lquasi) {
        for (int ij = ij0; ij <= ij1; ++ij) {
          double sg;
          allard(freqsy.WLAM(ij), popi, anp, sg, i, j);
          ABSO(ij) += lp.abtra * sg;
          EMIS(ij) += lp.emtra * sg;
        }
      }
      if (lalhhe && ahe > 0.0) {
        for (int ij = ij0; ij <= ij1; ++ij) {
          double sg0;
          lyahhe(freqsy.WLAM(ij), ahe, sg0);
          const double sg = double(0.15915494f) * sg0;  // 1 / (2 pi)
          ABSO(ij) += lp.abtra * sg;
          EMIS(ij) += lp.emtra * sg;
        }
      }

      if (iline >= 1) {
        // Tabulated profile at every point of the range.
        const double fid = kCid * OSCH(i, j);
        const double wlc = hydprf.WL0HYD(i, j);
        if (xenprf.ILXEN(i, j) == 0 || anel < xenprf.XNEMIN) {
          const int nwl = hydprf.NWLHYD(iline);
          const auto grid = [iline](int k) { return hydprf.WLHYD(iline, k); };
          for (int ij = ij0; ij <= ij1; ++ij) {
            double al = std::max(std::fabs(freqsy.WLAM(ij) - wlc), double(1e-4f));
            if (hydprf.IHYTAB == 1) al = al / f00;
            al = std::log10(al);
            const int iw0 = offset_interval(grid, nwl, al);
            const int iw1 = iw0 + 1;
            const double x0 = grid(iw0);
            const double y0 = hydprf.PRFHYD(iline, id, iw0);
            const double prff = y0 + (hydprf.PRFHYD(iline, id, iw1) - y0) / (grid(iw1) - x0) * (al - x0);
            double sg = std::pow(10.0, prff) * fid;
            if (hydprf.IHYTAB == 1) sg = wlc * wlc * sg * kInvC / f00;  // per unit dlambda/F0 -> per Hz
            ABSO(ij) += lp.abtra * sg;
            EMIS(ij) += lp.emtra * sg;
          }
        } else {
          const int l = xenprf.ILXEN(i, j);
          const int nwl = xenprf.NWLXEN(l);
          const auto grid = [l](int k) { return xenprf.WLXEN(l, k); };
          const double fr0l = double(2.997925e18f) / wlc;
          for (int ij = ij0; ij <= ij1; ++ij) {
            double al = (freqsy.FREQ(ij) - fr0l) / f00;
            if (std::fabs(al) < double(1e-4f)) al = double(1e-4f);
            const double all = std::log10(std::fabs(al));
            const int iw0 = offset_interval(grid, nwl, all);
            const int iw1 = iw0 + 1;
            // Blue half for points blueward of the centre, red half otherwise.
            const auto& prf = al > 0.0 ? xenprf.PRFXB : xenprf.PRFXR;
            const double x0 = grid(iw0);
            const double y0 = prf(l, id, iw0);
            const double prff = y0 + (prf(l, id, iw1) - y0) / (grid(iw1) - x0) * (all - x0);
            const double sg = std::pow(10.0, prff) * fid / f00;
            ABSO(ij) += lp.abtra * sg;
            EMIS(ij) += lp.emtra * sg;
          }
        }
        continue;
      }

      // Approximate Stark profile, for lines whose window of +-25 % around the
      // centre overlaps the range.
      double xkij, wl0, fij, fij0;
      stark0(i, j, 1, xkij, wl0, fij, fij0);
      const bool taken = (wlam1 >= wl0 && 1.25 * wl0 > wlam0) || (wl0 >= wlam0 && wlam1 > 0.75 * wl0);
      if (!taken) continue;
      const Approx ap = approx_setup(xkij, wl0, fij, f00, dop0, div);
      div = ap.div;
      const double fac = lquasi ? 1.0 : 2.0;
      for (int ij = ij0; ij <= ij1; ++ij) {
        const double beta = std::fabs(freqsy.WLAM(ij) - wl0) * ap.fxk1;
        const double sg =
            (i <= 4 ? starka(beta, ap.ad, ap.div, fac) : starkir(ii, jj, t, ane, beta)) * ap.fid;
        ABSO(ij) += lp.abtra * sg;
        EMIS(ij) += lp.emtra * sg;
      }
    }
  }

  // Infrared lines with lower levels 8 to 13.
  if (!pseudo && wlam1 > 70000) {
    for (int i = 8; i <= 13; ++i) {
      const int ii = i * i;
      for (int j = i + 1; j <= i + 4; ++j) {
        const int jj = j * j;
        const LinePops lp = line_pops(i, j, id, t1);
        double xkij, wl0, fij, fij0;
        stark0(i, j, 1, xkij, wl0, fij, fij0);
        const bool taken = (wlam1 >= wl0 && 1.5 * wl0 > wlam0) || (wl0 >= wlam0 && wlam1 > 0.5 * wl0);
        if (!taken) continue;
        const Approx ap = approx_setup(xkij, wl0, fij, f00, dop0, div);
        div = ap.div;
        for (int ij = ij0; ij <= ij1; ++ij) {
          const double beta = std::fabs(freqsy.WLAM(ij) - wl0) * ap.fxk1;
          const double sg = starkir(ii, jj, t, ane, beta) * ap.fid;
          ABSO(ij) += lp.abtra * sg;
          EMIS(ij) += lp.emtra * sg;
        }
      }
    }
  }

  // Far-infrared lines, each only at the points within 5 % of its centre.
  if (wlam1 > 500000) {
    for (int ij = ij0; ij <= ij1; ++ij) {
      const double wl = freqsy.WLAM(ij);
      for (const IrLine& r : kFarIr) {
        if (!(double(0.95f) * r.wl < wl && wl < double(1.05f) * r.wl)) continue;
        const LinePops lp = line_pops(r.low, r.upp, id, t1);
        double xkij, wl0, fij, fij0;
        stark0(r.low, r.upp, 1, xkij, wl0, fij, fij0);
        const Approx ap = approx_setup(xkij, wl0, fij, f00, dop0, div);
        div = ap.div;
        const double beta = std::fabs(wl - wl0) * ap.fxk1;
        const double sg = starka(beta, ap.ad, ap.div, 2.0) * ap.fid;
        ABSO(ij) += lp.abtra * sg;
        EMIS(ij) += lp.emtra * sg;
      }
    }
  }

  // Stimulated emission and the emission coefficient.
  for (int ij = ij0; ij <= ij1; ++ij) {
    const double fr = freqsy.FREQ(ij);
    const double xkf = std::exp(-double(4.79928e-11f) * fr * t1);
    const double f15 = 1e-15 * fr;
    const double xkfb = double(0.014743f) * f15 * f15 * f15 * xkf;
    ablin(ij) = ablin(ij) + ABSO(ij) - xkf * EMIS(ij);
    emlin(ij) = emlin(ij) + xkfb * EMIS(ij);
  }
}

}  // namespace korvane
