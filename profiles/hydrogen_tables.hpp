// Tabulated Stark profiles of the hydrogen lines.
#pragma once

namespace korvane {

// Loads the hydrogen line-profile tables chosen by IHYDPR.
void hydini();

}  // namespace korvane
