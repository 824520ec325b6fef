// Voigt function.
#pragma once

namespace korvane {

// Builds the Voigt-function tables used by the line profiles.
void pretab();

}  // namespace korvane
