// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build".
#include "common/stop.hpp"
#include "linelist/atomic_lines.hpp"

namespace korvane {

void inilin_grid() { not_available("inilin_grid"); }

}  // namespace korvane
