// Occupation probabilities of the explicit levels and of the hydrogen-like
// levels n = 1..80 of charges 1 and 2, from the charged perturbers of a depth.
#pragma once

namespace korvane {

// Fills OCCHYD(., ID), OCCHE2(., ID) and OCCPRB(., ID) of depth ID.
void wnstor(int ID);

// Occupation probability of the level with principal quantum number XN of a
// hydrogen-like system of charge Z at depth ID; A is the depth's field
// parameter 0.09 ne^(1/6) / sqrt(T) that wnstor computes.
double wn(double XN, double A, int ID, double Z);

}  // namespace korvane
