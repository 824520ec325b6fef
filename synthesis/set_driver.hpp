// Per-set drivers: build one wavelength set (frequency grid, line sample,
// depth quantities) and compute its opacities at every depth.
#pragma once

namespace korvane {

// Plane-parallel mode: one set, opacities stored for the transfer solvers;
// sets ISETLM (through iniset) for the main routine's set loop.
void resolv();

// Wind (spherical) mode: one set, including its transfer solution.
void resolw();

}  // namespace korvane
