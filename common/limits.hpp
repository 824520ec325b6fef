// Array limits of the program: they size every shared record. A limit is
// tested only where the routine that fills an array says so.
#pragma once

namespace korvane {

inline constexpr int MDEP = 100;        // depth points of the model atmosphere
inline constexpr int MLEV = 1650;       // explicit levels (all ions together)
inline constexpr int MIONS = 90;        // explicit ions
inline constexpr int MATOM = 30;        // explicit atoms
inline constexpr int MELEM = 99;        // chemical elements (atomic numbers 1 to 99)
inline constexpr int MSTAGE = 90;       // ionisation stages per element in the per-stage arrays
inline constexpr int MFRQ = 2000;       // frequency points of one set, and continuum points
inline constexpr int MQNUM = 80;        // principal quantum numbers of the H and He II occupation tables
inline constexpr int MMOL = 500;        // molecules of the molecular record
inline constexpr int MMOLEQ = 600;      // molecules of the equation-of-state store and the equilibrium
inline constexpr int MMERG = 2;         // merged levels in the whole model
inline constexpr int MAVPT = 1200;      // tabulated points of an averaged-level cross-section
inline constexpr int MLIN0 = 1200000;   // atomic lines of one loaded portion
inline constexpr int MLINM0 = 9000000;  // lines of one loaded portion of one molecular list
inline constexpr int MLIST = 3;         // molecular line lists
inline constexpr int MSETL = 400000;    // atomic lines of one set
inline constexpr int MLINM = 2000000;   // lines of one molecular list in one set
inline constexpr int MNLT = 2000;       // lines with tabulated non-LTE opacity and source function
inline constexpr int MGRIEM = 10;       // lines with special He I profiles
inline constexpr int MMU = 20;          // output angles for specific intensities
inline constexpr int MRAY = 120;        // rays of the spherical wind geometry
inline constexpr int MPRAY = 500;       // fine-grid points on one ray hemisphere
inline constexpr int MDENS = 500;       // radial points of the wind opacity table

}  // namespace korvane
