// Lyman-alpha profile broadened by collisions with neutral helium.
#pragma once

namespace korvane {

// Profile PROF at wavelength X (Angstrom) for the helium density AHE (cm^-3),
// from the table "fort.67" scaled from the helium density STHE.
void lyahhe(double x, double ahe, double& prof);

}  // namespace korvane
