// Recording double of the atomic line opacity for the contribution-function
// tests: each call logs its depth and reference opacity, and returns one
// Gaussian line centred on a chosen grid point.
#pragma once

#include <string>
#include <vector>

namespace korvane::rte_double {

// The line the double returns: at set point ij and depth id the opacity is
// STRENGTH DENS(id) exp(-((ij - CENTRE)/WIDTH)^2) and the emission that
// opacity times SOURCE (the line source function).
struct Line {
  int CENTRE = 3;
  double WIDTH = 1;
  double STRENGTH = 0;
  double SOURCE = 0;
};

struct Log {
  std::vector<std::string> calls;  // "linop(id)" per call
  std::vector<double> avab;        // the reference opacity of each call
  Line line;
};
inline Log log;

// The opacity and emission of the double's line at set point ij, depth id.
double line_opacity(int ij, int id);
double line_emission(int ij, int id);

}  // namespace korvane::rte_double
