#include "synthesis/hydrogen_set.hpp"

#include <cmath>
#include <span>
#include <utility>

#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "synthesis/records.hpp"

namespace korvane {

namespace {

constexpr double C_NM = 2.997925e17;  // speed of light, nm/s

// Series limits and Rydberg frequencies, Hz (4-byte constants).
constexpr double FR_LYMAN = double(3.28805e15f);
constexpr double FR_BALMER_AIR = double(8.2225e14f);
constexpr double RYD_AIR = double(3.289017e15f);
constexpr double FR_BALMER_VAC = double(8.22013e14f);
constexpr double FR_HE2_LYMAN = double(1.315812e16f);

// Series limits of hydrogen in the wind mode, series 1..7, and the upper
// wavelength (nm) of each series range.
constexpr double FRH_WIND[7] = {double(3.28805e15f),   double(8.2225e14f),   double(3.6544142e14f),
                                double(2.0555838e14f), double(1.315589e14f), double(9.136394e13f),
                                double(6.7120226e13f)};
constexpr double LAMH_WIND[6] = {364.6, 820, 1458, 2278, 3281, 4466};

// Upper wavelengths (nm) of the He II series ranges n = 2..11.
constexpr double LAMHE[10] = {204, 364, 569, 819, 1116, 1457, 1844, 2277, 2756, 3279};

using Window = std::pair<double, double>;

// Wavelength windows (nm) free of He II lines, by log g.
constexpr Window HE2_LOW_G[] = {{31, 91.1},     {26.1, 29.8}, {24.8, 25.1}, {122.1, 162.9}, {165.1, 204.9},
                                {109, 120.9},   {103, 107.9}, {99.7, 102},  {320.8, 364.4}, {273.8, 319.8},
                                {251.6, 272.8}, {239, 250.6}, {231.1, 238}, {225.8, 230.1}};
constexpr Window HE2_MID_G[] = {{33, 91.1},     {124.1, 160.9}, {167.1, 202.9}, {111, 118.9}, {322.8, 364.4},
                                {275.8, 317.8}, {253.6, 270.8}, {241, 248.6},   {233.1, 236}};
constexpr Window HE2_HIGH_G[] = {{39, 91.1}, {134.1, 150.9}, {177.1, 202.9}};

template <std::size_t N>
std::span<const Window> as_span(const Window (&w)[N]) {
  return {w, N};
}

std::span<const Window> he2_windows() {
  if (inppar.LOGG < 6) return as_span(HE2_LOW_G);
  if (inppar.LOGG < 7) return as_span(HE2_MID_G);
  return as_span(HE2_HIGH_G);
}

// A window contains the set from LAM0 (blue edge) to LAM1 (red edge).
bool contains_set(std::span<const Window> ws, double lam0, double lam1) {
  for (const auto& [a, b] : ws) {
    if (lam0 > a && lam1 < b) return true;
  }
  return false;
}

// A point strictly inside a window.
bool inside(std::span<const Window> ws, double lam) {
  for (const auto& [a, b] : ws) {
    if (lam > a && lam < b) return true;
  }
  return false;
}

// The upper level n of a series whose line lies at frequency distance DNU
// from the series limit, int(sqrt(R / DNU)); a point on the limit itself
// would need infinitely many levels and gets a level far above any table.
int upper_level(double r, double dnu) {
  const double n = std::sqrt(r / dnu);
  return n < 1.0e6 ? static_cast<int>(n) : 1000000;
}

// He II series of a wavelength, from the series ranges.
int he2_series(double lam) {
  for (int n = 2; n <= 11; ++n) {
    if (lam < LAMHE[n - 2]) return n;
  }
  return 12;
}

}  // namespace

void hylset() {
  hylpar.IHYL = -1;
  const double nu1 = freqsy.FREQ(1);
  const double nu2 = freqsy.FREQ(2);
  if (auxind.IATH <= 0 || nu2 >= FR_LYMAN) return;
  const double lam0 = C_NM / nu1;
  const double lam1 = C_NM / nu2;
  constexpr Window free_of_h[] = {{200, 364.6}, {560, 580}, {720, 820.3}};
  if (contains_set(free_of_h, lam0, lam1)) return;

  hylpar.MHUPP = 40;
  double frl = 0, ryd = 0;
  if (lam1 < 364.6) {
    hylpar.ISERH = 1;
    frl = ryd = FR_LYMAN;
  } else if (lam1 < 820) {
    hylpar.ISERH = 2;
    const bool air = inppar.AIRLIM < 3600;
    frl = air ? FR_BALMER_AIR : FR_BALMER_VAC;
    ryd = air ? RYD_AIR : FR_LYMAN;
  } else {
    hylpar.ISERH = 3;
  }
  if (hylpar.ISERH < 3) {
    hylpar.MHLOW = upper_level(ryd, std::abs(frl - nu2));
    if (nu1 < frl) hylpar.MHUPP = upper_level(ryd, frl - nu1);
  }
  hylpar.IHYL = 1;
}

void he2set() {
  he2par.IHE2L = -1;
  const double nu1 = freqsy.FREQ(1);
  const double nu2 = freqsy.FREQ(2);
  if (he2par.IFHE2 < 1 || nu2 >= FR_HE2_LYMAN) return;
  const double lam0 = C_NM / nu1;
  const double lam1 = C_NM / nu2;
  if (contains_set(he2_windows(), lam0, lam1)) return;

  he2par.IHE2L = 1;
  he2par.MHELOW = he2par.MHEUPP = 60;
  he2par.ISERHE = lam1 < 91 ? 1 : he2_series(lam0);
  const double frl = FRHE[he2par.ISERHE - 1];
  const double ryd = he2par.ISERHE * he2par.ISERHE * frl;
  if (frl > nu2) he2par.MHELOW = upper_level(ryd, frl - nu2);
  if (frl > nu1) he2par.MHEUPP = upper_level(ryd, frl - nu1);
  io::write_fmt(6,
                "(1H0/ ' *** HE II LINES CONTRIBUTE'/"
                " '     THE NEAREST LINE ON THE SHORT-WAVELENGTH SIDE IS', I3,'  TO ',I3/)",
                he2par.ISERHE, he2par.MHEUPP + 1);
}

void hylsew(int ij) {
  hylpaw.IHYLW(ij) = 0;
  const double nu = freqsy.FREQ(ij);
  if (auxind.IATH <= 0 || nu >= FR_LYMAN) return;
  const double lam = C_NM / nu;
  constexpr Window low_g[] = {{160, 364.6}, {506, 630}, {680, 820.3}};
  constexpr Window high_g[] = {{540, 600}, {720, 820.3}};
  if (inppar.LOGG < 6 ? inside(low_g, lam) : inside(high_g, lam)) return;

  hylpaw.IHYLW(ij) = 1;
  hylpaw.MHUPPW(ij) = 40;
  int series = 7;
  for (int s = 1; s <= 6; ++s) {
    if (lam < LAMH_WIND[s - 1]) {
      series = s;
      break;
    }
  }
  hylpaw.ISERHW(ij) = series;
  const double frl = FRH_WIND[series - 1];
  // Just short of a series limit (e.g. 820 to 820.36 nm) no line lies to
  // the red: the lowest upper level is the highest one.
  hylpaw.MHLOWW(ij) = frl > nu ? upper_level(RYD_AIR, std::abs(frl - nu)) : hylpaw.MHUPPW(ij);
}

void he2sew(int ij) {
  he2paw.IHE2LW(ij) = -1;
  if (he2par.IFHE2 <= 0) return;
  const double nu = freqsy.FREQ(ij);
  const double lam = C_NM / nu;
  if (inside(he2_windows(), lam)) return;

  he2paw.IHE2LW(ij) = 1;
  he2paw.MHELOWW(ij) = he2paw.MHEUPPW(ij) = 60;
  const int series = lam < 91 ? 1 : he2_series(lam);
  he2paw.ISERHEW(ij) = series;
  const double frl = FRHE[series - 1];
  if (frl > nu) he2paw.MHELOWW(ij) = upper_level(series * series * frl, frl - nu);
}

}  // namespace korvane
