#include "synthesis/set_grid.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "common/utilities.hpp"
#include "continuum/extra_cross_sections.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"
#include "synthesis/hydrogen_set.hpp"
#include "synthesis/records.hpp"

namespace korvane {

namespace {

constexpr double C_NM = 2.997925e17;  // speed of light, nm/s

double lambda_of(double nu) { return C_NM / nu; }

// Result of laying the points of one section.
enum class Section {
  Next,      // section done, or the grid filled while lines still come: scan the next line
  EndScan,   // the grid filled in the continuum grid or in the final extension
  Closed,    // MODRUN = 1: a point passed CUTOFF beyond the last line; the set is closed
  Extended,  // the final extension is laid
};

}  // namespace

double grid_step(double lam) {
  const double SB = blapar.SPACE;
  if (SB < 0) return -SB;
  return blapar.ALAMR > 0 ? SB * lam / blapar.ALAMR : SB;
}

int centre_estimate(double freq1, double nu0, double frcon) {
  const double x = 3.0 + (freq1 - nu0) * frcon;
  return static_cast<int>(std::clamp(x, -1.0e9, 1.0e9));
}

int refine_centre(int ij, double nu0, int ijlo, int ijhi) {
  const auto dist = [&](int j) { return std::abs(freqsy.FREQ(j) - nu0); };
  if (freqsy.FREQ(ij) > nu0) {
    while (ij < ijhi && dist(ij + 1) < dist(ij)) ++ij;
  } else if (freqsy.FREQ(ij) < nu0) {
    while (ij > ijlo && dist(ij - 1) < dist(ij)) --ij;
  }
  return ij;
}

void iniset() {
  // Kept between calls: reuse of the previous set's list, the last line of
  // the previous set, its start and the frequency where its grid filled.
  static int IREADP = 0;
  static int IPRSET = 0;
  static int ILLAST = 0;
  static int NLNPRV = 0;  // entries of SETLIP
  static double APREV = 0;
  static double FRMAX = 0;

  const int MODRUN = basicm.MODRUN;
  const bool wind = basicm.ISPHER > 0;
  const int J0 = wind ? 1 : 3;
  const int NFREQS = basnum.NFREQS;
  const int ISETNO = lblank.ISETNO;
  if (NFREQS > MFRQ || NFREQS <= J0) {
    stop_run(" iniset: NFREQS = " + std::to_string(NFREQS) + " points per set outside " +
             std::to_string(J0 + 1) + " .. MFRQ = " + std::to_string(MFRQ));
  }
  if (wind && basnum.NFREQC < 2) {
    stop_run(" iniset: the continuum grid of the wind mode has " + std::to_string(basnum.NFREQC) +
             " points; at least 2 are needed");
  }
  auto& FREQ = freqsy.FREQ;
  auto& WFREQ = freqsy.WFREQ;
  const double SB = blapar.SPACE;
  const double CB = blapar.CUTOFF;
  const double ALAMR = blapar.ALAMR;
  const double VINF = covel.VINF;

  // 1. Start of the set.
  WFREQ.fill(0.0);
  ctrfun.ILNCTR.fill(0);
  lintot.NLNSET = 0;
  lintot.IRELOD = 0;
  IREADP = (ISETNO <= 1 || MODRUN == 1 || MODRUN == -1) ? 0 : 1;
  IPRSET = 0;
  if (ISETNO <= 1) APREV = 0;
  limpar.FRBEG = C_NM / limpar.ALAM0;
  double FRM = limpar.FRBEG;
  int IJ = J0;
  FREQ(J0) = limpar.FRBEG;
  double SPACE = grid_step(limpar.ALAM0);
  if (!(SPACE > 0)) stop_run(" iniset: the grid step SPACE must be positive, not " + std::to_string(SB));
  double SPAC = 0, CUTOFF = 0, DISTAN = 0, DISTA0 = 0, ALAMCU = 0;
  int ISTR = 0;
  int IMOD1L = 0;       // 1 once the final extension of MODRUN = 1 has been laid
  int IL0 = 0;          // the candidate line
  double lam_cand = 0;  // wavelength of the last candidate grid point
  bool have_cand = false;

  const auto full = [&] { return IJ > NFREQS; };

  // 3. The points of a section: NFRP steps of W0 nm from the last point placed.
  const auto section = [&](double nu0, double ext, long NFRP, double W0, bool extension) {
    double lam = lambda_of(FREQ(IJ));
    for (long k = 1; k <= NFRP; ++k) {
      lam += W0;
      const double nu = C_NM / lam;
      lam_cand = lam;
      have_cand = true;
      // Beyond the red wings of all earlier lines and before the blue wing of this one.
      if (MODRUN < 1 && NFRP != 2 && nu < limpar.FRWPRV && nu > nu0 + ext + SPAC) continue;
      ++IJ;
      if (full()) {
        FRMAX = FREQ(NFREQS);
        limpar.ALSTOP = lambda_of(FRMAX);
        basnum.NFREQ = NFREQS;
        return (MODRUN == 2 || extension) ? Section::EndScan : Section::Next;
      }
      FREQ(IJ) = nu;
      const double dw = 0.5 * (FREQ(IJ - 1) - FREQ(IJ));
      WFREQ(IJ) += dw;
      WFREQ(IJ - 1) += dw;
      if (MODRUN == 1 && lam > ALAMCU) {
        basnum.NFREQ = std::min(IJ, NFREQS);
        lblank.ISETLM = IL0 < lintot.NLNTOT ? ISETNO + 1 : ISETNO;
        return Section::Closed;
      }
    }
    if (extension) return Section::Extended;
    ctrfun.ILNCTR(IJ) = IL0;
    DISTA0 = DISTAN;
    return Section::Next;
  };
  // 2.8: a section from the last section end FRM to the line centre NU0.
  const auto lay_to = [&](double nu0, double ext, bool extension) {
    const double dl = lambda_of(nu0) - lambda_of(FRM);
    const long NFRP = std::max(static_cast<long>(std::min(dl / SPACE, 1.0e9)) + 1, 2L);
    const double W0 = dl / static_cast<double>(NFRP);
    FRM = nu0;
    return section(nu0, ext, NFRP, W0, extension);
  };

  bool closed = false;
  if (MODRUN == 2) {
    // Continuum grid: NFREQS - 2 points equidistant in wavelength from ALAM0.
    section(0.0, 0.0, NFREQS + 1L, SPACE, false);
  } else {
    if (!wind) {
      CUTOFF = CB;
      DISTAN = double(0.15f) * blapar.DOPSTD * 1e7 / limpar.ALAM0;
      SPAC = SPACE * double(3e16f) / (limpar.ALAM0 * limpar.ALAM0);
      DISTA0 = double(0.14f) * SPAC;
    }
    limpar.FRWING = limpar.FRBEG;
    int il = (MODRUN == -1 && ISETNO > 1) ? ILLAST : 0;  // last line taken in sequence

    // 2. Line scan.
    for (;;) {
      IL0 = next_candidate(IREADP, IPRSET, il, lintot.SETLIP, NLNPRV, limpar.FRBEG,
                           [](int l) { return lintot.LINFRQ(l); });
      if (IL0 > lintot.NLNTOT) break;
      limpar.FRWPRV = limpar.FRWING;
      const double nu0 = lintot.LINFRQ(IL0);
      const double lam0 = lambda_of(nu0);
      const double E = lintot.LINEXT(IL0);

      if (wind) {
        SPACE = grid_step(lam0);
        CUTOFF = ALAMR > 0 ? lam0 * CB / ALAMR : CB;
        DISTAN = double(0.15f) * blapar.DOPSTD * 1e7 / lam0;
        SPAC = basicm.IRTOPT % 10 > 0 ? SPACE * double(3e16f) / (lam0 * lam0) : SPACE;
        DISTA0 = double(0.14f) * SPAC;
      }
      // MODRUN = 1 skips an empty stretch before the first line.
      if (MODRUN == 1 && IJ == J0 && ISTR != 1 && lam0 >= limpar.ALAM0 + 2 * CUTOFF) {
        limpar.ALAM0 = lam0 - CUTOFF + double(1e-4f);
        limpar.FRBEG = FRM = FREQ(J0) = C_NM / limpar.ALAM0;
        IJ = J0;
      }
      if (lam0 < limpar.ALAM0 - CUTOFF) continue;
      if (full() && lam0 > limpar.ALSTOP + CUTOFF) break;

      ISTR = 0;
      if (MODRUN > 0) {
        ISTR = 1;
      } else {
        limpar.FRWING = std::min(limpar.FRWPRV, nu0 - E - SPAC);
        const double FRMIV = wind ? limpar.FRBEG * (1 + VINF / double(2.997925e10f)) : limpar.FRBEG;
        if (nu0 - FRMIV > SPAC + E && lam0 < limpar.ALAM0) continue;
        ISTR = 1;
        const double FRMAV = wind ? FRMAX * (1 - VINF / double(2.997925e10f)) : FRMAX;
        if (full() && FRMAV - nu0 > SPAC + E) continue;
      }

      ++lintot.NLNSET;
      if (lintot.NLNSET > MSETL) quit(" too many lines in a set");
      lintot.SETLIN.ensure(lintot.NLNSET);
      lintot.SETLIN(lintot.NLNSET) = IL0;
      ALAMCU = lam0 + CUTOFF;

      if (full() || nu0 > limpar.FRBEG) continue;
      if (std::abs(FRM - nu0) < DISTA0 && MODRUN != 1) continue;
      if (lay_to(nu0, E, false) == Section::Closed) {
        closed = true;
        break;
      }
    }
  }

  // 4. End of the scan and the set-loop limit.
  if (!closed) {
    for (;;) {
      lblank.ISETLM = ISETNO + 1;
      if (full()) {
        basnum.NFREQ = NFREQS;
        break;
      }
      basnum.NFREQ = IJ;
      // MODRUN = 1, once: extend the grid towards the final wavelength, when
      // that lies beyond the last section end.
      if (MODRUN != 1 || IMOD1L != 0) break;
      IMOD1L = 1;
      const double nu0 = 0.99999999 * limpar.FRFIN;
      if (nu0 >= FRM) break;
      if (lay_to(nu0, 0.0, true) == Section::Closed) {
        closed = true;
        break;
      }
    }
  }
  int IJMAX = basnum.NFREQ;
  if (FREQ(IJMAX) <= limpar.FRFIN) lblank.ISETLM = ISETNO;
  // A grid that neither filled nor reached the end of the range has run out
  // of lines: the set is the last of the pass and ends on its last point.
  if (!full() && FREQ(IJMAX) > limpar.FRFIN) {
    lblank.ISETLM = ISETNO;
    limpar.ALSTOP = lambda_of(FREQ(IJMAX));
  }
  if (nxtini.ALEND > 0 && ISETNO > 1 && FREQ(IJMAX) >= double(0.999999f) * C_NM / nxtini.ALEND) {
    lblank.ISETLM = ISETNO;
  }
  if (molflg.IFMOL > 0 && moltot.NMLIST > 0) {
    const double lam_last = have_cand ? lam_cand : limpar.ALAM0;
    for (int l = 1; l <= moltot.NMLIST; ++l) {
      if (mlinre.ALASTM(l) > 0 && lam_last >= mlinre.ALASTM(l)) {
        lblank.ISETLM = ISETNO;
        lintot.IRELOD = 1;
      }
    }
  }

  // 5. Set edges and the final wavelength.
  const auto edge_weights = [&] { WFREQ(1) = WFREQ(2) = 0.5 * (FREQ(1) - FREQ(2)); };
  if (!wind) {
    FREQ(1) = FREQ(3);
    FREQ(2) = FREQ(IJMAX);
    edge_weights();
  }
  const int iend = wind ? IJMAX : 2;
  if (FREQ(iend) < limpar.FRFIN) {
    // The last grid point at or above FRFIN, among the points as laid.
    int last = J0;
    while (last + 1 <= IJMAX && FREQ(last + 1) >= limpar.FRFIN) ++last;
    FREQ(iend) = limpar.FRFIN;
    if (!wind) edge_weights();
    IJMAX = last;
    const int n = IJMAX + 1;
    basnum.NFREQ = n;
    FREQ(n) = limpar.FRFIN;
    WFREQ(n) = 0.5 * (FREQ(n - 1) - FREQ(n));
    // The point before the end is interior unless it is the first grid point.
    WFREQ(n - 1) = (n - 1 > J0 ? 0.5 * (FREQ(n - 2) - FREQ(n - 1)) : 0.0) + WFREQ(n);
  }
  const int NFREQ = basnum.NFREQ;

  // 6. Derived arrays; the identification-only mode needs the line sample alone.
  if (MODRUN != -1) {
    if (!wind) {
      // Coinciding edges (a set of one grid point) take everything from edge 1.
      const double width = FREQ(2) - FREQ(1);
      for (int ij = 1; ij <= NFREQ; ++ij) {
        freqsy.WLAM(ij) = CLIGHT_ANG / FREQ(ij);
        freqsy.CIW1(ij) = width != 0 ? (FREQ(ij) - FREQ(1)) / width : 0.0;
        freqsy.CIW2(ij) = width != 0 ? (FREQ(2) - FREQ(ij)) / width : 1.0;
      }
    } else {
      const int NFREQC = basnum.NFREQC;
      for (int ij = 1; ij <= NFREQ; ++ij) {
        freqsy.WLAM(ij) = CLIGHT_ANG / FREQ(ij);
        freqsy.FREQSV(ij) = FREQ(ij);
        freqsy.WLAMSV(ij) = freqsy.WLAM(ij);
        int k = 1;
        while (k <= NFREQC - 1 && freqsy.WLAMC(k) < freqsy.WLAM(ij)) ++k;
        const int kc = std::max(k - 1, 1);
        freqsy.IJCI(ij) = kc;
        freqsy.CIW1(ij) = (FREQ(ij) - freqsy.FREQC(kc + 1)) / (freqsy.FREQC(kc) - freqsy.FREQC(kc + 1));
      }
      basnum.NFRSAV = NFREQ;
    }
    const double span = FREQ(1) - FREQ(wind ? NFREQ : 2);
    linctr.FRCON = span != 0 ? (NFREQ - J0) / span : 0.0;
    linctr.IJCNTR.ensure(lintot.NLNSET);
    for (int il = 1; il <= lintot.NLNSET; ++il) {
      const double nu0 = lintot.LINFRQ(lintot.SETLIN(il));
      int ij = centre_estimate(FREQ(1), nu0, linctr.FRCON);
      if (J0 < ij && ij < NFREQ) ij = refine_centre(ij, nu0, J0, NFREQ);
      linctr.IJCNTR(il) = ij;
    }
  }

  // 7. Wind mode: hydrogen and He II lines at every point.
  if (wind) {
    for (int ij = 1; ij <= NFREQ; ++ij) {
      hylsew(ij);
      he2sew(ij);
    }
  }

  // 8. Line bookkeeping.
  linprf.NSETSP = 0;
  for (int il = 1; il <= lintot.NLNSET; ++il) {
    const int code = linprf.LINSPC(lintot.SETLIN(il));
    if (code <= 5) continue;
    if (linprf.NSETSP >= MSETSP) {
      stop_run(" iniset: more than MSETSP = " + std::to_string(MSETSP) +
               " He II lines with tabulated profiles in a set");
    }
    ++linprf.NSETSP;
    linprf.SETSPC(linprf.NSETSP) = code;
  }
  lintot.SETLIP.ensure(lintot.NLNSET);
  std::copy_n(lintot.SETLIN.data(), lintot.NLNSET, lintot.SETLIP.data());
  NLNPRV = lintot.NLNSET;
  ILLAST = lintot.NLNSET > 0 ? lintot.SETLIN(lintot.NLNSET) : 0;

  // 9. The extra photoionisation tables on the new grid.
  readph();

  // 10. The next set.
  if (limpar.ALAM0 <= APREV + double(1e-3f)) lblank.ISETLM = ISETNO;
  APREV = limpar.ALAM0;
  limpar.ALAM0 = limpar.ALSTOP;
  nxtini.ALEND = lambda_of(FREQ(NFREQ));
}

}  // namespace korvane
