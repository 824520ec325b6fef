// Routines of other subsystems that this build does not contain yet: each
// stops the run with "<name>: not available in this build".
#include "common/stop.hpp"

namespace korvane {

void densit(double, int) { not_available("densit"); }

}  // namespace korvane
