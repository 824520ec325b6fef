// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build".
#include "common/stop.hpp"
#include "control/setup.hpp"

namespace korvane {

void inibl0() { not_available("inibl0"); }

}  // namespace korvane
