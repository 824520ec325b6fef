// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build".
#include "common/stop.hpp"
#include "linelist/atomic_lines.hpp"
#include "linelist/identification.hpp"
#include "linelist/molecular_lines.hpp"

namespace korvane {

void inilin() { not_available("inilin"); }
void inmoli(int) { not_available("inmoli"); }
void idtab() { not_available("idtab"); }
void idmtab() { not_available("idmtab"); }

}  // namespace korvane
