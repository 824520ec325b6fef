// Molecular equilibrium.
#pragma once

namespace korvane {

// Molecular equilibrium at every depth.
void molini();

}  // namespace korvane
