// Opacity Project photoionisation fits of the levels of kind 9.
#pragma once

#include "common/farray.hpp"

namespace korvane {

// Cross-section (cm^2) at frequency FR of the level labelled LABEL, whose
// edge frequency is FR0.
double topbas(double FR, double FR0, const FixedString<10>& LABEL);

}  // namespace korvane
