// Photoionisation cross-sections of the special (negative) kind codes.
#pragma once

namespace korvane {

// Special formula IB for level II at frequency FR; SIG receives the
// cross-section (cm^2).
void spsigk(int II, int IB, double FR, double& SIG);

}  // namespace korvane
