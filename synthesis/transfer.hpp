// Plane-parallel radiative transfer of a wavelength set: the scattering
// problem at the two set-edge points (rtecd), the formal solution at every
// point of the set (rtedfe), and the solver with exact scattering at every
// point (rte), which shares rtecd's Feautrier machinery.
#pragma once

#include "common/farray.hpp"
#include "common/limits.hpp"

namespace korvane {

// Transfer with coherent scattering solved at the set edges (points 1 and 2):
// fills consca, sets NMUQ, writes "fort.18" and "fort.96" on request, and
// ends with rtedfe.
void rtecd();

// Formal solution at every point of the set with the scattering emissivity of
// consca interpolated between the edges: fills FLUX and IREF, writes
// "fort.18", "fort.10" and "fort.96" on request.
void rtedfe();

// Feautrier transfer with coherent scattering solved at every point of the
// set: fills FLUX and IREF, writes "fort.18", "fort.10", "fort.96" and the
// contribution functions of the lines "fort.97" on request.
void rte();

// ---- Pieces shared by the plane-parallel solvers -------------------------

// The three-point Gauss-Legendre angles on 0 < mu <= 1 and their weights.
inline constexpr int NANGQ = 3;
inline constexpr double ANGQ[NANGQ] = {0.887298334620742, 0.5, 0.112701665379258};
inline constexpr double WANGQ[NANGQ] = {0.277777777777778, 0.444444444444444, 0.277777777777778};

// Optical depth 2/3 as the solvers compare it (a 4-byte constant).
inline constexpr double TAU23 = double(2.0f / 3.0f);

// Planck function B_nu(T) of the transfer solvers, erg cm^-2 s^-1 Hz^-1 sr^-1.
double planck_rt(double freq, double temp);

// Depth index d in 1..nd-1 with tau(d) <= 2/3 < tau(d+1); 1 when none.
int depth_two_thirds(const Array1<double, MDEP>& tau, int nd);

// Value at tau = 2/3 of a quantity known at depths iref and iref+1,
// interpolated linearly in ln tau and ln y.  Where a logarithm is undefined
// (tau(iref) = 0, or y not positive) the interpolation is linear in that
// variable instead.
double at_two_thirds(const Array1<double, MDEP>& tau, int iref, double y0, double y1);

// Stops the run, naming the set, point and depth, when the model or the
// extinction at set points ij1..ij2 cannot be solved: more than MFRQ points
// in the set, fewer than two or more than MDEP depths, a density or
// extinction that is not positive, column masses that do not increase; and,
// when the solver uses the output angles, an angle count outside 1..MMU.
void check_transfer_input(const char* who, int ij1, int ij2, bool output_angles);

// The three-angle Feautrier solution at one set point.
struct FeautrierSolution {
  Array1<double, MDEP> TAU{};        // optical depth, TAU(1) = TAUMIN
  Array1<double, MDEP> DTAU{};       // DTAU(d) = TAU(d+1) - TAU(d)
  Array1<double, MDEP> STH{};        // thermal source function eta/chi
  Array1<double, MDEP> RSC{};        // scattering ratio sigma/chi
  Array2<double, NANGQ, MDEP> JA{};  // Feautrier j of each built-in angle
  Array1<double, MDEP> FK{};         // Eddington factor K/J
  Array1<double, MDEP> J{};          // mean intensity of the one-equation solution
  double TAUMIN = 0;                 // optical thickness above depth 1
  double FH = 0;                     // surface flux factor H/J
  double BBOT = 0;                   // Planck function at the deepest point
  double BGRAD = 0;                  // its gradient in optical depth
  int IREF = 1;                      // depth where tau passes 2/3
  // The deepest point is the midplane of a symmetric slab (zero net flux,
  // rte) instead of the diffusion limit (rtecd).
  bool MIDPLANE = false;
};

// Solves the scattering problem at set point ij (1 or 2) as rtecd does, with
// the diffusion approximation at the deepest point.
void rtecd_edge(int ij, FeautrierSolution& sol);

// Solves the scattering problem at set point ij as rte does, with the
// deepest point as the midplane of a symmetric slab and K/J computed there.
void rte_point(int ij, FeautrierSolution& sol);

// Emergent intensity 2 j(1) at direction cosine mu from the single-angle
// Feautrier system with the total source function of sol and its bottom
// condition; the whole j of that angle goes to jmu when given.
double feautrier_intensity(const FeautrierSolution& sol, double mu, Array1<double, MDEP>* jmu = nullptr);

// Intensities of set point ij at the NMU output angles: one record
// "(1H ,F15.5,1PE15.5/(1P5E15.5))" with WLAM, the angle-integrated check flux
// and the intensities on the given unit; the j of the last angle to jlast
// when given.
void write_intensities(int unit, int ij, const FeautrierSolution& sol, Array1<double, MDEP>* jlast = nullptr);

// The diagnostic line of set point ij on unit 96 (column mass, temperature,
// r, S, r J and S + r J at tau = 2/3); gives the column mass and temperature
// there.
void write_diagnostic(int ij, const FeautrierSolution& sol, double& cmass23, double& temp23);

}  // namespace korvane
