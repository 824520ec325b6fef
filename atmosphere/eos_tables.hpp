// Equation-of-state tables.
#pragma once

namespace korvane {

// Prints the equation of state of every |IFEOS|-th depth (depth 1 when
// IFEOS > 0): a summary on standard output and one row in each of the
// tables "fort.51" to "fort.54", whose headers appear once per run.
void eospri();

// Forgets that the table headers were written, as at the start of a run
// (for tests, which run several in one process).
void eospri_reset();

}  // namespace korvane
