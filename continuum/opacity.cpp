// Continuum opacity of one depth in the standard mode, with the line
// opacities of the set added.
#include "continuum/opacity.hpp"

#include <algorithm>
#include <cmath>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "continuum/additional_sources.hpp"
#include "continuum/cross_sections.hpp"
#include "continuum/dissolved_levels.hpp"
#include "continuum/extra_cross_sections.hpp"
#include "continuum/lyman_wings.hpp"
#include "continuum/negative_hydrogen.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"
#include "profiles/he2_lines.hpp"
#include "profiles/hydrogen_lines.hpp"
#include "profiles/line_opacity.hpp"
#include "profiles/molecular_opacity.hpp"
#include "synthesis/records.hpp"

namespace korvane {

namespace {

constexpr double kPlanckF = double(6.6256e-27f);  // h of the edge frequencies

// Last point evaluated exactly: the two set edges, point 1 alone in a
// one-point set, every point in run mode 2.
int exact_points() {
  if (basicm.MODRUN == 2) return basnum.NFREQ;
  if (basnum.NFREQ == 1) return 1;
  return 2;
}

// Adds line arrays to the totals at points IJ1..IJ2.
void add_lines(FreqArray& ABSO, FreqArray& EMIS, const FreqArray& ABLIN, const FreqArray& EMLIN, int IJ1,
               int IJ2) {
  for (int ij = IJ1; ij <= IJ2; ++ij) {
    ABSO(ij) += ABLIN(ij);
    EMIS(ij) += EMLIN(ij);
  }
}

}  // namespace

void croset(CrossArray& CROSS) {
  const int IJ0 = exact_points();
  for (int ij = 1; ij <= IJ0; ++ij) {
    for (int i = 1; i <= MLEV; ++i) CROSS(i, ij) = 0;
  }
  for (int IT = 1; IT <= basnum.NLEVEL; ++IT) {
    for (int ij = 1; ij <= IJ0; ++ij) {
      const double FR = freqsy.FREQ(ij);
      if (dissol.DISFLAG(IT) == 5) {
        // Dissolved edge: the cross-section goes on below the edge, down to the dissolution limit.
        CROSS(IT, ij) = sigk(FR, IT, 1);
        if (dissol.DISFRQ(IT) > FR) CROSS(IT, ij) = 0;
      } else {
        CROSS(IT, ij) = sigk(FR, IT, 0);
      }
    }
  }
}

void opac(int ID, const CrossArray& CROSS, FreqArray& ABSO, FreqArray& EMIS, FreqArray& SCAT) {
  // Single-depth mode: only the standard depth is evaluated.
  if (basicm.MODRUN == -1 && ID != basicm.IDSTD) return;

  static FreqArray ABLIN, EMLIN;
  const int NFREQ = basnum.NFREQ;
  const double T = modelp.TEMP(ID);
  const double ANE = modelp.ELEC(ID);
  const double HKT = 4.79928144e-11 / T;
  const double TK = HKT / 6.6256e-27;
  const double SGFF = 3.694e8 / std::sqrt(T);
  // LTE population of a level = CON x ne x n+ x (g / g+) x exp(E / kT).
  const double CON = double(2.0706e-16f) / T / std::sqrt(T);
  const double CONTS = double(1e-36f) / CON;
  const double SCE = 6.6516e-25 * ANE;
  const int M = intkey.IHLCON == 1 ? 1 : 3;  // first point that takes hydrogen and He II lines
  const int IJ0 = exact_points();
  const bool lyman = opcpar.IOPHLI != 0;
  double ABLY[2] = {0, 0}, EMLY[2] = {0, 0}, SCLY[2] = {0, 0};

  for (int ij = 1; ij <= IJ0; ++ij) {
    const double FR = freqsy.FREQ(ij);
    const double HKTFR = HKT * FR;
    double ABF = 0;   // bound-free absorption
    double EBF = 0;   // LTE stimulated emission, per electron
    double EBFX = 0;  // the same for overflowing exponents, exp(-h nu / kT) included
    double AFF = 0;   // free-free absorption, per electron
    for (int IL = 1; IL <= basnum.NION; ++IL) {
      const int NNX = ionpar.NNEXT(IL);
      const double ANP = modelp.LEVPOP(NNX, ID);  // population of the ion's continuum level
      for (int i = ionpar.NFIRST(IL); i <= ionpar.NLAST(IL); ++i) {
        double SG = 0;
        if (levpar.IFWOP(i) < 0) {
          SG = sgmerg(i, ID, FR);
        } else {
          SG = CROSS(i, ij);
          if (dissol.DISFLAG(i) == 5) {
            double DW = 1;
            dwnfr1(FR, levpar.ENION(i) / kPlanckF, ID, ionpar.IZ(levpar.IEL(i)), DW);
            SG *= DW;
          }
        }
        if (SG <= 0) continue;
        ABF += modelp.LEVPOP(i, ID) * SG;
        // The term is kept from CONTS on. Guard: where exp(E / kT) alone
        // would overflow (large ionisation energies at low temperature) it
        // is combined with exp(-h nu / kT) in one exponent and kept in EBFX,
        // which carries that factor already.
        const double EX = levpar.ENION(i) * TK;
        const double BASE = modelp.OCCPRB(i, ID) * SG * ANP;
        if (EX < 700) {
          const double XX = BASE * std::exp(EX);
          if (XX >= CONTS) EBF += levpar.G(i) * XX * CON / levpar.G(NNX);
        } else if (BASE > 0) {
          const double ARG = EX - HKTFR;
          const double XX = ARG < 700 ? BASE * std::exp(ARG) : std::exp(std::log(BASE) + ARG);
          EBFX += levpar.G(i) * XX * CON / levpar.G(NNX);
        }
      }
      if (ionpar.MODEFF(IL) != 0 && ANP > 0) {
        if (IL == auxind.IELHM) {
          AFF += sffhmi(ANP, FR, T);
        } else {
          const int IZ = ionpar.IZ(IL);
          const int CH = IZ * IZ;
          const double SF1 = SGFF * CH * ANP / (FR * FR * FR);
          // exp(h nu_nff / kT) - 1 stands for the bound-free of the levels above the explicit ones.
          const double ARG = HKT * std::min(ionpar.FRNFF(IL), FR);
          if (ARG < 700) {
            double SF2 = std::exp(ARG);
            if (ionpar.MODEFF(IL) == 2) SF2 = gfree(T, FR / CH) + SF2 - 1;
            AFF += SF1 * SF2;
          } else {
            AFF += std::exp(std::log(SF1) + ARG);  // the Gaunt-factor correction is negligible here
          }
        }
      }
    }
    double ABAD = 0, EMAD = 0, SCAD = 0;
    opadd(0, ID, FR, ABAD, EMAD, SCAD);
    if (lyman) {
      double AB = 0, EM = 0, SC = 0;
      lymlin(ID, FR, AB, EM, SC);
      ABAD += AB;
      EMAD += EM;
      SCAD += SC;
      if (ij <= 2) {
        ABLY[ij - 1] = AB;
        EMLY[ij - 1] = EM;
        SCLY[ij - 1] = SC;
      }
    }
    const double X = std::exp(-HKTFR);
    const double X1 = 1 - X;
    const double F15 = double(1e-15f) * FR;
    const double B = 0.014743 * (F15 * F15 * F15);
    ABSO(ij) = ABAD + (AFF * X1 - (EBF * X + EBFX)) * ANE + ABF;
    EMIS(ij) = ((EBF + AFF) * ANE * B * X + EBFX * ANE * B) + EMAD;
    SCAT(ij) = SCE + SCAD;
  }

  // Pure continuum of the points evaluated.
  if (NFREQ <= 2 || basicm.MODRUN == -1) return;

  const double AVAB = blapar.OPRMIN * 0.5 * (ABSO(1) + ABSO(2) + SCAT(1) + SCAT(2));
  if (basicm.MODRUN != 2) {
    for (int ij = 3; ij <= NFREQ; ++ij) {
      const double W1 = freqsy.CIW1(ij), W2 = freqsy.CIW2(ij);
      ABSO(ij) = ABSO(2) * W1 + ABSO(1) * W2;
      EMIS(ij) = EMIS(2) * W1 + EMIS(1) * W2;
      SCAT(ij) = SCAT(2) * W1 + SCAT(1) * W2;
    }
    if (hylpar.IHYL == 0) {
      // No hydrogen line near: its opacity at the edges, spread like the continuum.
      hydlin(ID, 1, 2, ABLIN, EMLIN);
      for (int ij = M; ij <= NFREQ; ++ij) {
        const double W1 = freqsy.CIW1(ij), W2 = freqsy.CIW2(ij);
        ABSO(ij) += ABLIN(2) * W1 + ABLIN(1) * W2;
        EMIS(ij) += EMLIN(2) * W1 + EMLIN(1) * W2;
      }
    }
    linop(ID, ABLIN, EMLIN, AVAB);
    add_lines(ABSO, EMIS, ABLIN, EMLIN, 3, NFREQ);
    if (molflg.IFMOL > 0) {
      for (int ILIST = 1; ILIST <= moltot.NMLIST; ++ILIST) {
        molop(ID, ABLIN, EMLIN, AVAB, ILIST);
        add_lines(ABSO, EMIS, ABLIN, EMLIN, 3, NFREQ);
      }
    }
  }
  if (basicm.MODRUN == 2 || hylpar.IHYL > 0) {
    hydlin(ID, M, NFREQ, ABLIN, EMLIN);
    add_lines(ABSO, EMIS, ABLIN, EMLIN, M, NFREQ);
  }
  if (he2par.IHE2L > 0) {
    he2lin(ID, M, NFREQ, ABLIN, EMLIN);
    add_lines(ABSO, EMIS, ABLIN, EMLIN, M, NFREQ);
  }
  phtion(ID, ABSO, EMIS, freqsy.FREQ, NFREQ);
  phtx(ID, ABSO, EMIS, freqsy.FREQ, 0);

  // The Lyman far wings served the interpolation; the edge points keep
  // them only when they carry line opacity.
  if (lyman && intkey.IHLCON != 1) {
    for (int ij = 1; ij <= 2; ++ij) {
      ABSO(ij) -= ABLY[ij - 1];
      EMIS(ij) -= EMLY[ij - 1];
      SCAT(ij) -= SCLY[ij - 1];
    }
  }

  // Synthesis with transfer: ABSO becomes the total extinction.
  if (basicm.MODRUN >= 0 && basicm.MODINI >= 0) {
    for (int ij = 1; ij <= NFREQ; ++ij) ABSO(ij) += SCAT(ij);
  }
}

}  // namespace korvane
