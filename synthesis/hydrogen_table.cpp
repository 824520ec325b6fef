// The hydrogen line table: hydrogen lines are computed by their own routines
// and never appear in the atomic identification table, so each set lists
// them here with their strength against the continuum at the standard depth.
#include "synthesis/hydrogen_table.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "linelist/identification.hpp"
#include "profiles/stark.hpp"
#include "synthesis/records.hpp"

namespace korvane {

namespace {

constexpr int kUnit = 14;

// PLANKS, STIMS, BOLTS and the hydrogen Doppler width at the standard depth,
// at the set's reference frequency, as the per-set depth quantities have them.
void standard_depth_quantities() {
  const int id = basicm.IDSTD;
  const double nu = basnum.NFREQ == 1 ? freqsy.FREQ(1) : 0.5 * (freqsy.FREQ(1) + freqsy.FREQ(2));
  const double x = double(1e-15f) * nu;
  const double b = 0.014743 * x * x * x;
  const double hkf = 4.79928144e-11 * nu;
  const double t = modelp.TEMP(id);
  const double e = std::exp(hkf / t);
  lindep.BOLTS(id) = 1.0 / e;
  lindep.PLANKS(id) = b / (e - 1.0);
  lindep.STIMS(id) = 1.0 - lindep.BOLTS(id);
  if (atobln.AMAS(1) > 0) {
    prfqua.DOPINV(1, id) =
        1.0 / (nu * double(3.33564e-11f) * std::sqrt(modelp.VTURB2(id) + 1.651e8 * t / atobln.AMAS(1)));
  }
}

// Upper levels m1..m2 listed for series i.  A series-3 set has no lowest
// upper level of its own (MHLOW is worked out for series 1 and 2 only), so
// there the range starts at the series' first line, as in a run's first set.
void upper_range(int i, int& m1, int& m2) {
  const int mhlow = hylpar.ISERH >= 3 ? 0 : hylpar.MHLOW;
  m1 = i < hylpar.ISERH ? hylpar.ISERH - 1 : mhlow;
  if (i >= m1) m1 = i + 1;
  m1 = m1 - 1;
  m2 = hylpar.MHUPP + 3;
  if (i >= m1) m1 = i + 1;
  if (inppar.LOGG > 3) {
    m2 += 5;
    m1 -= 3;
    if (m1 > i + 6) m1 -= 3;
  }
  if (inppar.LOGG > 6) {
    m2 += 2;
    m1 -= 1;
    if (m1 > i + 6) m1 -= 1;
  }
  if (i >= m1) m1 = i + 1;
  if (m2 > 20) m2 = 20;
}

}  // namespace

void iniblh() {
  if (iprntr.IPRNTR < -1 || hylpar.IHYL < 0) return;
  const double lam0 = 2.997925e18 / freqsy.FREQ(1);
  const double lam1 = 2.997925e18 / freqsy.FREQ(2);
  standard_depth_quantities();

  int iser0 = hylpar.ISERH;
  int iser1 = hylpar.ISERH;
  if (lam0 > 17000 && lam1 < 21000) {
    iser0 = 3;
    iser1 = 4;
  } else if (lam0 > 22700) {
    iser0 = 4;
    iser1 = 5;
    if (lam0 > 32800) iser1 = 6;
    if (lam0 > 44660) iser1 = 7;
  }

  const int id = basicm.IDSTD;
  const double t = modelp.TEMP(id);
  const double dopinv = prfqua.DOPINV(1, id);
  for (int i = iser0; i <= iser1; ++i) {
    int m1 = 0;
    int m2 = 0;
    upper_range(i, m1, m2);
    for (int j = m2; j >= m1; --j) {
      double xkij = 0;
      double wl0 = 0;
      double fij = 0;
      double fij0 = 0;
      stark0(i, j, 1, xkij, wl0, fij, fij0);
      if (wl0 < lam0 || wl0 >= lam1) continue;
      const double gf = std::log10(2.0 * i * i * fij);
      const double elow = 109679.0 * (1.0 - 1.0 / (i * i));
      const double a = lindep.STIMS(id) * modelp.POPNU(id, 1, 1) *
                       std::exp(double(2.3025851f) * gf - double(4.201467f) - double(1.4387887f) * elow / t) *
                       dopinv;
      const double s = a / modelp.ABSREF(id);
      double w = s <= double(1.2f) ? double(0.886f) * s * (1.0 - (double(0.707f) - double(0.577f) * s) * s)
                                   : std::sqrt(std::log(s));
      if (s > 55) w = std::max(w, 0.5 * std::sqrt(double(3.14f) * double(0.01f) * s));
      const double wma = w * wl0 * wl0 / double(3e18f) * 1000.0 / dopinv;
      const FixedString<4> mark = strength_mark(wma);
      io::write_fmt(kUnit, "(F13.3,2X,2A4,F7.2,F12.3,1PE11.2,0PF8.1,1X,A4,2i3)", wl0, atobln.TYPAT(1), " I  ",
                    gf, elow, s, wma, mark, i, j);
    }
  }
}

}  // namespace korvane
