// Routines of this subsystem that this build does not contain yet: each
// stops the run with "<name>: not available in this build".
#include "common/stop.hpp"
#include "linelist/atomic_lines.hpp"
#include "linelist/molecular_lines.hpp"
#include "linelist/nlte_lines.hpp"

namespace korvane {

void inilin_grid() { not_available("inilin_grid"); }
void inmoli(int) { not_available("inmoli"); }
void nltset(int, int, int, int, double, double, double, double, double, int, int, int, int, int, int, int&,
            int&, int&) {
  not_available("nltset");
}
void nlte(int, int, int, double, double) { not_available("nlte"); }

}  // namespace korvane
