// He I photoionisation of the levels of kinds 10 to 13: single (n, L, S)
// states and levels averaged over the states of one n.
#pragma once

namespace korvane {

// Cross-section (cm^2) of He I level II of kind IB at frequency FR: kinds 11
// and 13 a singlet or triplet state whose L follows from the weight, kind 10
// an averaged level, kind 12 nothing.
double sbfhe1(int II, int IB, double FR);

// Cross-section (cm^2) at FR of the He I state of spin multiplicity S (1 or
// 3), orbital angular momentum L and principal quantum number N: the fits for
// L <= 2 (n up to 10), a hydrogenic value for L > 2.
double hephot(int S, int L, int N, double FR);

}  // namespace korvane
