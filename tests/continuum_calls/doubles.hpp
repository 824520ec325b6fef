// The log of the recording doubles and the opacities they give, each a
// distinct power of ten so that a total shows which of them it holds.
#pragma once

#include <string>
#include <vector>

namespace korvane::calls {

inline std::vector<std::string> log;

// The log as one text, calls separated by blanks.
std::string joined();

inline constexpr double kAtomic = 1;      // linop, every point
inline constexpr double kMolecular = 10;  // molop, times the list number, every point
inline constexpr double kHydrogen = 1e3;  // hydlin, over the points it is asked for
inline constexpr double kHe2 = 1e4;       // he2lin, over the points it is asked for
inline constexpr double kLyman = 1e5;     // lymlin, at each point evaluated exactly

}  // namespace korvane::calls
