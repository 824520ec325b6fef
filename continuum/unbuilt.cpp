// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build". The readers and
// adders of the extra tabulated cross-sections return where there is nothing
// to read or add (no control file, no cases, no tables), which needs none of
// their data.
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "continuum/averaged_levels.hpp"
#include "continuum/lyman_wings.hpp"
#include "continuum/photodissociation.hpp"
#include "continuum/records.hpp"
#include "continuum/wind_opacity.hpp"

namespace korvane {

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
double sbfoh(double, double) { not_available("sbfoh"); }
double sbfch(double, double) { not_available("sbfch"); }
void lymlin(int, double, double&, double&, double&) { not_available("lymlin"); }

void crosew(CrossArray&) { not_available("crosew"); }
void opacon(int, const CrossArray&, FreqArray&, FreqArray&, FreqArray&) { not_available("opacon"); }
void opacw(int, const CrossArray&, FreqArray&, FreqArray&, FreqArray&, FreqArray&, FreqArray&, int) {
  not_available("opacw");
}

}  // namespace korvane
