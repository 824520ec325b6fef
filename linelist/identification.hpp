// Line identification tables of a set.
#pragma once

#include <string_view>

namespace korvane {

// Atomic line identification table of the current set, on unit 12.
void idtab();

// Molecular line identification table of the current set, on unit 15.
void idmtab();

// Four-character mark of an equivalent width W (mA) by its decade, as the
// identification tables and the hydrogen line table print it.
std::string_view strength_mark(double w);

}  // namespace korvane
