// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build".
#include "common/stop.hpp"
#include "profiles/satellites.hpp"

namespace korvane {

void getlal() { not_available("getlal"); }

}  // namespace korvane
