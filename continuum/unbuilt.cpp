// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build". The readers and
// adders of the extra tabulated cross-sections return where there is nothing
// to read or add (no control file, no cases, no tables), which needs none of
// their data.
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "continuum/averaged_levels.hpp"
#include "continuum/extra_cross_sections.hpp"
#include "continuum/helium_photo.hpp"
#include "continuum/op_cross_sections.hpp"
#include "continuum/records.hpp"
#include "continuum/special_fits.hpp"

namespace korvane {

void spsigk(int, int, double, double&) { not_available("spsigk"); }
double topbas(double, double, const FixedString<10>&) { not_available("topbas"); }
double sbfhe1(int, int, double) { not_available("sbfhe1"); }
// Without averaged levels among the explicit ones and without entries in the
// averaged-level list "fort.50" there are no tables to load.
void sigavs() {
  crsavq.NQSET = 0;
  if (crsavg.AVFLAG != 0) not_available("sigavs");
  if (!io::is_connected(50) && !io::file_exists("fort.50")) return;
  int nunit = 0;
  if (io::read_list_stat(50, nunit) != 0 || nunit < 1) return;
  not_available("sigavs");
}

// Without a photoionisation control file "fort.57", or with no case in it,
// there are no extra cross-sections; cases to interpolate need the tables.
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

void phtion(int, Array1<double, MFRQ>&, Array1<double, MFRQ>&, const Array1<double, MFRQ>&, int) {
  if (photcs.NPHT <= 0) return;
  not_available("phtion");
}

void phtx(int, Array1<double, MFRQ>&, Array1<double, MFRQ>&, const Array1<double, MFRQ>&, int) {
  if (crsavg.AVFLAG == 0 && crsavq.NQSET == 0) return;
  not_available("phtx");
}

}  // namespace korvane
