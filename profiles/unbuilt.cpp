// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build".
#include "common/stop.hpp"
#include "profiles/hydrogen_tables.hpp"
#include "profiles/lyman_hhe.hpp"
#include "profiles/pseudo_continuum.hpp"
#include "profiles/satellites.hpp"
#include "profiles/xenomorph.hpp"

namespace korvane {

void getlal() { not_available("getlal"); }
void allard(double, double, double, double&, int, int) { not_available("allard"); }
void lyahhe(double, double, double&) { not_available("lyahhe"); }
void ghydop(int, int, int, std::span<const double>, Array1<double, MFRQ>&, Array1<double, MFRQ>&) {
  not_available("ghydop");
}
void hydini() { not_available("hydini"); }
void hydtab(int, int, int) { not_available("hydtab"); }
void xenini() { not_available("xenini"); }

}  // namespace korvane
