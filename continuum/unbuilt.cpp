// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build".
#include "common/stop.hpp"
#include "continuum/averaged_levels.hpp"
#include "continuum/helium_photo.hpp"
#include "continuum/op_cross_sections.hpp"
#include "continuum/special_fits.hpp"

namespace korvane {

void spsigk(int, int, double, double&) { not_available("spsigk"); }
double topbas(double, double, const FixedString<10>&) { not_available("topbas"); }
double sbfhe1(int, int, double) { not_available("sbfhe1"); }
void sigavs() { not_available("sigavs"); }

}  // namespace korvane
