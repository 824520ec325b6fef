// Main input: standard input, keyword file, elements, explicit ions and their
// model-atom files, and the input report.
#pragma once

namespace korvane {

// Reads the main input (through "fort.95"), applies the keyword file, reads
// the elements and the model atoms, and prints the input report.
void initia();

}  // namespace korvane
