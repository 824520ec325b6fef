// Atomic line list: reading and selecting one portion.
#pragma once

namespace korvane {

// Loads the first portion of the atomic line list of a grid pass, or the next
// one when NXTLIN = 1; sets NXTLIN and resets ISETNO to 0.
void inilin();

}  // namespace korvane
