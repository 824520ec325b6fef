// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build".
#include "common/stop.hpp"
#include "profiles/lyman_hhe.hpp"
#include "profiles/pseudo_continuum.hpp"

namespace korvane {

void lyahhe(double, double, double&) { not_available("lyahhe"); }
void ghydop(int, int, int, std::span<const double>, Array1<double, MFRQ>&, Array1<double, MFRQ>&) {
  not_available("ghydop");
}

}  // namespace korvane
