// Hydrogen lines summed over the series that reach the current set: populations,
// upper-level ranges and profiles (tabulated, blue/red tabulated or approximate
// Stark), plus satellites and the H-He Lyman-alpha profile on request; and the
// wind-mode sum, which picks its series and lines point by point.
#include "profiles/hydrogen_lines.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <utility>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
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
// XKIJ: sets the work values of auxhyd and returns beta per Angstrom (FXK1),
// the profile factor FID and the junction parameters of divstr.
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

// Whether a line at WL0 with a window of +-WIDTH (a fraction of WL0) reaches
// the range from WLAM0 (blue) to WLAM1 (red).
bool in_window(double wl0, double width, double wlam0, double wlam1) {
  return (wlam1 >= wl0 && (1.0 + width) * wl0 > wlam0) || (wl0 >= wlam0 && wlam1 > (1.0 - width) * wl0);
}

// Adds a line with populations LP and profile SG(ij) to the sums at IJ0..IJ1.
template <class Profile>
void add_line(int ij0, int ij1, const LinePops& lp, Profile sg) {
  for (int ij = ij0; ij <= ij1; ++ij) {
    const double s = sg(ij);
    ABSO(ij) += lp.abtra * s;
    EMIS(ij) += lp.emtra * s;
  }
}

// First k in 1..nwl-1 whose next grid value reaches al (nwl - 1 when none).
template <class Grid>
int offset_interval(const Grid& grid, int nwl, double al) {
  for (int k = 1; k <= nwl - 1; ++k) {
    if (grid(k + 1) >= al) return k;
  }
  return nwl - 1;
}

// Quantities of one depth shared by the hydrogen-line routines.
struct HDepth {
  double t, t1, ane, anp;
  double pp;    // Saha factor of the LTE populations
  double f00;   // normal field strength
  double dop0;  // Doppler velocity, Angstrom/s
};
HDepth depth_quantities(int id) {
  HDepth d;
  d.t = modelp.TEMP(id);
  d.t1 = 1.0 / d.t;
  d.ane = modelp.ELEC(id);
  const double anes = std::pow(d.ane, 1.0 / 6.0);
  d.anp = modelp.LEVPOP(auxind.NKH, id);
  d.pp = double(4.1412e-16f) * d.ane * d.anp / (d.t * std::sqrt(d.t));
  d.f00 = double(1.25e-9f) * anes * anes * anes * anes;
  d.dop0 = 1e8 * std::sqrt(modelp.VTURB2(id) + double(1.65e8f) * d.t);
  return d;
}

// Populations PJ(1..NPOP): the explicit levels n <= NLH, then LTE with
// occupation probabilities.
void fill_populations(int id, int nlh, int npop, const HDepth& d) {
  for (int n = 1; n <= npop; ++n) {
    PJ(n) = n <= nlh ? modelp.LEVPOP(auxind.N0H + n - 1, id)
                     : modelp.OCCHYD(n, id) * d.pp * n * n * std::exp(kIonK * d.t1 / (double(n) * n));
  }
}

// Centre wavelengths of the tabulated lines and their total oscillator
// strengths, filled on the first call of either hydrogen-line routine.
void fill_line_constants() {
  static bool done = false;
  if (done) return;
  done = true;
  for (int i = 1; i <= MHYLOW; ++i) {
    for (int j = i + 1; j <= MHYUPP; ++j) {
      double xkij, wl0, fij, fij0;
      stark0(i, j, 1, xkij, wl0, fij, fij0);
      hydprf.WL0HYD(i, j) = wl0;
      OSCH(i, j) = fij + fij0;
    }
  }
}

// Tabulated Stark profile (table line ILINE, centre WLC) at the wavelength
// WLAM, per Hz, times FID: straight lines in the log offset between table
// points, extrapolated beyond both ends.
double stark_table(int iline, int id, double wlam, double wlc, double fid, double f00) {
  const int nwl = hydprf.NWLHYD(iline);
  const auto grid = [iline](int k) { return hydprf.WLHYD(iline, k); };
  double al = std::max(std::fabs(wlam - wlc), double(1e-4f));
  if (hydprf.IHYTAB == 1) al = al / f00;
  al = std::log10(al);
  const int iw0 = offset_interval(grid, nwl, al);
  const double x0 = grid(iw0);
  const double y0 = hydprf.PRFHYD(iline, id, iw0);
  const double prff = y0 + (hydprf.PRFHYD(iline, id, iw0 + 1) - y0) / (grid(iw0 + 1) - x0) * (al - x0);
  const double sg = std::pow(10.0, prff) * fid;
  return hydprf.IHYTAB == 1 ? wlc * wlc * sg * kInvC / f00 : sg;  // per unit dlambda/F0 -> per Hz
}

}  // namespace

void hydlin(int id, int ij0, int ij1, Array1<double, MFRQ>& ablin, Array1<double, MFRQ>& emlin) {
  static double div = 0.0;  // junction of the last line; divstr may keep it

  for (int ij = ij0; ij <= ij1; ++ij) {
    ablin(ij) = 0.0;
    emlin(ij) = 0.0;
  }
  if (auxind.IATH < 1 || modelp.POPNU(1, 1, 1) == 0.0) return;
  fill_line_constants();

  for (int ij = ij0; ij <= ij1; ++ij) {
    ABSO(ij) = 0.0;
    EMIS(ij) = 0.0;
  }
  const int iserh = hylpar.ISERH;
  if (iserh < 1) return;
  // The set builder gives series 1 to 3; anything beyond 7 would index past
  // the populations.
  if (iserh > 7) stop_run(" hydlin: hydrogen series " + std::to_string(iserh) + " out of range");

  const HDepth d = depth_quantities(id);
  const double t = d.t, t1 = d.t1, ane = d.ane, anp = d.anp, f00 = d.f00, dop0 = d.dop0;
  const double anel = std::log10(ane);
  // Populations: explicit levels but the highest.
  fill_populations(id, auxind.N1H - auxind.N0H, kNPop, d);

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
        add_line(ij0, ij1, lp, [&](int ij) {
          double sg;
          allard(freqsy.WLAM(ij), PJ(i), anp, sg, i, j);
          return sg;
        });
      }
      if (lalhhe && ahe > 0.0) {
        add_line(ij0, ij1, lp, [&](int ij) {
          double sg0;
          lyahhe(freqsy.WLAM(ij), ahe, sg0);
          return double(0.15915494f) * sg0;  // 1 / (2 pi)
        });
      }

      if (iline >= 1) {
        // Tabulated profile at every point of the range, straight lines in the
        // log offset between table points.
        const double fid = kCid * OSCH(i, j);
        const double wlc = hydprf.WL0HYD(i, j);
        if (xenprf.ILXEN(i, j) == 0 || anel < xenprf.XNEMIN) {
          add_line(ij0, ij1, lp,
                   [&](int ij) { return stark_table(iline, id, freqsy.WLAM(ij), wlc, fid, f00); });
        } else {
          const int l = xenprf.ILXEN(i, j);
          const int nwl = xenprf.NWLXEN(l);
          const auto grid = [l](int k) { return xenprf.WLXEN(l, k); };
          const double fr0l = double(2.997925e18f) / wlc;
          add_line(ij0, ij1, lp, [&](int ij) {
            double al = (freqsy.FREQ(ij) - fr0l) / f00;
            if (std::fabs(al) < double(1e-4f)) al = double(1e-4f);
            const double all = std::log10(std::fabs(al));
            const int iw0 = offset_interval(grid, nwl, all);
            // Blue half for points blueward of the centre, red half otherwise.
            const auto& prf = al > 0.0 ? xenprf.PRFXB : xenprf.PRFXR;
            const double x0 = grid(iw0);
            const double y0 = prf(l, id, iw0);
            const double prff = y0 + (prf(l, id, iw0 + 1) - y0) / (grid(iw0 + 1) - x0) * (all - x0);
            return std::pow(10.0, prff) * fid / f00;
          });
        }
        continue;
      }

      // Approximate Stark profile, for lines whose window of +-25 % around the
      // centre overlaps the range.
      double xkij, wl0, fij, fij0;
      stark0(i, j, 1, xkij, wl0, fij, fij0);
      if (!in_window(wl0, 0.25, wlam0, wlam1)) continue;
      const Approx ap = approx_setup(xkij, wl0, fij, f00, dop0, div);
      div = ap.div;
      const auto beta = [&](int ij) { return std::fabs(freqsy.WLAM(ij) - wl0) * ap.fxk1; };
      if (i <= 4) {
        const double fac = lquasi ? 1.0 : 2.0;
        starka_add(freqsy.WLAM, ABSO, EMIS, ij0, ij1, wl0, ap.fxk1, ap.ad, ap.div, fac, ap.fid, lp.abtra,
                   lp.emtra);
      } else {
        add_line(ij0, ij1, lp, [&](int ij) { return starkir(ii, jj, t, ane, beta(ij)) * ap.fid; });
      }
    }
  }

  // Infrared lines with lower levels 8 to 13, windows of +-50 %.
  if (!pseudo && wlam1 > 70000) {
    for (int i = 8; i <= 13; ++i) {
      for (int j = i + 1; j <= i + 4; ++j) {
        const LinePops lp = line_pops(i, j, id, t1);
        double xkij, wl0, fij, fij0;
        stark0(i, j, 1, xkij, wl0, fij, fij0);
        if (!in_window(wl0, 0.5, wlam0, wlam1)) continue;
        const Approx ap = approx_setup(xkij, wl0, fij, f00, dop0, div);
        div = ap.div;
        add_line(ij0, ij1, lp, [&](int ij) {
          return starkir(i * i, j * j, t, ane, std::fabs(freqsy.WLAM(ij) - wl0) * ap.fxk1) * ap.fid;
        });
      }
    }
  }

  // Far-infrared lines, each only at the points within 5 % of its centre.
  if (wlam1 > 500000) {
    for (int ij = ij0; ij <= ij1; ++ij) {
      const double wl = freqsy.WLAM(ij);
      for (const IrLine& r : kFarIr) {
        if (!(double(0.95f) * r.wl < wl && wl < double(1.05f) * r.wl)) continue;
        double xkij, wl0, fij, fij0;
        stark0(r.low, r.upp, 1, xkij, wl0, fij, fij0);
        const Approx ap = approx_setup(xkij, wl0, fij, f00, dop0, div);
        div = ap.div;
        add_line(ij, ij, line_pops(r.low, r.upp, id, t1),
                 [&](int) { return starka(std::fabs(wl - wl0) * ap.fxk1, ap.ad, ap.div, 2.0) * ap.fid; });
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

namespace {

constexpr int kWindPop = 40;  // hydrogen levels with populations in the wind mode
constexpr int kWindLow = 9;   // highest lower level of the wind series

// Series range of a wind point by its wavelength (Angstrom): the first row
// with LO < W <= HI; other wavelengths keep the point's own series.
struct SeriesRow {
  double lo, hi;
  int iserl, iseru;
};
constexpr SeriesRow kWindSeries[] = {
    {17000, 21000, 3, 4}, {22700, 29000, 4, 5}, {32800, 37000, 5, 6},
    {37000, 44600, 4, 6}, {44660, 58300, 5, 7}, {58300, 72000, 6, 8},
    {72000, 73800, 5, 8}, {73800, 77000, 5, 9}, {77000, HUGE_VAL, 6, 9},
};

// What a wind line i -> j needs at every point, worked out once per call:
// its populations and, for the approximate profile, its constants and the
// work values of auxhyd that starka reads.
struct WindLine {
  long call = 0;  // call of hydliw that set the entry up
  LinePops lp;
  int iline;
  bool lquasi;
  bool approx;  // the approximate constants below are set
  double wl0;
  Approx ap;
  double stkf0, stbnu, stdop;
};
constinit WindLine wind_lines[kWindLow][kWindPop];

// Upper levels M1..M2 of the lines of lower level I at a wind point with
// lowest and highest upper levels MHLOW, MHUPP of series ISER.
std::pair<int, int> wind_upper_range(int i, int iser, int mhlow, int mhupp) {
  const double logg = inppar.LOGG;
  int m1 = mhlow;
  if (iser > i) m1 = iser - 1;
  int m2 = m1 + 1;
  if (i >= m1) m1 = i + 1;
  // Low gravity keeps a narrow range for the lower series near their lines.
  if (!(logg < 3 && i <= 7 && m1 <= 2 * i + 2)) {
    m1 = m1 - 1;
    m2 = mhupp + 3;
    if (i >= m1) m1 = i + 1;
  }
  if (logg > 3) {
    m2 = m2 + 5;
    m1 = m1 - 3;
    if (i + 6 < m1) m1 = m1 - 3;
  }
  if (logg > 6) {
    m2 = m2 + 2;
    m1 = m1 - 1;
    if (i + 6 < m1) m1 = m1 - 1;
  }
  if (i >= m1) m1 = i + 1;
  return {m1, std::min(m2, kMaxUpper)};
}

}  // namespace

void hydliw(int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN) {
  static long call = 0;
  static double div = 0.0;  // junction of the last line; divstr may keep it

  const int nfreq = basnum.NFREQ;
  for (int ij = 1; ij <= nfreq; ++ij) {
    ABLIN(ij) = 0.0;
    EMLIN(ij) = 0.0;
  }
  if (auxind.IATH < 1) return;
  fill_line_constants();
  bool any = false;
  for (int ij = 1; ij <= nfreq; ++ij) {
    ABSO(ij) = 0.0;
    EMIS(ij) = 0.0;
    any = any || hylpaw.IHYLW(ij) > 0;
  }
  if (!any) return;
  ++call;

  const HDepth d = depth_quantities(ID);
  // Populations: every explicit level, the highest one too unless it is merged.
  int nlh = auxind.N1H - auxind.N0H + 1;
  if (levpar.IFWOP(auxind.N1H) < 0) nlh = nlh - 1;
  fill_populations(ID, nlh, kWindPop, d);

  // The line i -> j of this call, set up at its first use.
  const auto line = [&](int i, int j) -> WindLine& {
    WindLine& w = wind_lines[i - 1][j - 1];
    if (w.call == call) return w;
    w.call = call;
    w.lp = line_pops(i, j, ID, d.t1);
    w.iline = (i <= MHYLOW && j <= MHYUPP) ? hydprf.ILHYD(i, j) : 0;
    w.lquasi = (i == 1 && j == 2 && quasun.NUNALP > 0) || (i == 1 && j == 3 && quasun.NUNBET > 0) ||
               (i == 1 && j == 4 && quasun.NUNGAM > 0) || (i == 2 && j == 3 && quasun.NUNBAL > 0);
    w.approx = w.lquasi || w.iline < 1;
    if (w.approx) {
      double xkij, fij, fij0;
      stark0(i, j, 1, xkij, w.wl0, fij, fij0);
      w.ap = approx_setup(xkij, w.wl0, fij, d.f00, d.dop0, div);
      div = w.ap.div;
      w.stkf0 = auxhyd.STKF0;
      w.stbnu = auxhyd.STBNU;
      w.stdop = auxhyd.STDOP;
    }
    return w;
  };

  for (int ij = 1; ij <= nfreq; ++ij) {
    if (hylpaw.IHYLW(ij) <= 0) continue;
    const double wlam = freqsy.WLAM(ij);
    const int iser = hylpaw.ISERHW(ij);
    // The set builder gives series 1 to 7; others would index past the populations.
    if (iser < 1 || iser > 7) stop_run(" hydliw: hydrogen series " + std::to_string(iser) + " out of range");
    int iserl = iser;
    int iseru = iser;
    for (const SeriesRow& r : kWindSeries) {
      if (wlam > r.lo && wlam <= r.hi) {
        iserl = r.iserl;
        iseru = r.iseru;
        break;
      }
    }
    if (iserl == 3 && iseru == 3 && quasun.NUNBAL > 0) iserl = 2;  // Balmer alpha satellites

    double abso = 0.0, emis = 0.0;
    for (int i = iserl; i <= iseru; ++i) {
      const auto [m1, m2] = wind_upper_range(i, iser, hylpaw.MHLOWW(ij), hylpaw.MHUPPW(ij));
      for (int j = m1; j <= m2; ++j) {
        const WindLine& w = line(i, j);
        double sg;
        if (w.approx) {
          auxhyd.STKF0 = w.stkf0;
          auxhyd.STBNU = w.stbnu;
          auxhyd.STDOP = w.stdop;
          const double beta = std::fabs(wlam - w.wl0) * w.ap.fxk1;
          if (w.lquasi) {
            // Satellites plus the approximate profile with one Stark wing, also for tabulated lines.
            allard(wlam, PJ(i), d.anp, sg, i, j);
            sg = sg + w.ap.fid * starka(beta, w.ap.ad, w.ap.div, 1.0);
          } else {
            sg = w.ap.fid * starka(beta, w.ap.ad, w.ap.div, 2.0);
          }
        } else {
          sg = stark_table(w.iline, ID, wlam, hydprf.WL0HYD(i, j), kCid * OSCH(i, j), d.f00);
        }
        abso += w.lp.abtra * sg;
        emis += w.lp.emtra * sg;
      }
    }
    ABSO(ij) = abso;
    EMIS(ij) = emis;

    const double fr = freqsy.FREQ(ij);
    const double xkf = std::exp(-double(4.79928e-11f) * fr * d.t1);
    const double f15 = 1e-15 * fr;
    const double xkfb = double(0.014743f) * f15 * f15 * f15 * xkf;
    // A point whose net absorption is not positive (an inversion) is dropped
    // with its emission when lasers are off.
    if (lasers.LASOFF && ABSO(ij) - xkf * EMIS(ij) <= 0.0) ABSO(ij) = EMIS(ij) = 0.0;
    ABLIN(ij) = ABSO(ij) - xkf * EMIS(ij);
    EMLIN(ij) = xkfb * EMIS(ij);
  }
}

}  // namespace korvane
