// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build".
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "continuum/averaged_levels.hpp"
#include "continuum/helium_photo.hpp"
#include "continuum/op_cross_sections.hpp"
#include "continuum/opacity.hpp"
#include "continuum/records.hpp"
#include "continuum/special_fits.hpp"

namespace korvane {

void spsigk(int, int, double, double&) { not_available("spsigk"); }
double topbas(double, double, const FixedString<10>&) { not_available("topbas"); }
double sbfhe1(int, int, double) { not_available("sbfhe1"); }
void sigavs() { not_available("sigavs"); }
void croset(Array2<double, MLEV, MFRQ>&) { not_available("croset"); }
void opac(int, const Array2<double, MLEV, MFRQ>&, Array1<double, MFRQ>&, Array1<double, MFRQ>&,
          Array1<double, MFRQ>&) {
  not_available("opac");
}

// Without a photoionisation control file "fort.57", or with no case in it,
// there are no extra cross-sections and nothing to do; cases to interpolate
// need the tables, which this build cannot read yet.
void readph() {
  if (lblank.ISETNO > 1) {
    if (photcs.NPHT <= 0) return;
    not_available("readph");
  }
  photcs.NPHT = 0;
  photcs.CSPH.fill(0.0);
  if (!io::is_connected(57) && !io::file_exists("fort.57")) return;
  int npht = 0;
  if (io::read_list_stat(57, npht) != 0 || npht <= 0) return;
  not_available("readph");
}

}  // namespace korvane
