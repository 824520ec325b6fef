// Molecular line lists: reading and selecting one portion of a list.
#pragma once

#include "common/limits.hpp"

namespace korvane {

// Loads the first portion of molecular list ILIST (1..NMLIST), or the next
// one when NXTMOL(ILIST) = 1; sets NXTMOL(ILIST).
void inmoli(int ilist);

// Lines per loaded portion of one list: MLINM0; tests lower it to make
// portions small.
inline int mlinm0_portion = MLINM0;

}  // namespace korvane
