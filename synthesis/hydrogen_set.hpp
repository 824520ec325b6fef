// Which hydrogen and He II series and upper levels reach a set.
#pragma once

namespace korvane {

// Standard mode, from the set edges: fills hylpar.
void hylset();

// Standard mode, from the set edges: fills he2par and prints a notice when
// He II lines contribute.
void he2set();

// Wind mode, for set point IJ: fills hylpaw at IJ.
void hylsew(int ij);

// Wind mode, for set point IJ: fills he2paw at IJ.
void he2sew(int ij);

}  // namespace korvane
