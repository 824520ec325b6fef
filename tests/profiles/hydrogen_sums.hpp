// What the tests of the hydrogen-line sums of both modes share: LTE depths,
// the sums before stimulated emission taken back from the results, and the
// levels whose populations the sums use.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "atmosphere/records.hpp"
#include "common/farray.hpp"
#include "common/limits.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "profiles/records.hpp"
#include "synthesis/records.hpp"

namespace korvane::testing {

// Absorption and emission returned by a hydrogen-line routine.
struct HydrogenSums {
  Array1<double, MFRQ> ab, em;
};

// Hydrogen explicit with levels 1..N1H and its protons at level NKH, log g 4,
// air wavelengths, and no satellites, H-He profile, pseudo-continuum or
// profile tables.
inline void hydrogen_atom(int n1h, int nkh) {
  auxind = Auxind{};
  auxind.IATH = 1;
  auxind.N0H = 1;
  auxind.N1H = n1h;
  auxind.NKH = nkh;
  modelp.POPNU(1, 1, 1) = 1.0;
  inppar.AIRLIM = 2000;
  inppar.LOGG = 4.0;
  quasun = Quasun{};
  hhebrd = Hhebrd{};
  gompar = Gompar{};
  gomopa.NGOM = 0;
  hydprf.ILHYD.fill(0);
  hydprf.IHYTAB = 0;
  xenprf.ILXEN.fill(0);
  xenprf.XNEMIN = 0;
}

// Planck function with CODATA constants.
inline double planck(double nu, double t) {
  const double h = 6.62607015e-27, k = 1.380649e-16, c = 2.99792458e10;
  return 2 * h * nu * nu * nu / (c * c) / std::expm1(h * nu / (k * t));
}

// Occupation probabilities that fall off towards high levels.
inline double occupation(int n) { return 1.0 / (1.0 + std::pow(n / 25.0, 8)); }

// A depth in LTE: hydrogen levels 1..NLEV from the Saha-Boltzmann formula
// with the occupation probabilities, protons (level PROTON) as many as electrons.
inline void lte_hydrogen_depth(int id, double t, double ne, double vturb, int nlev, int proton) {
  modelp.TEMP(id) = t;
  modelp.ELEC(id) = ne;
  modelp.VTURB2(id) = vturb * vturb;
  modelp.LEVPOP(proton, id) = ne;
  for (int n = 1; n <= MQNUM; ++n) modelp.OCCHYD(n, id) = occupation(n);
  const double saha = 4.1412e-16 * ne * ne / std::pow(t, 1.5);
  for (int n = 1; n <= nlev; ++n)
    modelp.LEVPOP(n, id) = occupation(n) * saha * n * n * std::exp(157803.0 / (n * n * t));
}

// The absorbing and emitting sums before stimulated emission at point IJ.
inline double abso(const HydrogenSums& r, int ij) {
  const double f15 = 1e-15 * freqsy.FREQ(ij);
  return r.ab(ij) + r.em(ij) / (double(0.014743f) * f15 * f15 * f15);
}
inline double emis(const HydrogenSums& r, int ij, int id = 1) {
  const double fr = freqsy.FREQ(ij);
  const double f15 = 1e-15 * fr;
  return r.em(ij) /
         (double(0.014743f) * f15 * f15 * f15 * std::exp(-double(4.79928e-11f) * fr / modelp.TEMP(id)));
}

// Levels n = 1..NLEV whose population at depth 1 changes the absorbing (or,
// with EMITTING, the emitting) sums at points IJ0..NFREQ of RUN(): the lower
// (upper) levels of the lines taken.
template <class Run>
std::set<int> levels_in_use(Run run, int nlev, int ij0, bool emitting) {
  const HydrogenSums base = run();
  std::set<int> used;
  for (int n = 1; n <= nlev; ++n) {
    const double keep = modelp.LEVPOP(n, 1);
    modelp.LEVPOP(n, 1) = 2.0 * keep;
    const HydrogenSums r = run();
    modelp.LEVPOP(n, 1) = keep;
    double change = 0.0;
    for (int ij = ij0; ij <= basnum.NFREQ; ++ij) {
      const double b = emitting ? emis(base, ij) : abso(base, ij);
      const double p = emitting ? emis(r, ij) : abso(r, ij);
      change = std::max(change, std::fabs(p - b) / b);
    }
    EXPECT_TRUE(change < 1e-12 || change > 1e-6) << "level " << n << " changes the sums by " << change;
    if (change > 1e-6) used.insert(n);
  }
  return used;
}

}  // namespace korvane::testing
