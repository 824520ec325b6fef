// Which hydrogen and He II series and upper levels reach a set.
#pragma once

namespace korvane {

// He II series limits, Hz, of the lower levels n = 1..12 (FRHE[n - 1]).
inline constexpr double FRHE[12] = {double(1.3158153e16f), double(3.2895381e15f), double(1.4624854e15f),
                                    double(8.2261878e14f), double(5.2647201e14f), double(3.6560459e14f),
                                    double(2.6860713e14f), double(2.056522e14f),  double(1.6249055e14f),
                                    double(1.316173e14f),  double(1.087746e14f),  double(9.1400851e13f)};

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
