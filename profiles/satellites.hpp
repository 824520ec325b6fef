// Quasi-molecular satellites of the Lyman and Balmer lines.
#pragma once

namespace korvane {

// Loads the satellite tables selected by NUNALP, NUNBET, NUNGAM and NUNBAL.
void getlal();

}  // namespace korvane
