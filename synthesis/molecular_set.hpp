// Molecular lines of a set.
#pragma once

namespace korvane {

// Takes the lines of the loaded portion of molecular list ILIST that reach the
// current set into its set arrays of moltot, with their grid points IJCNTM.
void molset(int ilist);

}  // namespace korvane
