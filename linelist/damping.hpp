// Damping parameters of the lines.
#pragma once

namespace korvane {

// Temperature-interpolation index and weights per depth (ITLAG, TLAG0..2 of
// modelp) for the line-broadening routines.
void tint();

}  // namespace korvane
