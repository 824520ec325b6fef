// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build".
#include "common/stop.hpp"
#include "profiles/stark.hpp"

namespace korvane {

void stark0(int, int, int, double&, double&, double&, double&) { not_available("stark0"); }
void divstr(double&, double&) { not_available("divstr"); }
double starka(double, double, double, double) { not_available("starka"); }

}  // namespace korvane
