// Voigt function H(a, v), normalised to H(0, 0) = 1, from a table of the
// small-damping expansion, a short series in the core and an asymptotic form.
#pragma once

#include <cmath>

#include "profiles/records.hpp"

namespace korvane {

// Fills voitab with H0, H1, H2 of H(a, v) = H0(v) + a H1(v) + a^2 H2(v) at
// v = 0, 0.005, ..., 10. Called once during the set-up, before any line opacity.
void pretab();

// Whether damping a takes the table regime of voigtk, and voigtk there: the
// form of nearly every line, for loops that decide the regime once per line.
inline bool voigt_small_damping(double a) { return a < double(0.2f); }
inline double voigtk_table(double a, double xf) {
  const double v = std::fabs(xf);
  if (v <= 10.0) {
    const long iv = static_cast<long>(1.5 + 200.0 * v);  // nearest table point
    return voitab.H0(iv) + (voitab.H1(iv) + voitab.H2(iv) * a) * a;
  }
  return double(0.5642f) * a / (v * v);  // Lorentz wing
}

// H(a, v) for damping a >= 0 and offset v (both in Doppler widths). The
// function is even in v, so a signed offset is taken by its absolute value.
// The table is used at its nearest point, without interpolation; the three
// regimes meet without blending. Thresholds and coefficients are the 32-bit
// constants of the method, widened.
inline double voigtk(double agam, double xf) {
  const double a = agam;
  const double v = std::fabs(xf);
  // Nearest table point; formed only where v is known to lie inside the table.
  const auto point = [v] { return static_cast<long>(1.5 + 200.0 * v); };
  if (voigt_small_damping(a)) return voigtk_table(a, v);
  if (a <= double(1.4f) && a + v <= double(3.2f)) {  // here v <= 3, so iv <= 601
    const long iv = point();
    const double h0 = voitab.H0(iv);
    const double h1 = voitab.H1(iv);
    const double h2 = voitab.H2(iv);
    const double w = v * v;
    constexpr double c = double(1.12838f);
    constexpr double d = double(0.37613f);
    constexpr double two3 = double(2.0f / 3.0f);
    const double hh1 = h1 + c * h0;
    const double hh2 = h2 + c * hh1 - h0;
    const double hh3 = c * hh2 + d * (1.0 - h2) - two3 * w * hh1;
    const double hh4 = d * (3.0 * hh3 - hh1) + two3 * w * w * h0;
    const double corr =
        double(0.9798951f) + a * (double(-0.9628432f) + a * (double(0.5327706f) - double(0.1227273f) * a));
    return corr * (h0 + a * (hh1 + a * (hh2 + a * (hh3 + a * hh4))));
  }
  const double aa = a * a;
  const double w = v * v;
  const double u = double(1.4142f) * (aa + w);
  // Far out the corrections vanish in double precision; returning the leading
  // term there keeps w^2 from overflowing.
  if (w > 1e100) return double(0.79788f) * a / u;
  const double r = 1.0 / u;  // one division: this form is the bulk of strong-line wings
  const double r2 = r * r;
  return double(0.79788f) * a *
         (1.0 + (3.0 * w - aa + (15.0 * w * w + 3.0 * aa * (aa - 10.0 * w)) * r2) * r2) * r;
}

}  // namespace korvane
