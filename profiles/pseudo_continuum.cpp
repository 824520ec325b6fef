// Hydrogen pseudo-continuum: its table of cross-sections per depth and the
// opacity and LTE emission it adds in place of the lower hydrogen series.
#include "profiles/pseudo_continuum.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/utilities.hpp"
#include "profiles/records.hpp"
#include "synthesis/records.hpp"

namespace korvane {

namespace {

constexpr double kC = double(2.997925e18f);  // Angstrom / s
constexpr int kUnit = 53;
constexpr int kMaxGrid = 10;  // temperatures and density values of the file

// Cell c (1..n-1) of x in grid(1..n), taken as uniform between its ends, and
// the weight of point c + 1; inside the first cell the first point alone.
struct Cell {
  int c;
  double w;
};
Cell cell(const std::vector<double>& grid, double x) {
  const int n = static_cast<int>(grid.size());
  const double u = (x - grid[0]) / (grid[n - 1] - grid[0]) * (n - 1);
  const int c = std::clamp(static_cast<int>(std::floor(u)) + 1, 1, n - 1);
  if (c == 1) return {1, 0.0};
  return {c, (x - grid[c - 1]) / (grid[c] - grid[c - 1])};
}

[[noreturn]] void reject(const std::string& what) { quit("gomini: " + io::file_name(kUnit) + ": " + what); }

void check(int n, const char* what, int limit) {
  if (n > limit) reject(std::to_string(n) + " " + what + ", more than the limit " + std::to_string(limit));
  if (n < 2) reject(std::to_string(n) + " " + what + ", at least 2 are needed");
}

}  // namespace

void ghydop(int id, int ij0, int ij1, std::span<const double> pj, Array1<double, MFRQ>& ablin,
            Array1<double, MFRQ>& emlin) {
  const int ngom = gomopa.NGOM;
  if (ngom == 0) return;
  int g = ngom;
  double previous = 0;
  for (int ij = ij0; ij <= ij1; ++ij) {
    const double fr = freqsy.FREQ(ij);
    if (!(gomopa.FRGOM(1) <= fr && fr <= gomopa.FRGOM(ngom))) continue;
    const double lam = kC / fr;
    // The search moves down the table as the wavelength grows; the set edges
    // that come first with IHLCON = 1 make it start afresh.
    if (lam < previous) g = ngom;
    previous = lam;
    while (g > 1 && gomopa.WLGOM(g) < lam) --g;
    // WLGOM(g + 1) < lam <= WLGOM(g): interpolate in that cell.
    const int g0 = std::clamp(g + 1, 2, ngom);
    const double lns = gomopa.OPGOM(g0, id) + (lam - gomopa.WLGOM(g0)) *
                                                  (gomopa.OPGOM(g0 - 1, id) - gomopa.OPGOM(g0, id)) /
                                                  (gomopa.WLGOM(g0 - 1) - gomopa.WLGOM(g0));
    // Absorbers: n = 1 beyond the n = 2 ionisation limit, else n = 2.
    const double p = fr > double(8.22013e14f) ? 2 * pj[0] : 8 * pj[1];
    const double kappa = std::exp(lns) * p;
    ablin(ij) += kappa;
    const double x = std::exp(-double(4.79928e-11f) * fr / modelp.TEMP(id));
    const double f15 = double(1e-15f) * fr;
    emlin(ij) += double(0.014743f) * f15 * f15 * f15 * kappa * x / (1 - x);
  }
}

void gomini() {
  io::open(kUnit, "gomhyd.dat", "OLD");
  int ngom = 0;
  int nt = 0;
  int ne = 0;
  io::read_list(kUnit, ngom, nt, ne);
  check(ngom, "points", MGOM);
  check(nt, "temperatures", kMaxGrid);
  check(ne, "density values", kMaxGrid);
  io::read_fmt(kUnit, "(1X)");
  std::vector<double> tgrid(static_cast<std::size_t>(nt));
  io::read_list(kUnit, tgrid);
  for (double& t : tgrid) t = std::log(11610 * t);  // eV to ln K
  io::read_fmt(kUnit, "(1X)");
  std::vector<double> egrid(static_cast<std::size_t>(ne));
  io::read_list(kUnit, egrid);
  // values[(k * nt + t) * ne + e]
  std::vector<double> values(static_cast<std::size_t>(ngom * nt * ne));
  for (int k = 0; k < ngom; ++k) {
    double energy = 0;
    io::read_fmt(kUnit, "(40x,f17.14)", energy);
    gomopa.FRGOM(k + 1) = 2.418573e14 * energy;
    gomopa.WLGOM(k + 1) = kC / gomopa.FRGOM(k + 1);
    for (int t = 0; t < nt; ++t) {
      io::read_list(kUnit, std::span<double>(&values[static_cast<std::size_t>((k * nt + t) * ne)],
                                             static_cast<std::size_t>(ne)));
    }
  }
  io::close(kUnit);
  gomopa.NGOM = ngom;
  const auto at = [&](int k, int t, int e) {
    return values[static_cast<std::size_t>((k * nt + t) * ne + e)];
  };
  for (int id = 1; id <= basnum.ND; ++id) {
    if (modelp.ELEC(id) < gompar.HGLIM) continue;
    const Cell ct = cell(tgrid, std::log(modelp.TEMP(id)));
    const Cell ce = cell(egrid, std::log(modelp.ELEC(id)));
    const int t = ct.c - 1;
    const int e = ce.c - 1;
    for (int k = 0; k < ngom; ++k) {
      const double v = (1 - ct.w) * (1 - ce.w) * at(k, t, e) + ct.w * (1 - ce.w) * at(k, t + 1, e) +
                       (1 - ct.w) * ce.w * at(k, t, e + 1) + ct.w * ce.w * at(k, t + 1, e + 1);
      gomopa.OPGOM(k + 1, id) = v - 36.748463;
    }
  }
}

}  // namespace korvane
