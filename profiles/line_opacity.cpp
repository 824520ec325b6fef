// Opacity and emission of the atomic lines of the current set at one depth:
// LTE lines, tabulated non-LTE lines and lines between explicit levels, each
// with its window cut against a reference opacity.
#include "profiles/line_opacity.hpp"

#include <algorithm>
#include <cmath>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "linelist/damping.hpp"
#include "linelist/records.hpp"
#include "profiles/helium_tables.hpp"
#include "profiles/voigt.hpp"
#include "synthesis/records.hpp"

namespace korvane {

namespace {

// Absorption of the non-LTE lines, kept apart so that the LTE emission is
// formed from the LTE absorption alone.
constinit Array1<double, MFRQ> ABLINN;

// Population per statistical weight of a level of line IL that is not an
// explicit level, from the LTE reference of its stage (energy over k, K). A
// stage without a tabulated ionisation potential has none: 0.
double lte_level(int Z, int ION, int ID, double energy_k, double TEM1) {
  if (ION > atobln.ENEV.size2()) return 0;
  return nltpop.NLTPOP(Z, ION, ID) * std::exp((11607.57147277065 * atobln.ENEV(Z, ION) - energy_k) * TEM1);
}

}  // namespace

void linop(int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN, double AVAB) {
  const int NFREQ = basnum.NFREQ;
  for (int ij = 1; ij <= NFREQ; ++ij) ABLIN(ij) = EMLIN(ij) = ABLINN(ij) = 0;
  if (lintot.NLNSET == 0) return;
  const double TEM1 = 1 / modelp.TEMP(ID);
  const double FRCON = linctr.FRCON;
  const auto& FREQ = freqsy.FREQ;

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
    } else if (INNLT > 0) {
      AB0 = linnlt.NLTOPA(INNLT, ID);
      SL0 = linnlt.NLTSRC(INNLT, ID);
    } else {
      const int LLO = lintot.LINLLO(IL);
      const int LUP = lintot.LINLUP(IL);
      const double PI =
          LLO > 0 ? modelp.LEVPOP(LLO, ID) / levpar.G(LLO) : lte_level(Z, ION, ID, lintot.LINELO(IL), TEM1);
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
        PJ = lte_level(Z, ION, ID, lintot.LINEUP(IL), TEM1);
      }
      double X = PJ > 0 ? COR * PI / PJ : 1;
      if (X == 1) X = std::exp(double(4.79928e-11f) * FR0 * TEM1);
      SL0 = lintot.LINBNU(IL) / (X - 1);
      AB0 = PI > 0 ? DOP1 * (1 - 1 / X) * PI * std::exp(double(lintot.LINGFL(IL))) : 0;
    }
    if (lasers.LASOFF && AB0 <= 0) continue;

    // Window: 3.17 Doppler widths, or out to where the Lorentz wing falls to
    // AVAB; without a reference opacity the whole set.
    int IJ1 = 3, IJ2 = NFREQ;
    if (AVAB > 0) {
      const double EX0 = AGAM * AB0 / AVAB;
      const double EXT = (EX0 > 10 ? std::sqrt(EX0) : double(3.17f)) / DOP1;
      const double XIJEXT = 1.5 + FRCON * EXT;
      const double ijc = linctr.IJCNTR(i);
      // In floating point, so that a window of any width reaches no integer overflow.
      IJ1 = static_cast<int>(std::clamp(ijc - XIJEXT, 3.0, double(NFREQ)));
      IJ2 = static_cast<int>(std::clamp(ijc + XIJEXT, -1.0, double(NFREQ)));
    }
    if (IJ1 >= NFREQ || IJ2 <= 2) continue;

    if (LPR) {
      if (INNLT == 0) {
        for (int ij = IJ1; ij <= IJ2; ++ij) ABLIN(ij) += AB0 * voigtk(AGAM, DOP1 * std::abs(FREQ(ij) - FR0));
      } else {
        for (int ij = IJ1; ij <= IJ2; ++ij) {
          const double ABL = AB0 * voigtk(AGAM, DOP1 * std::abs(FREQ(ij) - FR0));
          ABLINN(ij) += ABL;
          EMLIN(ij) += SL0 * ABL;
        }
      }
    } else {
      // He I line with a tabulated profile: over the whole set.
      for (int ij = 3; ij <= NFREQ; ++ij) {
        const double ABL = AB0 * phe1(ID, FREQ(ij), ISP - 1);
        if (INNLT == 0) {
          ABLIN(ij) += ABL;
        } else {
          ABLINN(ij) += ABL;
          EMLIN(ij) += SL0 * ABL;
        }
      }
    }
  }

  // LTE lines emit with the Planck function at the set's reference frequency.
  const double PLANKS = lindep.PLANKS(ID);
  for (int ij = 3; ij <= NFREQ; ++ij) {
    EMLIN(ij) += PLANKS * ABLIN(ij);
    ABLIN(ij) += ABLINN(ij);
  }

  for (int is = 1; is <= linprf.NSETSP; ++is) {
    const int code = linprf.SETSPC(is);
    if (code >= 6 && code <= 24) phe2(code, ID, ABLIN, EMLIN);
  }
}

}  // namespace korvane
