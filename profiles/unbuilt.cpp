// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build". The line-opacity
// routines first clear their outputs, as the built ones do, and return
// those zeros where nothing can contribute: there they need no line data.
#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "linelist/records.hpp"
#include "profiles/line_opacity.hpp"
#include "profiles/lyman_alpha.hpp"
#include "profiles/molecular_opacity.hpp"
#include "synthesis/records.hpp"

namespace korvane {

namespace {

void clear(Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN, int IJ0, int IJ1) {
  for (int ij = IJ0; ij <= IJ1; ++ij) ABLIN(ij) = EMLIN(ij) = 0;
}

}  // namespace

double feautr(double, int) { not_available("feautr"); }

void molop(int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN, double, int ILIST) {
  clear(ABLIN, EMLIN, 1, basnum.NFREQ);
  if (modelp.TEMP(ID) > molflg.TMOLIM || moltot.NMLSET(ILIST) == 0 || moltot.MLDONE(ILIST) != 0) return;
  not_available("molop");
}

}  // namespace korvane
