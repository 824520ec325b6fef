// The main routine of korvane: one run in its fixed order.
#pragma once

namespace korvane {

// Start records and main input, model or opacity-table grid, set-up, the
// grid loop with its line-list portions and wavelength sets, the opacity
// table and the final timing line.  Returns when the run ends normally; a
// fatal condition throws Stop.
void korvane_run();

}  // namespace korvane
