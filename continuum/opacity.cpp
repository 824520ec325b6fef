// Continuum opacity of one depth in the standard mode, with the line
// opacities of the set added.
#include "continuum/opacity.hpp"

#include "common/records.hpp"
#include "continuum/continuum_point.hpp"
#include "continuum/extra_cross_sections.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"
#include "profiles/he2_lines.hpp"
#include "profiles/hydrogen_lines.hpp"
#include "profiles/line_opacity.hpp"
#include "profiles/molecular_opacity.hpp"
#include "synthesis/records.hpp"

namespace korvane {

namespace {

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

void croset(CrossArray& CROSS) { fill_cross_sections(CROSS, freqsy.FREQ, exact_points()); }

void opac(int ID, const CrossArray& CROSS, FreqArray& ABSO, FreqArray& EMIS, FreqArray& SCAT) {
  // Single-depth mode: only the standard depth is evaluated.
  if (basicm.MODRUN == -1 && ID != basicm.IDSTD) return;

  static FreqArray ABLIN, EMLIN;
  const int NFREQ = basnum.NFREQ;
  const DepthConstants C = depth_constants(ID);
  const int M = intkey.IHLCON == 1 ? 1 : 3;  // first point that takes hydrogen and He II lines
  const int IJ0 = exact_points();
  const bool lyman = opcpar.IOPHLI != 0;
  double ABLY[2] = {0, 0}, EMLY[2] = {0, 0}, SCLY[2] = {0, 0};

  for (int ij = 1; ij <= IJ0; ++ij) {
    const PointSums s = continuum_point(ID, C, freqsy.FREQ(ij), CROSS, ij, {false, true});
    if (lyman && ij <= 2) {
      ABLY[ij - 1] = s.ABLY;
      EMLY[ij - 1] = s.EMLY;
      SCLY[ij - 1] = s.SCLY;
    }
    const double ANE = C.ANE;
    ABSO(ij) = s.ABAD + (s.AFF * s.X1 - (s.EBF * s.X + s.EBFX)) * ANE + s.ABF;
    EMIS(ij) = ((s.EBF + s.AFF) * ANE * s.B * s.X + s.EBFX * ANE * s.B) + s.EMAD;
    SCAT(ij) = C.SCE + s.SCAD;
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
