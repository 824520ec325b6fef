// Opacity and emission of the lines of one molecular list in the current
// set at one depth: LTE lines with Voigt profiles, each over the window of
// the atomic lines.
#include "profiles/molecular_opacity.hpp"

#include <cmath>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "linelist/damping.hpp"
#include "linelist/records.hpp"
#include "profiles/line_opacity.hpp"
#include "profiles/voigt.hpp"
#include "synthesis/records.hpp"

namespace korvane {

void molop(int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN, double AVAB, int ILIST) {
  const int NFREQ = basnum.NFREQ;
  for (int ij = 1; ij <= NFREQ; ++ij) ABLIN(ij) = EMLIN(ij) = 0;
  const int NMLSET = moltot.NMLSET(ILIST);
  if (modelp.TEMP(ID) > molflg.TMOLIM || NMLSET == 0 || moltot.MLDONE(ILIST) != 0) return;
  const double TEM1 = 1 / modelp.TEMP(ID);
  const double ANE = modelp.ELEC(ID);
  const double STIMS = lindep.STIMS(ID);
  const double FRCON = linctr.FRCON;
  const auto& FREQ = freqsy.FREQ;

  for (int i = 1; i <= NMLSET; ++i) {
    const int IL = moltot.MSETLN(i, ILIST);
    const int M = moltot.MLMOL(IL, ILIST);
    const double DOP1 = molpar.DOPMOL(M, ID);
    const double FR0 = moltot.MLFRQ(IL, ILIST);
    const double AGAM = DOP1 * (double(moltot.MLGRD(IL, ILIST)) + ANE * double(moltot.MLGST(IL, ILIST)) +
                                gvdw(IL, ILIST, ID));
    const double AB0 = STIMS * molpar.MOLNU(M, ID) *
                       std::exp(double(moltot.MLGFL(IL, ILIST)) - double(moltot.MLELO(IL, ILIST)) * TEM1) *
                       DOP1;
    // The window ends clamped in floating point before they become integers,
    // so that any width (infinite, or not a number, without a reference
    // opacity) reaches no integer overflow.
    const double XIJEXT = window_half_width(AGAM, AB0, AVAB, DOP1, FRCON);
    const double ijc = linctr.IJCNTM(i, ILIST);
    const int IJ1 = static_cast<int>(std::fmin(std::fmax(3.0, ijc - XIJEXT), double(NFREQ)));
    const int IJ2 = static_cast<int>(std::fmax(std::fmin(ijc + XIJEXT, double(NFREQ)), 2.0));
    if (IJ2 <= 2 || IJ1 >= NFREQ) continue;
    for (int ij = IJ1; ij <= IJ2; ++ij) ABLIN(ij) += AB0 * voigtk(AGAM, DOP1 * std::abs(FREQ(ij) - FR0));
  }

  // LTE emission with the Planck function at the set's reference frequency.
  const double PLANKS = lindep.PLANKS(ID);
  for (int ij = 3; ij <= NFREQ; ++ij) EMLIN(ij) = PLANKS * ABLIN(ij);
}

}  // namespace korvane
