// Opacity Project photoionisation fits of the levels of kind 9, read from
// "RBF.DAT" in the working directory on first use.
#pragma once

#include "common/farray.hpp"

namespace korvane {

// Cross-section (cm^2) at frequency FR of the level labelled LABEL, whose
// edge frequency is FR0: the first level of that label in the file, 0 for a
// label it lacks; a level without fit points gives 0 and a line on "fort.61".
double topbas(double FR, double FR0, const FixedString<10>& LABEL);

// Reads "RBF.DAT" (unit 40) into topb.
void opdata();

}  // namespace korvane
