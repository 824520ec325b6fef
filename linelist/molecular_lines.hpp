// Molecular line lists: reading and selecting one portion of a list.
#pragma once

namespace korvane {

// Loads the first portion of molecular list ILIST (1..NMLIST), or the next
// one when NXTMOL(ILIST) = 1; sets NXTMOL(ILIST).
void inmoli(int ilist);

}  // namespace korvane
