// Recording doubles of what the opacity routines of the continuum grid and
// of the set grid call: the per-point continuum returns known sums of every
// depth and frequency, and each line routine logs its call and puts one
// value at one chosen point; the line routines of the set grid's standard
// mode fill every point they are asked for.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "continuum/continuum_point.hpp"

namespace korvane::wind {

struct Log {
  std::vector<std::string> calls;  // line and extra-cross-section routines, in order
  std::vector<PointRules> rules;   // of every per-point continuum call
  std::vector<double> avab;        // AVAB of each molop call
  std::string fill_grid;           // "FREQ" or "FREQC", and the point count, of the cross-section fill
  int fill_n = 0;
};
inline Log log;

// Line opacity each line routine puts at one set point (name -> point, value).
struct LinePoint {
  int ij;
  double ab;
};
inline std::map<std::string, LinePoint> line_points;

// What the standard-mode line routines put at every point they are asked
// for (hydlin, he2lin) or at every point of the set (linop).
inline constexpr double kAtomic = 1;
inline constexpr double kHydrogen = 1e3;
inline constexpr double kHe2 = 1e4;
// The Lyman-wing absorption the per-point continuum includes (0: none).
inline double lyman = 0;

// The calls as one text.
std::string calls();

// The sums the per-point continuum double returns.
double bound_free(int ID, double FR);
double emission(int ID, double FR);
double scattering(double FR);

}  // namespace korvane::wind
