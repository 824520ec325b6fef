// The depths of the hydrogen-line benchmarks: an LTE model from 5000 to
// 20000 K with electron densities from 1e10 to 1e16 cm^-3, hydrogen
// explicit with levels 1..NLEV (N1H = NLEV) and its protons after them.
#pragma once

#include <cmath>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "control/records.hpp"

namespace korvane::bench {

inline void hydrogen_model(int depths, int nlev) {
  auxind.IATH = 1;
  auxind.N0H = 1;
  auxind.N1H = nlev;
  auxind.NKH = nlev + 1;
  modelp.POPNU(1, 1, 1) = 1.0;
  inppar.AIRLIM = 2000;
  inppar.LOGG = 4.0;
  basnum.ND = depths;
  for (int id = 1; id <= depths; ++id) {
    const double x = (id - 1.0) / (depths - 1.0);
    const double t = 5000.0 * std::pow(4.0, x);
    const double ne = std::pow(10.0, 10.0 + 6.0 * x);
    modelp.TEMP(id) = t;
    modelp.ELEC(id) = ne;
    modelp.VTURB2(id) = 4e10;
    modelp.LEVPOP(auxind.NKH, id) = ne;
    for (int n = 1; n <= MQNUM; ++n) modelp.OCCHYD(n, id) = 1.0 / (1.0 + std::pow(n / 25.0, 8));
    const double saha = 4.1412e-16 * ne * ne / std::pow(t, 1.5);
    for (int n = 1; n <= nlev; ++n) {
      modelp.LEVPOP(n, id) = modelp.OCCHYD(n, id) * saha * n * n * std::exp(157803.0 / (n * n * t));
    }
  }
}

}  // namespace korvane::bench
