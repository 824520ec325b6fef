// Spherical wind geometry, built once by the set-up in wind mode.
#pragma once

namespace korvane {

// Reads the wind-model record and extends the model outward with a beta-law
// velocity field.
void velset();

// Dilution factors and radiation temperatures of every depth.
void radtem();

// Impact-parameter rays, their projected velocities and fine grids.
void setray();

// Angle-integration weights of the mean intensity and the flux along the rays.
void wgtjh1();

}  // namespace korvane
