// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build".
#include "atmosphere/eos_tables.hpp"
#include "atmosphere/ionisation.hpp"
#include "atmosphere/model_input.hpp"
#include "atmosphere/molecules.hpp"
#include "atmosphere/occupation.hpp"
#include "common/stop.hpp"

namespace korvane {

void inpmod() { not_available("inpmod"); }
void inkur() { not_available("inkur"); }
void change() { not_available("change"); }
void inpbf() { not_available("inpbf"); }
void inimod() { not_available("inimod"); }
void molini() { not_available("molini"); }
void eospri() { not_available("eospri"); }
void wnstor(int) { not_available("wnstor"); }
double wn(double, double, int, double) { not_available("wn"); }

}  // namespace korvane
