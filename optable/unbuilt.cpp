// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build".
#include "common/stop.hpp"
#include "optable/grid.hpp"

namespace korvane {

void ingrid(int, int&, int) { not_available("ingrid"); }
void inibl1(int) { not_available("inibl1"); }
void abnchn(int) { not_available("abnchn"); }
void ougrid(const Array1<double, MFRQ>&) { not_available("ougrid"); }
void fingrd() { not_available("fingrd"); }

}  // namespace korvane
