// Tabulated Stark profiles of He I and He II lines.
#pragma once

namespace korvane {

// Reads the He I line-profile tables.
void he1ini();

// Reads the He II line-profile tables and prepares the per-depth profiles.
void he2ini();

}  // namespace korvane
