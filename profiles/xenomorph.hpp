// XENOMORPH hydrogen profile tables.
#pragma once

namespace korvane {

// Reads the blue and red tables when IHXENB > 0, else clears the per-line flags.
void xenini();

}  // namespace korvane
