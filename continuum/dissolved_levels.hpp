// Dissolved and merged levels: the per-depth constants of the dissolution
// treatment.
#pragma once

namespace korvane {

// Fills the dissolution constants of depth ID (record dwnpar) from its
// electron density and temperature.
void dwnfr0(int ID);

}  // namespace korvane
