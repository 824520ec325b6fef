// Line identification tables of a set.
#pragma once

namespace korvane {

// Atomic line identification table of the current set, on unit 12.
void idtab();

// Molecular line identification table of the current set, on unit 15.
void idmtab();

}  // namespace korvane
