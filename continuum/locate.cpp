// Bisection search in a monotonic table.
#include "continuum/locate.hpp"

#include <cstddef>
#include <string>

#include "common/stop.hpp"

namespace korvane {

void locate(std::span<const double> XX, int N, double X, int& J, int /*NDIM*/) {
  if (N < 1 || static_cast<std::size_t>(N) > XX.size()) {
    stop_run("locate: table of " + std::to_string(N) + " points does not fit its array");
  }
  const auto xx = [&](int i) { return XX[static_cast<std::size_t>(i - 1)]; };
  const bool ascending = xx(N) >= xx(1);
  int JL = 0;
  int JU = N + 1;
  while (JU - JL > 1) {
    const int JM = (JU + JL) / 2;
    if (ascending == (X >= xx(JM))) {
      JL = JM;
    } else {
      JU = JM;
    }
  }
  // The end points belong to the first and the last interval.
  if (X == xx(1)) {
    J = 1;
  } else if (X == xx(N)) {
    J = N - 1;
  } else {
    J = JL;
  }
}

}  // namespace korvane
