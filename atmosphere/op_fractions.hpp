// Opacity Project ionisation fractions.
#pragma once

namespace korvane {

// Replaces POPNU of the elements with Opacity Project data at every depth.
void frac1();

}  // namespace korvane
