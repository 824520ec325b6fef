/*
 * Serves rte a synthetic line: linop logs its arguments, then fills both arrays from the
 * parameters a test stored beforehand in the same log.
 */
#include "linop_double.hpp"

#include <cmath>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "profiles/line_opacity.hpp"

namespace korvane {

namespace rte_double {

double line_opacity(int ij, int id) {
  // The set's two continuum points stay line-free, however wide the Gaussian.
  if (ij <= 2) return 0;
  const Line& l = log.line;
  const double x = (ij - l.CENTRE) / l.WIDTH;
  return l.STRENGTH * modelp.DENS(id) * std::exp(-x * x);
}

double line_emission(int ij, int id) { return line_opacity(ij, id) * log.line.SOURCE; }

}  // namespace rte_double

void linop(int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN, double AVAB) {
  rte_double::log.calls.push_back("linop(" + std::to_string(ID) + ")");
  rte_double::log.avab.push_back(AVAB);
  // AVAB is only logged, never used as a cut-off; elements past NFREQ keep their old values.
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
    ABLIN(ij) = rte_double::line_opacity(ij, ID);
    EMLIN(ij) = rte_double::line_emission(ij, ID);
  }
}

}  // namespace korvane
