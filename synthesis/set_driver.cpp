#include "synthesis/set_driver.hpp"

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "continuum/opacity.hpp"
#include "linelist/records.hpp"
#include "optable/grid.hpp"
#include "synthesis/depth_quantities.hpp"
#include "synthesis/hydrogen_set.hpp"
#include "synthesis/hydrogen_table.hpp"
#include "synthesis/molecular_set.hpp"
#include "synthesis/records.hpp"
#include "synthesis/set_grid.hpp"

namespace korvane {

namespace {

// Work arrays of resolv: the cross-sections of every explicit level at the
// set points (about 26 MB, of which croset touches only the columns it
// fills) and the opacities of one depth.
constinit Array2<double, MLEV, MFRQ> CROSS;
constinit Array1<double, MFRQ> ABSO;
constinit Array1<double, MFRQ> EMIS;
constinit Array1<double, MFRQ> SCAT;

// Opacities of depth ID stored for the solvers, and the mean absorption of the
// set edges as the new reference opacity of the line selection.
void store_depth(int id) {
  modelp.ABSREF(id) = 0.5 * (ABSO(1) + ABSO(2));
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
    rteopa.RTABS(ij, id) = ABSO(ij);
    rteopa.RTEMS(ij, id) = EMIS(ij);
    rteopa.RTSCA(ij, id) = SCAT(ij);
  }
}

}  // namespace

void resolv() {
  const int MODRUN = basicm.MODRUN;
  hylpar.IHYL = -1;

  // The set: grid and atomic lines, molecular lines, hydrogen and He II series.
  iniset();
  if (molflg.IFMOL > 0) {
    for (int ilist = 1; ilist <= moltot.NMLIST; ++ilist) molset(ilist);
  }
  if (MODRUN != -1) {
    hylset();
    he2set();
  }

  // Per-set depth quantities and the cross-sections.
  inibla();
  if (molflg.IFMOL > 0) iniblm();
  croset(CROSS);

  if (MODRUN >= -1) {
    // Spectrum runs; the identification-only mode needs the standard depth alone.
    for (int id = 1; id <= basnum.ND; ++id) {
      if (MODRUN == -1 && id != basicm.IDSTD) continue;
      opac(id, CROSS, ABSO, EMIS, SCAT);
      store_depth(id);
      if (basicm.MODINI == -4) ougrid(ABSO);
    }
    iniblh();
  } else if (MODRUN == -2) {
    // Opacity of one gas sample, per hydrogen atom, on "fort.27".
    if (!(hpopst.HPOPST > 0)) {
      stop_run(
          " resolv: no hydrogen at the opacity point (HPOPST = 0); the opacity per hydrogen atom is "
          "undefined");
    }
    io::write_fmt(27, "(1p3e15.4)", modelp.TEMP(1), modelp.DENS(1), modelp.ELEC(1));
    opac(1, CROSS, ABSO, EMIS, SCAT);
    for (int ij = 3; ij <= basnum.NFREQ - 1; ++ij) {
      ABSO(ij) = (ABSO(ij) + SCAT(ij)) / hpopst.HPOPST;
      io::write_fmt(27, "(f15.3,1p2e15.5)", freqsy.WLAM(ij), ABSO(ij), SCAT(ij));
    }
  } else {
    // Opacity-table modes: the set's opacities go to the table.
    opac(1, CROSS, ABSO, EMIS, SCAT);
    rteopa.RTABS(1, 1) = ABSO(1);
    rteopa.RTABS(2, 1) = ABSO(2);
    ougrid(ABSO);
  }
}

}  // namespace korvane
