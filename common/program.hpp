// The frame of every program's main: runs the body, ends the run through a
// Stop or normally, and turns that into the process exit status.
#pragma once

namespace korvane {

// Runs body.  A normal end flushes every unit and returns 0.  A Stop flushes
// the units, prints its message (when not empty) on standard output, or on
// standard error when the stop says so, and returns its status.  Any other
// exception prints its text on standard error and returns 1.
int run_program(void (*body)());

}  // namespace korvane
