// Model-atom files of the explicit ions.
#pragma once

namespace korvane {

// Reads the model-atom file of explicit ion ION on unit 94: its levels
// (energies, weights, quantum numbers, labels, occupation switches and, in the
// limits layout, the energy and quantum-number windows), then its bound-free
// records (photoionisation kind, fit parameters and tables, dissolution
// limits); the line transitions after them are read over.
void rdata(int ion);

}  // namespace korvane
