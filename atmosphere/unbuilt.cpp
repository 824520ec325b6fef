// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build".
#include "atmosphere/molecules.hpp"
#include "common/stop.hpp"

namespace korvane {

void molini() { not_available("molini"); }
void moleq(int, double, double, double, double&, int) { not_available("moleq"); }

}  // namespace korvane
