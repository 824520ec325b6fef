// Damping parameters of the lines and the temperature interpolation of the
// tabulated widths.
#pragma once

#include <array>

namespace korvane {

// Temperature-interpolation index and weights per depth (ITLAG, TLAG0..2 of
// modelp): quadratic in log T on the grid 5000, 10000, 20000, 40000 K, for
// the line-broadening routines. Run again whenever the temperatures change.
void tint();

// Voigt damping parameter AGAM (in Doppler widths) of loaded atomic line IL of
// element IAT at depth ID: radiative, Stark (or special He I or own tabulated
// widths) and van der Waals damping.
void profil(int il, int iat, int id, double& agam);

// Damping width GAM (s^-1) of a line with its own widths WGR on the
// temperature grid, at depth ID, temperature T, electron density ANE, stage
// ION (1 neutral) and frequency FR (Hz). GAM = 0 for T <= 0.
void griem(int id, double t, double ane, int ion, double fr, const std::array<double, 4>& wgr, double& gam);

// Damping width GAM (s^-1) of entry IND (1..20) of the special He I table at
// temperature T, electron density ANE, proton density ANP and depth ID.
void gamhe(int ind, double t, double ane, double anp, int id, double& gam);

// Van der Waals damping of line IL of molecular list ILIST at depth ID, in the
// units of MLGRD (width / 4 pi, Hz).
double gvdw(int il, int ilist, int id);

}  // namespace korvane
