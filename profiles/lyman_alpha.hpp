// Lyman-alpha profile factor of the far-wing continuum.
#pragma once

namespace korvane {

// Profile factor of Lyman alpha at frequency FR (Hz) and depth ID, from a
// table in wavelength offset and temperature.
double feautr(double FR, int ID);

}  // namespace korvane
