// Averaged-level cross-section tables (explicit levels of kinds 50 to 100
// and the non-explicit sets of "fort.50"), read once per run.
#pragma once

namespace korvane {

// Reads the tables of the run's wavelength range into crsavg and crsavq.
void sigavs();

}  // namespace korvane
