// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build".
#include "atmosphere/eos_tables.hpp"
#include "atmosphere/model_input.hpp"
#include "atmosphere/op_fractions.hpp"
#include "common/stop.hpp"

namespace korvane {

void change() { not_available("change"); }
void inpbf() { not_available("inpbf"); }
void eospri() { not_available("eospri"); }
void frac1() { not_available("frac1"); }

}  // namespace korvane
