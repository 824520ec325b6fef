// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build".
#include "common/stop.hpp"
#include "profiles/lyman_alpha.hpp"

namespace korvane {

double feautr(double, int) { not_available("feautr"); }

}  // namespace korvane
