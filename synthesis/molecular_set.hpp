// Molecular lines of a set.
#pragma once

#include "common/limits.hpp"

namespace korvane {

// Takes the lines of the loaded portion of molecular list ILIST that reach the
// current set into its set arrays of moltot, with their grid points IJCNTM.
void molset(int ilist);

// Lines of one list in one set: MLINM; tests lower it.
inline int mlinm_set = MLINM;

}  // namespace korvane
