// Quasi-molecular satellite tables of Lyman alpha, beta, gamma and Balmer
// alpha: loading and evaluation of the density expansion.
#include "profiles/satellites.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/utilities.hpp"
#include "profiles/records.hpp"

namespace korvane {

namespace {

constexpr int kUnit = 67;
constexpr double kLyaCentre = double(1215.67f);  // Angstrom

struct Satellite {
  Callard& table;
  int& switch_;
  const char* file;
  const char* name;    // as in " read quasi-molecular data for ..."
  const char* series;  // as in the density warning
  double scale;        // profile constant of the line
};

// The four lines in loading order, with their switches and constants.
Satellite satellite(int k) {
  switch (k) {
    case 0:
      return {callarda,
              quasun.NUNALP,
              "./data/laquasi.dat",
              "L alpha",
              " Lyman alpha expansion",
              double(5.444315e-23f)};
    case 1:
      return {callardb, quasun.NUNBET,           "./data/lbquasi.dat",
              "L beta", " Lyman beta expansion", double(7.367336e-24f)};
    case 2:
      return {callardg,
              quasun.NUNGAM,
              "./data/lgquasi.dat",
              "L gamma",
              " Lyman gamma expansion",
              double(2.4282012e-24f)};
    default:
      return {callardc, quasun.NUNBAL, "./data/lhquasi.dat", "H alpha", "", double(2.4423493e-21f)};
  }
}

// Index of the satellite table of line i -> j (0..3), or -1.
int table_of(int i, int j) {
  if (i == 1 && j >= 2 && j <= 4) return j - 2;
  if (i == 2 && j == 3) return 3;
  return -1;
}

// Reads one table on unit 67; refuses a table that does not fit QSATAB or
// cannot be interpolated, and a Lyman alpha table that ends at or below the
// line centre (its far-wing power law needs a positive distance).
void load(const Satellite& s) {
  io::open(kUnit, s.file, "OLD");
  int n = 0;
  Callard& t = s.table;
  io::read_list(kUnit, n, t.QSNRM1, t.QSNRM2, t.QSEXP1, t.QSEXP2);
  if (n > MQSAT) {
    quit(std::string("getlal: ") + s.file + " has " + std::to_string(n) + " rows, more than the limit " +
         std::to_string(MQSAT));
  }
  if (n < 2) {
    quit(std::string("getlal: ") + s.file + " has " + std::to_string(n) + " rows, at least 2 are needed");
  }
  for (int k = 1; k <= n; ++k) {
    double row[6];
    io::read_list(kUnit, std::span<double>(row));
    for (int c = 1; c <= 6; ++c) t.QSATAB(k, c) = row[c - 1];
  }
  io::close(kUnit);
  if (&t == &callarda && t.QSATAB(n, 1) <= kLyaCentre) {
    char last[32];
    std::snprintf(last, sizeof last, "%.3f", t.QSATAB(n, 1));
    quit(std::string("getlal: ") + s.file + " ends at " + last +
         " A, not beyond the Lyman alpha centre 1215.67 A");
  }
  t.QSNRM1 = std::pow(10.0, t.QSNRM1);
  t.QSNRM2 = std::pow(10.0, t.QSNRM2);
  t.IQSWRN = 0;
  t.NQSAT = n;
}

// Last row whose wavelength is below x (0 when none), by bisection; the
// table counts as increasing when its last wavelength exceeds its first.
int last_row_below(const Callard& t, double x) {
  const int n = t.NQSAT;
  const bool ascending = t.QSATAB(n, 1) > t.QSATAB(1, 1);
  int lo = 0;
  int hi = n + 1;
  while (hi - lo > 1) {
    const int mid = (hi + lo) / 2;
    if (ascending == (x > t.QSATAB(mid, 1))) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

}  // namespace

void getlal() {
  for (int k = 0; k < 4; ++k) {
    const Satellite s = satellite(k);
    s.table.NQSAT = 0;
    if (s.switch_ <= 0) continue;
    s.switch_ = kUnit;
    load(s);
    if (k == 0) io::write_list(6);
    io::write_list(6, std::string("read quasi-molecular data for ") + s.name);
  }
  io::write_list(6);
}

void allard(double X, double POPI, double ANP, double& PROF, int I, int J) {
  PROF = 0.0;
  const int k = table_of(I, J);
  if (k < 0) return;
  const Satellite s = satellite(k);
  Callard& t = s.table;
  const int n = t.NQSAT;
  // Lyman alpha goes on beyond its last row; an empty table gives 0 for
  // every line, also Lyman alpha, so that no unloaded row is ever read.
  if (n == 0 || X < t.QSATAB(1, 1)) return;
  const bool far_wing = X > t.QSATAB(n, 1);
  if (far_wing && k != 0) return;

  const double rh = k == 3 ? 0.0 : POPI / t.QSNRM1;  // Balmer alpha: protons only
  const double rp = ANP / t.QSNRM2;
  const double vs = t.QSEXP1 * rh + t.QSEXP2 * rp;
  const double xn = 1.0 / (1.0 + vs + vs * vs / 2.0);

  if (k != 3 && t.IQSWRN == 0 && (t.QSEXP1 * rh > double(0.3f) || t.QSEXP2 * rp > double(0.3f))) {
    io::write_list(6, "          warning: density too high for", s.series);
    t.IQSWRN = 1;
  }

  int j = far_wing ? n - 1 : last_row_below(t, X);
  if (j < 1) j = 1;
  if (j > n - 1) j = n - 1;
  const double a = far_wing ? 1.0 : (X - t.QSATAB(j, 1)) / (t.QSATAB(j + 1, 1) - t.QSATAB(j, 1));
  double c[6];
  for (int m = 2; m <= 6; ++m) c[m - 1] = (1.0 - a) * t.QSATAB(j, m) + a * t.QSATAB(j + 1, m);
  // The columns go with the neutral-hydrogen density, its square, the proton
  // density, its square and the product of the two.
  const double sum = rh * c[1] + rh * rh * c[2] + rp * c[3] + rp * rp * c[4] + rh * rp * c[5];
  PROF = sum * xn * s.scale;
  if (far_wing) {
    PROF = PROF / std::pow((X - kLyaCentre) / (t.QSATAB(n, 1) - kLyaCentre), 2.5);
  }
}

}  // namespace korvane
