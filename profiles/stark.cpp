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
constexpr float XKIJT[4][5] = {
    {0.000356f, 0.000523f, 0.00109f, 0.00149f, 0.00225f},
    {0.0125f, 0.0177f, 0.028f, 0.0348f, 0.0493f},
    {0.124f, 0.171f, 0.223f, 0.261f, 0.342f},
    {0.683f, 0.866f, 1.02f, 1.19f, 1.46f},
};

// Oscillator strengths of the shifted Stark components, i = 1..4, j - i = 1..10.
constexpr float FSTARK[4][10] = {
    {0.1387f, 0.0791f, 0.02126f, 0.01394f, 0.00642f, 0.004814f, 0.002779f, 0.002216f, 0.001443f, 0.001201f},
    {0.3921f, 0.1193f, 0.03766f, 0.02209f, 0.01139f, 0.008036f, 0.005007f, 0.00385f, 0.002658f, 0.002151f},
    {0.6103f, 0.1506f, 0.04931f, 0.02768f, 0.01485f, 0.01023f, 0.006588f, 0.004996f, 0.003524f, 0.002838f},
    {0.8163f, 0.1788f, 0.05985f, 0.03189f, 0.01762f, 0.01196f, 0.007825f, 0.005882f, 0.004233f, 0.003375f},
};

// Oscillator strengths of the unshifted component, i = 1..4, j - i = 1..10.
constexpr float FOSC0[4][10] = {
    {0.27746f, 0.0f, 0.00773f, 0.0f, 0.00134f, 0.0f, 0.000404f, 0.0f, 0.000162f, 0.0f},
    {0.24869f, 0.0f, 0.00701f, 0.0f, 0.00131f, 0.0f, 0.000422f, 0.0f, 0.000177f, 0.0f},
    {0.23175f, 0.0f, 0.00653f, 0.0f, 0.00118f, 0.0f, 0.000392f, 0.0f, 0.000169f, 0.0f},
    {0.22148f, 0.0005f, 0.00563f, 0.0004f, 0.00108f, 0.0f, 0.000362f, 0.0f, 0.000159f, 0.0f},
};

// Total oscillator strengths, i = 5..9, j - i = 1..5.
constexpr float FADD[5][5] = {
    {1.231f, 0.2069f, 0.07448f, 0.03645f, 0.02104f}, {1.424f, 0.234f, 0.08315f, 0.04038f, 0.0232f},
    {1.616f, 0.2609f, 0.09163f, 0.04416f, 0.02525f}, {1.807f, 0.2876f, 0.1f, 0.04787f, 0.02724f},
    {1.999f, 0.3143f, 0.1083f, 0.05152f, 0.02918f},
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
  // Root of x^2 - 2.5 ln x = AD: the Doppler core exp(-x^2)/(sqrt(pi) STDOP)
  // meets the wing 3 (x STDOP)^-2.5; ln(0.5642/3) = -1.671.
  double x = ad >= double(1.26f) ? (1.0 + double(1.25f) * std::log(ad) / (4.0 * ad - 5.0)) * std::sqrt(ad)
                                 : std::sqrt(double(0.28f) + ad);
  for (int it = 0; it < 5; ++it) {
    const double xn = x * (1.0 - (x * x - 2.5 * std::log(x) - ad) / (2.0 * x * x - 2.5));
    if (std::fabs(xn - x) <= double(1e-4f)) break;
    x = xn;
  }
  div = x;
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
