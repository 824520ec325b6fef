// kerlune: convolution of a computed spectrum with rotation, macroturbulence
// and a Gaussian instrumental profile.
//
// Arrays are sized to what is read; the classic point limits are kept as
// limits, and exceeding one stops the run with a message naming it.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace korvane::kerlune {

constexpr long MLAM = 4'000'000;  // spectrum points in the range, points of an output grid
constexpr long MCON = 40'000;     // continuum points in the range
constexpr long MKER = 1'000'000;  // kernel points per half

// The four input records, after the defaults once set_defaults has run.
struct Params {
  std::string FNAME7, FNAME17, FNOUT;  // spectrum, continuum and output file names
  double VROT = 0, CHARD = 0, STEPR = 0;
  double FWHM = 0, STEPI = 0, VMAC = 0;
  double ALAM0 = 0, ALAM1 = 0;
  int IREL = 0;
};

// A tabulated spectrum: wavelengths (Angstrom) and fluxes.
struct Spectrum {
  std::vector<double> WLAM, FLAM;
  long size() const { return static_cast<long>(WLAM.size()); }
};

// Reads the four list-directed records from standard input.
void read_parameters(Params& p);
// Default steps, the rotation floor and the CHARD default.
void set_defaults(Params& p);
// Echo of the parameters on standard output.
void echo_parameters(const Params& p);

// Spectrum points from ALAM0 to ALAM1 of the connected unit, in file order
// (points repeated at set boundaries are kept); more than `limit` stops the run.
Spectrum read_spectrum(int unit, double ALAM0, double ALAM1, long limit = MLAM);
// Continuum points from ALAM0 - 10 to ALAM1 + 10 with strictly increasing
// wavelengths (a repeated boundary point keeps its first record).
Spectrum read_continuum(int unit, double ALAM0, double ALAM1, long limit = MCON);
// Divides the flux by the continuum interpolated linearly to its wavelengths.
void normalise(Spectrum& spectrum, const Spectrum& con);

// Two-point (linear) Lagrange interpolation of the increasing table X, Y onto
// XX; beyond the ends the end pairs are extrapolated.  Needs at least 2 points.
void interp(std::span<const double> X, std::span<const double> Y, std::span<const double> XX,
            std::span<double> YY);

// Grid ALAM0 + (i-1) STEP of (ALAM1 - ALAM0)/STEP + 1 points; `what` names it
// in the message when it would exceed MLAM points.
std::vector<double> equidistant_grid(double ALAM0, double ALAM1, double STEP, const char* what);

// Rotation, macroturbulence and instrument steps on their grids.
Spectrum convolve(const Params& p, Spectrum spectrum);

// Normalised half kernel G(1..NR+1) (stored from G[0]) of MODE 1 rotation,
// 2 Gaussian, 3 macroturbulence (which sets NR = 20) at wavelength SLAM;
// XLMAX is its half-width in Angstrom.
void kernel(int MODE, int& NR, double V, double SLAM, double FWHM, double& XLMAX, std::vector<double>& G);

// Convolves FIN on the grid WIN onto the grid WOUT (FOUT has WOUT's size)
// with the kernel of MODE and NR points per half.
void kerlunes(int MODE, std::span<const double> FIN, std::span<double> FOUT, std::span<const double> WIN,
              std::span<const double> WOUT, int NR, double V, double FWHM);

// The whole program: standard input to the output file.
void run();

}  // namespace korvane::kerlune
