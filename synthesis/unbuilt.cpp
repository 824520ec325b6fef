// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build".
#include "common/stop.hpp"
#include "synthesis/set_driver.hpp"
#include "synthesis/transfer.hpp"

namespace korvane {

void resolv() { not_available("resolv"); }
void resolw() { not_available("resolw"); }
void rte() { not_available("rte"); }

}  // namespace korvane
