// Recording doubles of the routines the per-set driver calls beyond its own
// subsystem: each appends its name (with its argument) to a log.  The
// continuum opacity doubles return known opacities of every depth and point.
#pragma once

#include <string>
#include <vector>

namespace korvane::driver {

struct Log {
  std::vector<std::string> calls;
  std::vector<double> ougrid_abso1;  // ABSO(1) as each ougrid call saw it
};
inline Log log;

// A fresh log and the records a set starts from, at zero (no molecules, no
// lines loaded, print level 0).
void reset_set_records();

// The log as one text, names separated by blanks.
std::string calls();

// What the opacity double gives at depth ID and frequency NU (Hz).
double kappa_abs(int id, double nu);
double kappa_emis(int id, double nu);
double kappa_scat(int id);

// What the wind-mode opacity double gives: power laws of the density of
// depth ID (continuum absorption, thermal emission; scattering besides the
// electrons).
double wind_abs(int id, double nu);
double wind_emis(int id, double nu);
double wind_scat(int id);

}  // namespace korvane::driver
