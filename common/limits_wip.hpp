// Temporary copy of the system-wide limits, used by the records of the
// synthesis, line-list, profile and opacity-table subsystems until
// common/limits.hpp is in place.
#pragma once

namespace korvane {

inline constexpr int MDEP = 100;        // depth points
inline constexpr int MLEV = 1650;       // explicit levels
inline constexpr int MIONS = 90;        // explicit ions
inline constexpr int MATOM = 30;        // explicit atoms
inline constexpr int MELEM = 99;        // chemical elements
inline constexpr int MFRQ = 2000;       // frequency points per set, and continuum points
inline constexpr int MLIN0 = 1200000;   // atomic lines per loaded portion
inline constexpr int MLINM0 = 9000000;  // lines per molecular list portion
inline constexpr int MLIST = 3;         // molecular line lists
inline constexpr int MMOL = 500;        // molecules

}  // namespace korvane
