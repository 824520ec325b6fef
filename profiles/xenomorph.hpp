// Blue and red tabulated hydrogen profiles (record xenprf).
#pragma once

namespace korvane {

// Reads "xenomorph.blue.dat" and "xenomorph.red.dat" when IHXENB > 0.
void xenini();

}  // namespace korvane
