// Tabulated Stark profiles of the first hydrogen lines, interpolated to the
// model depths (record hydprf).
#pragma once

namespace korvane {

// Reads the profile tables selected by IHYDPR and prepares them for every depth.
void hydini();

// Prepares the profile of line I -> J at depth ID (nothing when it has no table).
void hydtab(int i, int j, int id);

}  // namespace korvane
