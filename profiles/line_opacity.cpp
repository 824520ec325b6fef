// Opacity and emission of the atomic lines of the current set at one depth:
// LTE lines, tabulated non-LTE lines and lines between explicit levels, each
// with its window cut against a reference opacity; on the set grid of the
// plane-parallel mode and on the wind grid.
#include "profiles/line_opacity.hpp"

#include <algorithm>
#include <cmath>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "linelist/damping.hpp"
#include "linelist/nlte_lines.hpp"
#include "linelist/records.hpp"
#include "profiles/helium_tables.hpp"
#include "profiles/voigt.hpp"
#include "synthesis/records.hpp"
#include "synthesis/set_grid.hpp"

namespace korvane {

namespace {

// Absorption of the non-LTE lines, kept apart so that the LTE emission is
// formed from the LTE absorption alone.
constinit Array1<double, MFRQ> ABLINN;

// Line-centre opacity per unit profile AB0 and source function SL0 of a
// non-LTE line IL (INNLT > 0 tabulated, < 0 between explicit levels).
void nonlte_centre(int IL, int INNLT, int Z, int ION, int ID, double TEM1, double DOP1, double& AB0,
                   double& SL0) {
  if (INNLT > 0) {
    AB0 = linnlt.NLTOPA(INNLT, ID);
    SL0 = linnlt.NLTSRC(INNLT, ID);
    return;
  }
  const int LLO = lintot.LINLLO(IL);
  const int LUP = lintot.LINLUP(IL);
  const double PI =
      LLO > 0 ? modelp.LEVPOP(LLO, ID) / levpar.G(LLO) : lte_level_population(Z, ION, ID, lintot.LINELO(IL));
  double PJ, COR = 1;
  if (LUP > 0) {
    PJ = modelp.LEVPOP(LUP, ID) / levpar.G(LUP);
    // The list's level separation instead of the model atom's. With the
    // lower level not explicit there is no model-atom energy to correct:
    // COR stays 1.
    if (LLO > 0) {
      COR = std::exp(TEM1 * ((levpar.ENION(LUP) - levpar.ENION(LLO)) / 1.38054e-16 +
                             double(lintot.LINEUP(IL)) - double(lintot.LINELO(IL))));
    }
  } else {
    PJ = lte_level_population(Z, ION, ID, lintot.LINEUP(IL));
  }
  double X = PJ > 0 ? COR * PI / PJ : 1;
  if (X == 1) X = std::exp(double(4.79928e-11f) * lintot.LINFRQ(IL) * TEM1);
  SL0 = lintot.LINBNU(IL) / (X - 1);
  AB0 = PI > 0 ? DOP1 * (1 - 1 / X) * PI * std::exp(double(lintot.LINGFL(IL))) : 0;
}

// Half-width of a line's window in grid points: 3.17 Doppler widths, or out
// to where its Lorentz wing falls to the reference opacity AVAB; infinite
// without a reference opacity, so that the line covers the whole set.
double window_points(double AGAM, double AB0, double AVAB, double DOP1, double FRCON) {
  if (!(AVAB > 0)) return HUGE_VAL;
  return window_half_width(AGAM, AB0, AVAB, DOP1, FRCON);
}

// Adds a line of centre opacity AB0 with the profile PRF(ij) at IJ1..IJ2:
// an LTE line into ABLIN, any other into ABLINN with its emission SL0 in
// EMLIN when EMIT.
template <class Profile>
inline void add_line(int IJ1, int IJ2, double AB0, double SL0, bool lte, bool emit, Profile PRF,
                     Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN) {
  if (lte) {
    for (int ij = IJ1; ij <= IJ2; ++ij) ABLIN(ij) += AB0 * PRF(ij);
  } else if (emit) {
    for (int ij = IJ1; ij <= IJ2; ++ij) {
      const double ABL = AB0 * PRF(ij);
      ABLINN(ij) += ABL;
      EMLIN(ij) += SL0 * ABL;
    }
  } else {
    for (int ij = IJ1; ij <= IJ2; ++ij) ABLINN(ij) += AB0 * PRF(ij);
  }
}

// Profile of a line: Voigt with damping AGAM and inverse Doppler width DOP1
// about FR0, or (LPR false) the tabulated profile of He I line code ISP.
struct Shape {
  bool LPR;
  int ISP;
  double AGAM, DOP1, FR0;
};

// Spreads a line over the set: a Voigt line over its window IJ1..IJ2, a He I
// line with a tabulated profile over every point from IJHE on (its window
// only decides whether it is taken).
inline void spread_line(int ID, const Shape& L, int IJ1, int IJ2, int IJHE, double AB0, double SL0, bool lte,
                        bool emit, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN) {
  const auto& FREQ = freqsy.FREQ;
  if (L.LPR && voigt_small_damping(L.AGAM)) {
    // The regime of the Voigt function is the line's: decided once.
    const double AGAM = L.AGAM, DOP1 = L.DOP1, FR0 = L.FR0;
    const auto voigt = [&](int ij) { return voigtk_table(AGAM, DOP1 * std::abs(FREQ(ij) - FR0)); };
    add_line(IJ1, IJ2, AB0, SL0, lte, emit, voigt, ABLIN, EMLIN);
  } else if (L.LPR) {
    const auto voigt = [&](int ij) { return voigtk(L.AGAM, L.DOP1 * std::abs(FREQ(ij) - L.FR0)); };
    add_line(IJ1, IJ2, AB0, SL0, lte, emit, voigt, ABLIN, EMLIN);
  } else {
    const auto he1 = [&](int ij) { return phe1(ID, FREQ(ij), L.ISP - 1); };
    add_line(IJHE, basnum.NFREQ, AB0, SL0, lte, emit, he1, ABLIN, EMLIN);
  }
}

// The He II lines of the set with tabulated profiles, each added by phe2.
void add_he2_lines(int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN) {
  for (int is = 1; is <= linprf.NSETSP; ++is) {
    const int code = linprf.SETSPC(is);
    if (code >= 6 && code <= 24) phe2(code, ID, ABLIN, EMLIN);
  }
}

}  // namespace

void linop(int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN, double AVAB) {
  const int NFREQ = basnum.NFREQ;
  for (int ij = 1; ij <= NFREQ; ++ij) ABLIN(ij) = EMLIN(ij) = ABLINN(ij) = 0;
  if (lintot.NLNSET == 0) return;
  const double TEM1 = 1 / modelp.TEMP(ID);
  const double FRCON = linctr.FRCON;

  for (int i = 1; i <= lintot.NLNSET; ++i) {
    const int IL = lintot.SETLIN(i);
    const int INNLT = lintot.LINNLC(IL);
    const int Z = lintot.LINION(IL) / 100;
    const int ION = lintot.LINION(IL) % 100;
    const int ISP = linprf.LINSPC(IL);
    if (ISP > 5) continue;  // He II line with a tabulated profile: added below
    const bool LPR = ISP < 2;
    double AGAM = 0;
    profil(IL, Z, ID, AGAM);
    const double DOP1 = prfqua.DOPINV(Z, ID);
    const double FR0 = lintot.LINFRQ(IL);

    // Line-centre opacity per unit profile and source function.
    double AB0 = 0, SL0 = 0;
    if (INNLT == 0) {
      AB0 = lindep.STIMS(ID) * modelp.POPNU(ID, ION, Z) *
            std::exp(double(lintot.LINGFL(IL)) - double(lintot.LINELO(IL)) * TEM1) * DOP1;
    } else {
      nonlte_centre(IL, INNLT, Z, ION, ID, TEM1, DOP1, AB0, SL0);
    }
    if (lasers.LASOFF && AB0 <= 0) continue;

    // In floating point, so that a window of any width reaches no integer overflow.
    const double XIJEXT = window_points(AGAM, AB0, AVAB, DOP1, FRCON);
    const double ijc = linctr.IJCNTR(i);
    const int IJ1 = static_cast<int>(std::clamp(ijc - XIJEXT, 3.0, double(NFREQ)));
    const int IJ2 = static_cast<int>(std::clamp(ijc + XIJEXT, -1.0, double(NFREQ)));
    if (IJ1 >= NFREQ || IJ2 <= 2) continue;

    spread_line(ID, {LPR, ISP, AGAM, DOP1, FR0}, IJ1, IJ2, 3, AB0, SL0, INNLT == 0, true, ABLIN, EMLIN);
  }

  // LTE lines emit with the Planck function at the set's reference frequency.
  const double PLANKS = lindep.PLANKS(ID);
  for (int ij = 3; ij <= NFREQ; ++ij) {
    EMLIN(ij) += PLANKS * ABLIN(ij);
    ABLIN(ij) += ABLINN(ij);
  }
  add_he2_lines(ID, ABLIN, EMLIN);
}

void linopw(int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN) {
  const int NFREQ = basnum.NFREQ;
  for (int ij = 1; ij <= NFREQ; ++ij) ABLIN(ij) = EMLIN(ij) = ABLINN(ij) = 0;
  if (lintot.NLNSET == 0) return;
  const double TEM1 = 1 / modelp.TEMP(ID);
  const double HKT = 4.79928144e-11 * TEM1;
  const int NFX = extmod.NFX;
  const auto& FREQ = freqsy.FREQ;
  // The wind grid has no separate edge points.
  linctr.FRCON = (NFX - 1) / (FREQ(1) - FREQ(NFX));
  const double FRCON = linctr.FRCON;
  const bool reject = linrej.ILNREJ(ID) > 0;
  const bool emit = linrej.IEMREJ(ID) <= 0;
  const bool trad = velaux.ITRAD > 0;

  for (int i = 1; i <= lintot.NLNSET; ++i) {
    const int IL = lintot.SETLIN(i);
    const int INNLT = lintot.LINNLC(IL);
    // Depths beyond the velocity limit drop the LTE lines, and the non-LTE
    // lines too when NLTOFF is set.
    if (reject && (INNLT == 0 || velaux.NLTOFF != 0)) continue;
    const double FR0 = lintot.LINFRQ(IL);
    // The nearest wind-grid point, found at the first depth and kept for the others.
    if (ID == 1) {
      int IJC = centre_estimate(FREQ(1), FR0, FRCON);
      if (1 < IJC && IJC < NFX) IJC = refine_centre(IJC, FR0, 1, NFX);
      linctr.IJCNTR(i) = IJC;
    }
    const int Z = lintot.LINION(IL) / 100;
    const int ION = lintot.LINION(IL) % 100;
    const int ISP = linprf.LINSPC(IL);
    if (ISP > 5) continue;  // He II line with a tabulated profile: added below
    const bool LPR = ISP < 2;
    double AGAM = 0;
    profil(IL, Z, ID, AGAM);
    // DOPINV is c over the Doppler velocity here.
    const double DOP1 = prfqua.DOPINV(Z, ID) / FR0;

    // Line-centre opacity per unit profile, with stimulated emission at the
    // line's own frequency; with radiation temperatures the lower level of an
    // LTE line follows the temperature of its slot, and the line emits with
    // the local Planck function like a non-LTE line. The two forms take
    // their factors in different orders, which their roundings keep.
    double AB0 = 0, SL0 = 0;
    const bool lte = INNLT == 0 && !trad;
    if (INNLT == 0) {
      const double E = std::exp(-FR0 * HKT);
      const double POPNU = modelp.POPNU(ID, ION, Z);
      const double GFL = lintot.LINGFL(IL);
      const double ELO = lintot.LINELO(IL);
      if (trad) {
        const double TRL = opavel.TRADIA(ipotls.LINPOT(IL), ID);
        AB0 = (1 - E) * POPNU * std::exp(GFL - ELO / TRL) * DOP1;
        const double F15 = 1e-15 * FR0;
        SL0 = 0.014743 * (F15 * F15 * F15) * E / (1 - E);
      } else {
        AB0 = POPNU * std::exp(GFL - ELO * TEM1) * DOP1 * (1 - E);
      }
    } else {
      nonlte_centre(IL, INNLT, Z, ION, ID, TEM1, DOP1, AB0, SL0);
    }
    if (lasers.LASOFF && AB0 <= 0) continue;

    // Window against the continuum at the line's own continuum point; its
    // half-width is truncated to whole points in floating point, so that
    // without a continuum (an infinite width) it covers the whole set.
    const double IJEXT = std::floor(std::min(
        window_points(AGAM, AB0, blapar.OPRMIN * modelp.ABSCON(lintot.LINCON(IL), ID), DOP1, FRCON), 1e9));
    const double ijc = linctr.IJCNTR(i);
    const int IJ1 = static_cast<int>(std::max(ijc - IJEXT, 1.0));
    const int IJ2 = static_cast<int>(std::min(ijc + IJEXT, double(NFREQ)));
    if (IJ1 >= NFREQ || IJ2 <= 2) continue;

    spread_line(ID, {LPR, ISP, AGAM, DOP1, FR0}, IJ1, IJ2, 1, AB0, SL0, lte, emit, ABLIN, EMLIN);
  }

  // LTE lines emit with the local Planck function at each frequency. Beyond
  // the velocity limit the rejection flags alone decide what is left: the
  // lines they keep absorb as everywhere, and the LTE emission is dropped
  // with the rest where the emission is rejected.
  for (int ij = 1; ij <= NFREQ; ++ij) {
    if (emit) EMLIN(ij) += ABLIN(ij) * freqsy.BNUFAC(ij) / (std::exp(FREQ(ij) * HKT) - 1);
    ABLIN(ij) += ABLINN(ij);
  }
  add_he2_lines(ID, ABLIN, EMLIN);
}

}  // namespace korvane
