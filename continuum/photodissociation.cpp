// OH and CH photodissociation cross-sections from the built-in tables of
// log10 sigma: linear in photon energy between rows, then linear in
// temperature between columns.
#include "continuum/photodissociation.hpp"

#include <cmath>

#include "common/farray.hpp"
#include "continuum/photodissociation_tables.hpp"

namespace korvane {

namespace {

// The energy interpolation of the previous frequency, kept between calls.
struct EnergyRow {
  double FREQ1 = 0;           // frequency of the previous call, Hz
  int N = 0;                  // its table row
  Array1<double, 15> CROSST;  // log10 sigma of that frequency per temperature column
};

// Photon energy (eV) of frequency FR.
double photon_ev(double FR) { return FR / double(2.997925e10f) / double(8065.479f); }

// Integer part (toward zero) of X, held within LO - 1 .. HI + 1 so that any
// value outside the valid rows LO..HI stays outside.
int row_index(double X, int LO, int HI) {
  if (!(X > LO - 1)) return LO - 1;
  if (X >= HI + 1) return HI + 1;
  return static_cast<int>(X);
}

// 10 to the log10 sigma of temperature T from the columns of C, 0 at 9000 K
// and above; below 2000 K the first two columns are extrapolated.
double from_columns(const Array1<double, 15>& C, double T) {
  if (T >= 9000) return 0;
  const double X = 1 + (T - 2000) * 0.002;
  const int IT = X >= 1 ? static_cast<int>(X) : 1;
  const double TN = 500 * IT + 1500;
  return std::exp((C(IT) + (C(IT + 1) - C(IT)) * (T - TN) * 0.002) * double(2.302585f));
}

// The row interpolation of FR between rows N and N + 1 of TABLE, whose row N
// lies at EN eV.
template <long NROW>
void interpolate_rows(EnergyRow& r, const Array2<float, 15, NROW>& TABLE, double E, double EN) {
  for (int k = 1; k <= 15; ++k) {
    const double lo = TABLE(k, r.N), hi = TABLE(k, r.N + 1);
    r.CROSST(k) = lo + (hi - lo) * (E - EN) * 10;
  }
}

}  // namespace

double sbfoh(double FR, double T) {
  static EnergyRow r;
  if (FR != r.FREQ1) {
    r.FREQ1 = FR;
    const double E = photon_ev(FR);
    r.N = row_index(10 * E - 20, 1, 129);
    // The row energy in 32-bit arithmetic.
    const double EN = static_cast<float>(r.N) * 0.1f + 2.0f;
    // Out of range the values of the previous frequency stay; the result is 0.
    if (r.N >= 1 && r.N <= 129) interpolate_rows(r, pdtab::OH, E, EN);
  }
  if (r.N < 1 || r.N > 129) return 0;
  return from_columns(r.CROSST, T);
}

double sbfch(double FR, double T) {
  static EnergyRow r;
  if (FR != r.FREQ1) {
    r.FREQ1 = FR;
    const double E = photon_ev(FR);
    r.N = row_index(10 * E, 20, 104);
    const double EN = static_cast<float>(r.N) * 0.1f;
    if (r.N >= 20 && r.N <= 104) interpolate_rows(r, pdtab::CH, E, EN);
  }
  if (r.N < 20 || r.N > 104) return 0;
  return from_columns(r.CROSST, T);
}

}  // namespace korvane
