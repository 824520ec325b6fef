// Stark constants, oscillator strengths and approximate Stark profiles of
// hydrogenic lines.
#include "profiles/stark.hpp"

#include <algorithm>
#include <cmath>

#include "common/records.hpp"
#include "control/records.hpp"

namespace korvane {

namespace {

// Stark constants K_ij, lower level i = 1..4 (rows), j - i = 1..5.
constexpr double XKIJT[4][5] = {
    {0.000356, 0.000523, 0.00109, 0.00149, 0.00225},
    {0.0125, 0.0177, 0.028, 0.0348, 0.0493},
    {0.124, 0.171, 0.223, 0.261, 0.342},
    {0.683, 0.866, 1.02, 1.19, 1.46},
};

// Oscillator strengths of the shifted Stark components, i = 1..4, j - i = 1..10.
constexpr double FSTARK[4][10] = {
    {0.1387, 0.0791, 0.02126, 0.01394, 0.00642, 0.004814, 0.002779, 0.002216, 0.001443, 0.001201},
    {0.3921, 0.1193, 0.03766, 0.02209, 0.01139, 0.008036, 0.005007, 0.00385, 0.002658, 0.002151},
    {0.6103, 0.1506, 0.04931, 0.02768, 0.01485, 0.01023, 0.006588, 0.004996, 0.003524, 0.002838},
    {0.8163, 0.1788, 0.05985, 0.03189, 0.01762, 0.01196, 0.007825, 0.005882, 0.004233, 0.003375},
};

// Oscillator strengths of the unshifted component, i = 1..4, j - i = 1..10.
constexpr double FOSC0[4][10] = {
    {0.27746, 0.0, 0.00773, 0.0, 0.00134, 0.0, 0.000404, 0.0, 0.000162, 0.0},
    {0.24869, 0.0, 0.00701, 0.0, 0.00131, 0.0, 0.000422, 0.0, 0.000177, 0.0},
    {0.23175, 0.0, 0.00653, 0.0, 0.00118, 0.0, 0.000392, 0.0, 0.000169, 0.0},
    {0.22148, 0.0005, 0.00563, 0.0004, 0.00108, 0.0, 0.000362, 0.0, 0.000159, 0.0},
};

// Total oscillator strengths, i = 5..9, j - i = 1..5.
constexpr double FADD[5][5] = {
    {1.231, 0.2069, 0.07448, 0.03645, 0.02104}, {1.424, 0.234, 0.08315, 0.04038, 0.0232},
    {1.616, 0.2609, 0.09163, 0.04416, 0.02525}, {1.807, 0.2876, 0.1, 0.04787, 0.02724},
    {1.999, 0.3143, 0.1083, 0.05152, 0.02918},
};

}  // namespace

void stark0(int i, int j, int izz, double& xkij, double& wl0, double& fij, double& fij0) {
  // The squares are taken in floating point: (i^2 j^2)^2 exceeds 32-bit
  // integers already for i j > 215.
  const double ii = double(i) * i;
  const double jj = double(j) * j;
  const int jmin = j - i;

  if (i <= 4 && jmin <= 5) {
    xkij = XKIJT[i - 1][jmin - 1];
  } else {
    xkij = double(5.5e-5f) * (ii * jj) * (ii * jj) / (jj - ii);
  }

  if (i <= 4) {
    if (jmin <= 10) {
      fij = FSTARK[i - 1][jmin - 1];
      fij0 = FOSC0[i - 1][jmin - 1];
    } else {
      const double cfij = j * (100.0 + 20.0 * i) / (10.0 + i) / (jj - ii);
      fij = cfij * cfij * cfij * double(FSTARK[i - 1][9]);
      fij0 = 0.0;
    }
  } else if (i <= 9) {
    if (jmin <= 5) {
      fij = FADD[i - 5][jmin - 1];
    } else {
      const double cfij = j * (25.0 + 10.0 * i) / (5.0 + i) / (jj - ii);
      fij = cfij * cfij * cfij * double(FADD[i - 5][4]);
    }
    fij0 = 0.0;
  } else {
    const double cfij = j / (jj - ii);
    fij = double(1.96f) * i * cfij * cfij * cfij;
    fij0 = 0.0;
  }

  // Lyman limit of hydrogen or He II, Angstrom; air wavelength (Edlen) above AIRLIM.
  const double w0 = izz == 2 ? double(227.8378f) : double(911.7536f);
  wl0 = w0 / (1.0 / ii - 1.0 / jj);
  if (wl0 > inppar.AIRLIM) {
    const double s = double(1e8f) / (wl0 * wl0);
    const double n1 =
        (double(64.328f) + double(29498.1f) / (146.0 - s) + double(255.4f) / (41.0 - s)) * double(1e-6f);
    wl0 = wl0 / (1.0 + n1);
  }
}

void divstr(double& ad, double& div) {
  const double stdop = auxhyd.STDOP;
  ad = double(1.5f) * std::log(stdop) - double(1.671f);
  if (stdop < double(5.821f)) return;
  // The Doppler core exp(-x^2)/(sqrt(pi) STDOP) meets the wing 3 (x STDOP)^-2.5
  // at the root of x^2 - 2.5 ln x = AD; ln(0.5642/3) = -1.671.
  div = junction(ad, 5);
}

double junction(double ad, int steps) {
  double x = ad >= double(1.26f) ? (1.0 + double(1.25f) * std::log(ad) / (4.0 * ad - 5.0)) * std::sqrt(ad)
                                 : std::sqrt(double(0.28f) + ad);
  for (int it = 0; it < steps; ++it) {
    const double xn = x * (1.0 - (x * x - 2.5 * std::log(x) - ad) / (2.0 * x * x - 2.5));
    if (std::fabs(xn - x) <= double(1e-4f)) break;
    x = xn;
  }
  return x;
}

double starkir(int ii, int jj, double t, double ane, double beta) {
  const double del = beta / auxhyd.STBNU;  // frequency offset, Hz
  const double hkt = 4.79928144e-11 / t;
  const double xx = double(ii) / double(jj);
  const double dd = 2.0 * jj * 3.28805e15 / del;
  const double y1 = hkt * jj * del / 2.0;
  const double y2 = 6.196629578e-9 * del * del / ane;
  const double qstat = 1.5 + 0.5 * (y1 * y1 - 1.384) / (1.384 + y1 * y1);
  double qimpa = 0.0;
  if (y1 < y2 && y1 <= 8.0) {
    const double exy2 = y2 <= 8.0 ? expint(y2) : 0.0;
    qimpa = 1.438 * std::sqrt(y1 * (1.0 - xx)) * (expint(y1) + 0.4 * std::exp(-y1) - 0.5 * exy2);
  }
  double prof;
  double ratio;
  if (beta > 20.0) {
    prof = 1.5 / (beta * beta * std::sqrt(beta));
    // Ion-dynamics correction. Its impact term QT is not defined by anything
    // computed here; it is taken as 0, which leaves
    // (1.3 sqrt(DD) QSTAT - 1.2823395559e16 HKT) DD 9.2991141375e-25 ne.
    constexpr double qt = 0.0;
    const double dioi =
        (std::sqrt(dd) * (0.3 * qt + 1.3 * qstat) - 1.2823395559e16 * hkt) * dd * 9.2991141375e-25 * ane;
    ratio = qimpa + std::min(dioi + 1.0, 1.25) * qstat;
  } else {
    prof = 8.0 / (beta * beta * beta + 80.0);
    ratio = qimpa + qstat;
  }
  return ratio * prof;
}

double expint(double x) {
  if (x <= 1.0) {
    return -std::log(x) - 0.57721566 +
           x * (0.99999193 + x * (-0.24991055 + x * (0.05519968 + x * (-0.00976004 + x * 0.00107857))));
  }
  const double num = (((x + 8.5733287) * x + 18.059017) * x + 8.6347609) * x + 0.2677737;
  const double den = (((x + 9.5733223) * x + 25.632956) * x + 21.099653) * x + 3.9584969;
  return std::exp(-x) / x * num / den;
}

}  // namespace korvane
