// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build". The line-opacity
// routines first clear their outputs, as the built ones do, and return
// those zeros where nothing can contribute: there they need no line data.
#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "linelist/records.hpp"
#include "profiles/he2_lines.hpp"
#include "profiles/helium_tables.hpp"
#include "profiles/line_opacity.hpp"
#include "profiles/lyman_alpha.hpp"
#include "profiles/lyman_hhe.hpp"
#include "profiles/pseudo_continuum.hpp"
#include "synthesis/records.hpp"

namespace korvane {

namespace {

void clear(Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN, int IJ0, int IJ1) {
  for (int ij = IJ0; ij <= IJ1; ++ij) ABLIN(ij) = EMLIN(ij) = 0;
}

}  // namespace

void lyahhe(double, double, double&) { not_available("lyahhe"); }
double feautr(double, int) { not_available("feautr"); }
void ghydop(int, int, int, std::span<const double>, Array1<double, MFRQ>&, Array1<double, MFRQ>&) {
  not_available("ghydop");
}

void he2lin(int, int IJ0, int IJ1, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN) {
  clear(ABLIN, EMLIN, IJ0, IJ1);
  if (he2par.IFHE2 < 1 || he2par.IHE2L <= 0) return;
  not_available("he2lin");
}

void linopw(int, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN) {
  clear(ABLIN, EMLIN, 1, basnum.NFREQ);
  if (lintot.NLNSET == 0) return;
  not_available("linopw");
}

// Zeros where no set point is flagged for hydrogen lines.
void hydliw(int, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN) {
  clear(ABLIN, EMLIN, 1, basnum.NFREQ);
  if (auxind.IATH <= 0) return;
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
    if (hylpaw.IHYLW(ij) > 0) not_available("hydliw");
  }
}

void he2liw(int, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN) {
  clear(ABLIN, EMLIN, 1, basnum.NFREQ);
  if (he2par.IFHE2 < 1) return;
  not_available("he2liw");
}

void he1ini() { not_available("he1ini"); }
void he2ini() { not_available("he2ini"); }
double phe1(int, double, int) { not_available("phe1"); }
void phe2(int, int, Array1<double, MFRQ>&, Array1<double, MFRQ>&) { not_available("phe2"); }

}  // namespace korvane
