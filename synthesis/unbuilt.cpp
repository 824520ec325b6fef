// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build".
#include "common/stop.hpp"
#include "synthesis/records.hpp"
#include "synthesis/set_driver.hpp"
#include "synthesis/transfer.hpp"
#include "synthesis/wind_geometry.hpp"

namespace korvane {

void resolw() { not_available("resolw"); }
void velset() { not_available("velset"); }
void radtem() { not_available("radtem"); }
void setray() { not_available("setray"); }
void wgtjh1() { not_available("wgtjh1"); }

}  // namespace korvane
