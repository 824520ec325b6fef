// He I photoionisation of the levels of kinds 10 to 13.
#pragma once

namespace korvane {

// Cross-section (cm^2) of He I level II of kind IB at frequency FR.
double sbfhe1(int II, int IB, double FR);

}  // namespace korvane
