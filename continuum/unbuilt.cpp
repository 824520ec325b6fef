// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build".
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "continuum/lyman_wings.hpp"
#include "continuum/photodissociation.hpp"
#include "continuum/records.hpp"
#include "continuum/wind_opacity.hpp"

namespace korvane {

double sbfoh(double, double) { not_available("sbfoh"); }
double sbfch(double, double) { not_available("sbfch"); }
void lymlin(int, double, double&, double&, double&) { not_available("lymlin"); }

void crosew(CrossArray&) { not_available("crosew"); }
void opacon(int, const CrossArray&, FreqArray&, FreqArray&, FreqArray&) { not_available("opacon"); }
void opacw(int, const CrossArray&, FreqArray&, FreqArray&, FreqArray&, FreqArray&, FreqArray&, int) {
  not_available("opacw");
}

}  // namespace korvane
