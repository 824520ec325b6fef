// A spherical wind laid out by hand for the geometry and transfer tests:
// radii from the stellar radius out to R1, a velocity law, densities from
// mass conservation, and the rays and weights that setray and wgtjh1 build
// on it.
#pragma once

#include <cmath>
#include <functional>
#include <numbers>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "synthesis/records.hpp"
#include "synthesis/wind_geometry.hpp"

namespace korvane::windtest {

struct Shell {
  int nd = 30;          // radial points
  int ncore = 5;        // core rays
  int nrfine = 0;       // rays 2..nrfine get fine grids
  int nrdens = 0;       // radial points of the opacity table (0: the model's)
  double rstar = 1e12;  // cm
  double rout = 10;     // outer radius in stellar radii
  double temp = 40000;  // K at every point
  double amdot = 1e20;  // g/s
  // Radius / R* of the point at t, from 0 at the star to 1 at the outer
  // boundary; empty: equidistant in 1/r.
  std::function<double(double)> radius;
  // Density (g/cm^3) at radius r / R* of a static shell; empty: 1e-12 (1 + i).
  std::function<double(double)> dens;
  // Radial velocity (cm/s) at radius r / R*.
  std::function<double(double)> vel = [](double x) { return 5e7 * (1 - 0.99 / x); };
};

// Fills the records of the wind model and runs setray and wgtjh1 on it.
inline void build(const Shell& s) {
  covel = Covel{};
  coradi = Coradi{};
  extmod.DENSX.fill(0);
  basnum.ND = s.nd;
  coradi.RSTAR = s.rstar;
  coradi.NCORE = s.ncore;
  coradi.NRFINE = s.nrfine;
  coradi.NRDENS = s.nrdens;
  covel.AMDOT = s.amdot;
  for (int i = 1; i <= s.nd; ++i) {
    const double t = double(s.nd - i) / (s.nd - 1);  // 0 at the star, 1 outside
    const double x = s.radius ? s.radius(t) : 1 / (1 - t * (1 - 1 / s.rout));
    coradi.R(i) = s.rstar * x;
    covel.VEL(i) = s.vel(x);
    const double r = coradi.R(i);
    if (covel.VEL(i) > 0) {
      modelp.DENS(i) = s.amdot / (4 * std::numbers::pi * r * r * covel.VEL(i));
    } else {
      modelp.DENS(i) = s.dens ? s.dens(x) : 1e-12 * (1 + i);
    }
    modelp.TEMP(i) = s.temp;
    modelp.VTURB2(i) = 0;
    modelp.ELEC(i) = modelp.DENS(i) / 1.2e-24;
  }
  coradi.R(s.nd) = s.rstar;
  setray();
  wgtjh1();
}

}  // namespace korvane::windtest
