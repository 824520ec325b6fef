// Start of a run: the first records of the control file, the run mode and
// the main input.
#pragma once

namespace korvane {

// Reads records 1 to 3 of the control file "fort.55", decodes the run mode,
// reads the main input (initia) and the satellite tables (getlal), sets the
// single-point depth count and, on request, reads a depth scale (record 4).
void start();

}  // namespace korvane
