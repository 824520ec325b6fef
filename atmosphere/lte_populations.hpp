// LTE level populations of one depth: Saha-Boltzmann factors, the population
// system of every explicit atom and its solution, and the dense linear
// solver that other routines use as well.
#pragma once

#include <span>

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// Saha-Boltzmann factors SAHFAC of all levels and the upper sums PFREST of
// all ions at depth ID; rewrites the weights of merged levels (G, GMER).
// OCCHYD of the depth must be computed first (wnstor).
void sabolf(int ID);

// The population system of depth ID: one Saha row per level, linking it to
// the next ion's ground level, and one particle-conservation row per atom.
void ratmat(int ID, Array2<double, MLEV, MLEV>& A, Array1<double, MLEV>& B);

// Solves the system of ratmat atom by atom for the first N levels and puts
// the populations of every explicit atom's levels into X. ID is the depth,
// named when a block turns out singular.
void levsol(const Array2<double, MLEV, MLEV>& A, const Array1<double, MLEV>& B, Array1<double, MLEV>& X,
            int N, int ID);

// Solves A X = B (N equations, A with leading dimension NR, column-major
// and 1-based as A(i, j) = A[(i - 1) + NR (j - 1)]) by LU decomposition with
// partial pivoting. A is overwritten by its factors and B by the permuted
// forward solution. There is no test for a zero pivot.
void lineqs(std::span<double> A, std::span<double> B, std::span<double> X, int N, int NR);

}  // namespace korvane
