// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build".
#include "common/stop.hpp"
#include "continuum/averaged_levels.hpp"
#include "continuum/dissolved_levels.hpp"
#include "continuum/helium_photo.hpp"
#include "continuum/op_cross_sections.hpp"
#include "continuum/opacity.hpp"
#include "continuum/special_fits.hpp"

namespace korvane {

void spsigk(int, int, double, double&) { not_available("spsigk"); }
double topbas(double, double, const FixedString<10>&) { not_available("topbas"); }
double sbfhe1(int, int, double) { not_available("sbfhe1"); }
void sigavs() { not_available("sigavs"); }
void dwnfr0(int) { not_available("dwnfr0"); }
void croset(CrossSections&) { not_available("croset"); }
void opac(int, const CrossSections&, Array1<double, MFRQ>&, Array1<double, MFRQ>&, Array1<double, MFRQ>&) {
  not_available("opac");
}
void crosew(CrossSections&) { not_available("crosew"); }
void opacon(int, const CrossSections&, Array1<double, MFRQ>&, Array1<double, MFRQ>&, Array1<double, MFRQ>&) {
  not_available("opacon");
}
void opacw(int, const CrossSections&, Array1<double, MFRQ>&, Array1<double, MFRQ>&, Array1<double, MFRQ>&,
           Array1<double, MFRQ>&, Array1<double, MFRQ>&, int) {
  not_available("opacw");
}

}  // namespace korvane
