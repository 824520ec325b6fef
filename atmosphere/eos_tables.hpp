// Equation-of-state tables.
#pragma once

namespace korvane {

// Prints the equation-of-state tables.
void eospri();

}  // namespace korvane
