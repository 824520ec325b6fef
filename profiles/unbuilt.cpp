// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build".
#include "common/stop.hpp"
#include "profiles/helium_tables.hpp"
#include "profiles/hydrogen_tables.hpp"
#include "profiles/satellites.hpp"
#include "profiles/voigt.hpp"
#include "profiles/xenomorph.hpp"

namespace korvane {

void getlal() { not_available("getlal"); }
void hydini() { not_available("hydini"); }
void xenini() { not_available("xenini"); }
void he1ini() { not_available("he1ini"); }
void he2ini() { not_available("he2ini"); }
void pretab() { not_available("pretab"); }

}  // namespace korvane
