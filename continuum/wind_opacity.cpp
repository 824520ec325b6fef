// Continuum opacity on the fixed continuum grid: its cross-sections, the
// continuum alone, and the wind-mode opacity interpolated onto the set grid
// with the wind line opacities added.
#include "continuum/wind_opacity.hpp"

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

void add_lines(FreqArray& ABSO, FreqArray& EMIS, const FreqArray& ABLIN, const FreqArray& EMLIN, int N) {
  for (int ij = 1; ij <= N; ++ij) {
    ABSO(ij) += ABLIN(ij);
    EMIS(ij) += EMLIN(ij);
  }
}

}  // namespace

void crosew(CrossArray& CROSS) { fill_cross_sections(CROSS, freqsy.FREQC, basnum.NFREQC); }

void opacon(int ID, const CrossArray& CROSS, FreqArray& ABSOC, FreqArray& EMISC, FreqArray& SCATC) {
  const DepthConstants C = depth_constants(ID);
  const double ANE = C.ANE;
  for (int ij = 1; ij <= basnum.NFREQC; ++ij) {
    // Levels below 1e-20 cm^-3, or whose continuum level is, are left out;
    // every stimulated-emission term is kept, in EBFX with its factor X.
    // The hydrogenic free-free term is that of opac, exp(h nu_nff / kT) and
    // the Gaunt correction of MODEFF 2 included, so that this is the
    // continuum of the same model opac describes. The Lyman wings, when
    // selected, stay in.
    const PointSums s = continuum_point(ID, C, freqsy.FREQC(ij), CROSS, ij, {true, false});
    ABSOC(ij) = (s.AFF * s.X1 - s.EBFX) * ANE + s.ABF + s.ABAD;
    EMISC(ij) = s.AFF * ANE * s.B * s.X + s.EBFX * s.B * ANE + s.EMAD;
    SCATC(ij) = C.SCE + s.SCAD;
  }
  phtion(ID, ABSOC, EMISC, freqsy.FREQC, basnum.NFREQC);
  phtx(ID, ABSOC, EMISC, freqsy.FREQC, 1);
}

void opacw(int ID, const CrossArray& CROSS, FreqArray& ABSO, FreqArray& EMIS, FreqArray& ABSOC,
           FreqArray& EMISC, FreqArray& SCATC, int IFLIN) {
  // Single-depth mode: only the standard depth is evaluated.
  if (basicm.MODRUN == -1 && ID != basicm.IDSTD) return;

  const DepthConstants C = depth_constants(ID);
  const double ANE = C.ANE;
  const int NFREQC = basnum.NFREQC;
  const bool lyman = opcpar.IOPHLI != 0;
  static FreqArray ABLY, EMLY, SCLY;  // the Lyman-wing parts of each continuum point
  for (int ij = 1; ij <= NFREQC; ++ij) {
    // As in opac: levels whose cross-section is not positive are skipped
    // (a fit below its range would otherwise lower the absorption).
    const PointSums s = continuum_point(ID, C, freqsy.FREQC(ij), CROSS, ij, {false, true});
    // Thomson scattering is part of the absorption here.
    ABSOC(ij) = (s.AFF * s.X1 - (s.EBF * s.X + s.EBFX)) * ANE + s.ABF + C.SCE + s.ABAD;
    EMISC(ij) = ((s.EBF + s.AFF) * ANE * s.B * s.X + s.EBFX * ANE * s.B) + s.EMAD;
    SCATC(ij) = s.SCAD;
    if (lyman) {
      ABLY(ij) = s.ABLY;
      EMLY(ij) = s.EMLY;
      SCLY(ij) = s.SCLY;
    }
  }
  if (IFLIN == 0) return;
  // With the set grid the Lyman wings serve its interpolation only; the
  // continuum points are returned without them.
  const auto remove_lyman = [&] {
    if (!lyman) return;
    for (int ij = 1; ij <= NFREQC; ++ij) {
      ABSOC(ij) -= ABLY(ij);
      EMISC(ij) -= EMLY(ij);
      SCATC(ij) -= SCLY(ij);
    }
  };
  const int NFREQ = basnum.NFREQ;
  if (NFREQ <= 2 || basicm.MODRUN == -1) {
    remove_lyman();
    return;
  }

  // The set grid has no edge points: every point from its continuum interval.
  for (int ij = 1; ij <= NFREQ; ++ij) {
    const int k = freqsy.IJCI(ij);
    const double W = freqsy.CIW1(ij);
    ABSO(ij) = W * ABSOC(k) + (1 - W) * ABSOC(k + 1);
    EMIS(ij) = W * EMISC(k) + (1 - W) * EMISC(k + 1);
  }
  // Reference continuum of the molecular line windows; of the interpolated
  // scattering only its first two points enter.
  double S[2];
  for (int ij = 1; ij <= 2; ++ij) {
    const int k = freqsy.IJCI(ij);
    const double W = freqsy.CIW1(ij);
    S[ij - 1] = W * SCATC(k) + (1 - W) * SCATC(k + 1);
  }
  const double AVAB = blapar.OPRMIN * 0.5 * (ABSO(1) + ABSO(2) + S[0] + S[1]);
  remove_lyman();

  static FreqArray ABLIN, EMLIN;
  if (basicm.MODRUN != 2) {
    linopw(ID, ABLIN, EMLIN);
    add_lines(ABSO, EMIS, ABLIN, EMLIN, NFREQ);
    if (molflg.IFMOL > 0) {
      for (int ILIST = 1; ILIST <= moltot.NMLIST; ++ILIST) {
        molop(ID, ABLIN, EMLIN, AVAB, ILIST);
        add_lines(ABSO, EMIS, ABLIN, EMLIN, NFREQ);
      }
    }
  }
  hydliw(ID, ABLIN, EMLIN);
  add_lines(ABSO, EMIS, ABLIN, EMLIN, NFREQ);
  he2liw(ID, ABLIN, EMLIN);
  add_lines(ABSO, EMIS, ABLIN, EMLIN, NFREQ);
  phtion(ID, ABSO, EMIS, freqsy.FREQ, NFREQ);
  phtx(ID, ABSO, EMIS, freqsy.FREQ, 0);
  // Scattering stays out of ABSO: its continuum part holds the Thomson term.
}

}  // namespace korvane
