// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build".
#include "common/stop.hpp"
#include "synthesis/molecular_set.hpp"
#include "synthesis/records.hpp"
#include "synthesis/transfer.hpp"

namespace korvane {

void molset(int) { not_available("molset"); }

}  // namespace korvane
