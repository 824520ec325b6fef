// Table of the small-damping expansion of the Voigt function.
#include "profiles/voigt.hpp"

#include <array>
#include <cmath>

#include "common/utilities.hpp"
#include "profiles/records.hpp"

namespace korvane {

namespace {

constexpr int kNTab = 81;

// Abscissae of the H1 table: 0 to 4 in steps of 0.1, then 4.2 to 12 in steps of 0.2.
constexpr std::array<float, kNTab> tabvi = [] {
  std::array<float, kNTab> v{};
  for (int k = 0; k <= 40; ++k) v[k] = static_cast<float>(k) / 10.0f;
  for (int k = 41; k < kNTab; ++k) v[k] = static_cast<float>(2 * (k - 41) + 42) / 10.0f;
  return v;
}();

// H1(v) = -(2/sqrt(pi)) (1 - 2 v D(v)), D Dawson's integral, at tabvi, as
// published to about five significant digits.
constexpr std::array<float, kNTab> tabh1 = {
    -1.12838f,     -1.1059614f,   -1.0404780f,   -0.93702976f,  -0.80345699f,  -0.64945399f,  -0.48552368f,
    -0.32192017f,  -0.16771920f,  -0.03012f,     0.08594f,      0.17789427f,   0.24537326f,   0.28980562f,
    0.31393795f,   0.32130f,      0.31572914f,   0.30094074f,   0.28026904f,   0.25648331f,   0.23172570f,
    0.20752782f,   0.18488193f,   0.16434121f,   0.14612811f,   0.13023596f,   0.11651491f,   0.10473882f,
    0.094653019f,  0.086005467f,  0.078564735f,  0.072128485f,  0.066525624f,  0.061614728f,  0.057280580f,
    0.053430053f,  0.049988061f,  0.046893958f,  0.044098508f,  0.041561444f,  0.039250f,     0.035195110f,
    0.031762014f,  0.028824300f,  0.026287782f,  0.024080451f,  0.022146250f,  0.020440876f,  0.018928867f,
    0.017581513f,  0.016375341f,  0.015290984f,  0.014312338f,  0.013425915f,  0.012620335f,  0.011885946f,
    0.011214508f,  0.010598955f,  0.010033193f,  0.0095119449f, 0.0090306208f, 0.0085852126f, 0.0081722066f,
    0.0077885118f, 0.0074313996f, 0.0070984540f, 0.0067875290f, 0.0064967131f, 0.0062242991f, 0.0059687581f,
    0.0057287176f, 0.0055029425f, 0.0052903191f, 0.0050898408f, 0.0049005956f, 0.0047217563f, 0.0045525706f,
    0.0043923533f, 0.0042404790f, 0.0040963762f, 0.0039595f,
};

}  // namespace

void pretab() {
  std::array<double, kNTab> x{};
  std::array<double, kNTab> y{};
  for (int k = 0; k < kNTab; ++k) {
    x[k] = tabvi[k];
    y[k] = tabh1[k];
  }
  // The abscissae go into H0 as scratch, H1 by linear interpolation.
  for (int k = 1; k <= NVOIGT; ++k) voitab.H0(k) = double(k - 1) / 200.0;
  interp(x, y, voitab.H0.slice(1, NVOIGT), voitab.H1.slice(1, NVOIGT), kNTab, NVOIGT, 2, 0, 0);
  for (int k = 1; k <= NVOIGT; ++k) {
    const double v = voitab.H0(k);
    const double h0 = std::exp(-v * v);
    voitab.H0(k) = h0;
    voitab.H2(k) = h0 - 2.0 * v * v * h0;
  }
}

}  // namespace korvane
