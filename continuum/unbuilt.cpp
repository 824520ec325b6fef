// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build".
#include "common/stop.hpp"
#include "continuum/averaged_levels.hpp"
#include "continuum/dissolved_levels.hpp"
#include "continuum/helium_photo.hpp"
#include "continuum/op_cross_sections.hpp"
#include "continuum/opacity.hpp"
#include "continuum/special_fits.hpp"
#include "continuum/wind_opacity.hpp"

namespace korvane {

void spsigk(int, int, double, double&) { not_available("spsigk"); }
double topbas(double, double, const FixedString<10>&) { not_available("topbas"); }
double sbfhe1(int, int, double) { not_available("sbfhe1"); }
void sigavs() { not_available("sigavs"); }
void dwnfr0(int) { not_available("dwnfr0"); }
void dwnfr1(double, double, int, int, double&) { not_available("dwnfr1"); }
double sgmerg(int, int, double) { not_available("sgmerg"); }
void croset(CrossArray&) { not_available("croset"); }
void opac(int, const CrossArray&, FreqArray&, FreqArray&, FreqArray&) { not_available("opac"); }
void crosew(CrossArray&) { not_available("crosew"); }
void opacon(int, const CrossArray&, FreqArray&, FreqArray&, FreqArray&) { not_available("opacon"); }
void opacw(int, const CrossArray&, FreqArray&, FreqArray&, FreqArray&, FreqArray&, FreqArray&, int) {
  not_available("opacw");
}

}  // namespace korvane
