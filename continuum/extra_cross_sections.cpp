// Tabulated photoionisation cross-sections of extra files: the cases of
// "fort.57" and the averaged-level and non-explicit-set tables.
#include "continuum/extra_cross_sections.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "continuum/records.hpp"
#include "continuum/table_units.hpp"
#include "synthesis/records.hpp"

namespace korvane {

namespace {

using Freq = Array1<double, MFRQ>;

constexpr double kMbF = 1.000000045813705e-18;  // 1 Mb in cm^2, the 32-bit value of 1e-18
constexpr double kHK = 4.79928144e-11;          // h/k, s K
constexpr double kHcK = double(1.4387887f);     // hc/k, cm K
constexpr double kF15 = double(1e-15f);

// One table file of "fort.57": its unit, the cases that name it in
// control-file order, and its records, each a wavelength and one value per
// case. The whole table is held: it is read once and serves every set.
struct PhotTable {
  int unit = 0;
  std::vector<int> cases;
  std::vector<double> wl;   // Angstrom, increasing
  std::vector<double> val;  // Mb; record r, case c at r * cases.size() + c
  int state = 0;            // 0 open, 1 ended during the previous set, 2 closed
  std::size_t upper = 0;    // upper record of the bracketing pair

  double at(std::size_t r, std::size_t c) const { return val[r * cases.size() + c]; }
  // Cross-section (cm^2) of the table's case c at lam between records up - 1 and up.
  double interpolate(std::size_t c, double lam, std::size_t up) const {
    const double W0 = wl[up - 1], W1 = wl[up];
    return kMbF * (at(up, c) * (lam - W0) + at(up - 1, c) * (W1 - lam)) / (W1 - W0);
  }
};

struct ExtraTables {
  bool read = false;  // the control file has been read
  std::vector<PhotTable> tables;
};
ExtraTables extra;

double lambda_of(double nu) { return CLIGHT_ANG / nu; }

std::string case_name(int k) { return "readph: \"fort.57\" case " + std::to_string(k); }

// Reads the whole table file of unit T.unit.
void load_table(PhotTable& T) {
  const std::size_t m = T.cases.size();
  if (!unit_has_file(T.unit)) return;  // no records
  std::vector<double> rec(m + 1);
  while (io::read_list_more(T.unit, std::span<double>(rec))) {
    T.wl.push_back(rec[0]);
    T.val.insert(T.val.end(), rec.begin() + 1, rec.end());
  }
  io::close(T.unit);
}

// Control records 1 to 6 of "fort.57", the cases grouped by unit in order of
// first appearance, and every table in memory.
void read_control() {
  extra.read = true;
  extra.tables.clear();
  photcs.NPHT = 0;
  if (!unit_has_file(57)) return;
  int npht = 0;
  if (io::read_list_stat(57, npht) != 0 || npht <= 0) return;
  if (npht > 10) {
    stop_run("readph: \"fort.57\" asks for " + std::to_string(npht) + " cases, more than 10");
  }
  std::vector<int> IPHT(static_cast<std::size_t>(npht));
  if (!io::read_list_more(57, IPHT) || !io::read_list_more(57, photcs.ATPH.slice(1, npht)) ||
      !io::read_list_more(57, photcs.EPH.slice(1, npht)) ||
      !io::read_list_more(57, photcs.GPH.slice(1, npht)) ||
      !io::read_list_more(57, photcs.LEVPH.slice(1, npht))) {
    return;  // an incomplete control file: no extra cases
  }
  for (int k = 1; k <= npht; ++k) {
    const int unit = IPHT[static_cast<std::size_t>(k - 1)];
    check_table_unit(unit, case_name(k));
    const int lev = photcs.LEVPH(k);
    if (lev > basnum.NLEVEL) {
      stop_run(case_name(k) + " absorbs from level " + std::to_string(lev) + ", beyond the " +
               std::to_string(basnum.NLEVEL) + " explicit levels");
    }
    if (lev <= 0) check_species(photcs.ATPH(k), case_name(k));
    auto t = std::find_if(extra.tables.begin(), extra.tables.end(),
                          [&](const PhotTable& x) { return x.unit == unit; });
    if (t == extra.tables.end()) {
      extra.tables.push_back(PhotTable{});
      t = extra.tables.end() - 1;
      t->unit = unit;
    }
    t->cases.push_back(k);
  }
  photcs.NPHT = npht;
  for (PhotTable& T : extra.tables) load_table(T);
}

// Puts a table at the first wavelength of a pass: the pair whose upper
// record is the first at or beyond it; a table ending before it is closed.
void position(PhotTable& T, double lam) {
  const auto up = std::lower_bound(T.wl.begin(), T.wl.end(), lam);
  if (up == T.wl.end()) {
    T.state = 2;
    return;
  }
  if (up == T.wl.begin()) {
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "readph: the table of unit %d (\"%s\") starts at %.4f A, not below the set's first "
                  "wavelength %.4f A",
                  T.unit, io::file_name(T.unit).c_str(), T.wl.front(), lam);
    stop_run(buf);
  }
  T.state = 0;
  T.upper = static_cast<std::size_t>(up - T.wl.begin());
}

void clear_cases(const PhotTable& T, int ij1) {
  for (int k : T.cases) {
    for (int ij = ij1; ij <= MFRQ; ++ij) photcs.CSPH(ij, k) = 0;
  }
}

// The open table T on the set points IJ1..NFREQ, reading forward; beyond its
// last record its cases are 0 and it ends.
void interpolate_set(PhotTable& T, int IJ1) {
  const int NFREQ = basnum.NFREQ;
  for (int ij = IJ1; ij <= NFREQ; ++ij) {
    const double lam = lambda_of(freqsy.FREQ(ij));
    while (lam > T.wl[T.upper]) {
      if (++T.upper == T.wl.size()) {
        T.state = 1;
        clear_cases(T, ij);
        return;
      }
    }
    photcs.WPH0 = T.wl[T.upper - 1];
    photcs.WPH1 = T.wl[T.upper];
    for (std::size_t c = 0; c < T.cases.size(); ++c)
      photcs.CSPH(ij, T.cases[c]) = T.interpolate(c, lam, T.upper);
  }
}

// Planck function and stimulated-emission factor at FR(1..N), temperature T.
void planck(const Freq& FR, int N, double T, Freq& PL, Freq& SE) {
  for (int ij = 1; ij <= N; ++ij) {
    const double E = std::exp(kHK * FR(ij) / T);
    const double F = kF15 * FR(ij);
    PL(ij) = 0.014743 * (F * F * F) / (E - 1);
    SE(ij) = 1 - 1 / E;
  }
}

// LTE population of a level of energy E (cm^-1) and weight G of the species
// CODE at depth ID: N/U of its stage times g exp(-E/kT).
double lte_population(double code, double G, double E, int ID) {
  int Z = 0, J = 0;
  species_of(code, Z, J);
  return modelp.POPNU(ID, J, Z) * G * std::exp(-kHcK * E / modelp.TEMP(ID));
}

// A stored table of decreasing frequencies, freq(1..n) and sig(1..n),
// interpolated linearly onto FR(IJ1..NP): the search goes forward from the
// interval kept in START (reset to the first when it lies beyond FR(IJ1)),
// the end intervals are extended, a single point holds everywhere, and no
// value goes below 0.
template <class F, class S, class Out>
void interpolate_table(int n, F freq, S sig, const Freq& FR, int IJ1, int NP, int& START, Out out) {
  if (n < 1) return;
  if (n == 1) {
    for (int ij = IJ1; ij <= NP; ++ij) out(ij, std::max(sig(1), 0.0));
    return;
  }
  int ik = START;
  if (ik < 2 || ik > n || freq(ik - 1) < FR(IJ1)) ik = 2;
  for (int ij = IJ1; ij <= NP; ++ij) {
    while (ik < n && FR(ij) <= freq(ik)) ++ik;
    if (ij == IJ1) START = ik;
    const double s = sig(ik) + (FR(ij) - freq(ik)) * (sig(ik - 1) - sig(ik)) / (freq(ik - 1) - freq(ik));
    out(ij, std::max(s, 0.0));
  }
}

// Caches of phtx, refreshed at depth 1: the averaged levels (point, level),
// the non-explicit sets (point, set), and where each search started.
Array2<double, MFRQ, MLEV> PHOTI;
Array2<double, MFRQ, 10> QPHOTI;
Array1<int, MLEV> IJP;
Array1<int, 10> IJQ;

// phtion's cases interpolated onto a grid other than the set grid (point, case).
Array2<double, MFRQ, 10> OTHER;

// The tables interpolated onto FR(1..N), 0 outside each table.
void interpolate_other(const Freq& FR, int N) {
  for (const PhotTable& T : extra.tables) {
    for (int ij = 1; ij <= N; ++ij) {
      const double lam = lambda_of(FR(ij));
      const auto up = std::lower_bound(T.wl.begin(), T.wl.end(), lam);
      for (std::size_t c = 0; c < T.cases.size(); ++c) {
        double v = 0;
        if (up == T.wl.begin() && !T.wl.empty() && lam == T.wl.front()) {
          v = kMbF * T.at(0, c);
        } else if (up != T.wl.begin() && up != T.wl.end()) {
          v = T.interpolate(c, lam, static_cast<std::size_t>(up - T.wl.begin()));
        }
        OTHER(ij, T.cases[c]) = v;
      }
    }
  }
}

}  // namespace

void species_of(double code, int& Z, int& J) {
  Z = static_cast<int>(code);
  J = static_cast<int>(100 * (code - Z + double(1e-4f))) + 1;
}

void check_species(double code, const std::string& what) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", code);
  if (!(code >= 1 && code < MELEM + 1)) {
    stop_run(what + " has the species code " + text + ", which names no element 1 to 99");
  }
  int Z = 0, J = 0;
  species_of(code, Z, J);
  const int stages = std::min(Z + 1, MSTAGE);
  if (J > stages) {
    stop_run(what + " has the species code " + text + ": stage " + std::to_string(J) + " of element " +
             std::to_string(Z) + ", which has " + std::to_string(stages));
  }
}

void readph_unload() {
  extra = ExtraTables{};
  photcs.NPHT = 0;
}

void readph() {
  const int NFREQ = basnum.NFREQ;
  if (lblank.ISETNO <= 1) {
    // A new pass: the cases are kept, every table starts again.
    if (!extra.read) read_control();
    photcs.CSPH.fill(0);
    for (PhotTable& T : extra.tables) position(T, lambda_of(freqsy.FREQ(1)));
  } else {
    for (PhotTable& T : extra.tables) {
      if (T.state == 1) {
        T.state = 2;
        clear_cases(T, 1);
      }
    }
  }
  // On the standard-mode set grid points 1 and 2 are the set edges; in the
  // wind mode every point is its own.
  const bool edges = basicm.ISPHER <= 0;
  for (PhotTable& T : extra.tables) {
    if (T.state != 0) continue;
    interpolate_set(T, edges ? 3 : 1);
    if (edges) {
      for (int k : T.cases) {
        photcs.CSPH(1, k) = photcs.CSPH(3, k);
        photcs.CSPH(2, k) = photcs.CSPH(NFREQ, k);
      }
    }
  }
}

void phtion(int ID, Array1<double, MFRQ>& ABSO, Array1<double, MFRQ>& EMIS, const Array1<double, MFRQ>& FR,
            int N) {
  if (photcs.NPHT <= 0) return;
  static Freq PL, SE;
  const double T = modelp.TEMP(ID);
  planck(FR, N, T, PL, SE);
  const bool set_grid = &FR == &freqsy.FREQ;
  if (!set_grid && ID == 1) interpolate_other(FR, N);
  for (int k = 1; k <= photcs.NPHT; ++k) {
    const int lev = photcs.LEVPH(k);
    const double P =
        lev > 0 ? modelp.LEVPOP(lev, ID) : lte_population(photcs.ATPH(k), photcs.GPH(k), photcs.EPH(k), ID);
    for (int ij = 1; ij <= N; ++ij) {
      const double AB = SE(ij) * (set_grid ? photcs.CSPH(ij, k) : OTHER(ij, k)) * P;
      ABSO(ij) += AB;
      EMIS(ij) += AB * PL(ij);
    }
  }
}

void phtx(int ID, Array1<double, MFRQ>& ABSO, Array1<double, MFRQ>& EMIS, const Array1<double, MFRQ>& FR,
          int ICONT) {
  if (crsavg.AVFLAG == 0 && crsavq.NQSET == 0) return;
  static Freq PL, SE;
  const double T = modelp.TEMP(ID);
  const int NP = ICONT == 0 ? basnum.NFREQ : basnum.NFREQC;
  planck(FR, NP, T, PL, SE);
  // Points 1 and 2 are edges, copies of points 3 and NFREQ, only on the
  // standard-mode set grid.
  const bool edges = ICONT == 0 && basicm.ISPHER <= 0;
  const int IJ1 = edges ? 3 : 1;

  if (crsavg.AVFLAG != 0) {
    const int NLEVEL = basnum.NLEVEL;
    if (ID == 1) {
      for (int i = 1; i <= NLEVEL; ++i) {
        if (crsavg.AVSIGMAX(i) == 0) continue;
        interpolate_table(
            crsavg.AVNPTS(i), [&](int p) { return crsavg.AVFREQ(i, p); },
            [&](int p) { return crsavg.AVSIGMA(i, p); }, FR, IJ1, NP, IJP(i),
            [&](int ij, double s) { PHOTI(ij, i) = s; });
        if (edges) {
          PHOTI(1, i) = PHOTI(3, i);
          PHOTI(2, i) = PHOTI(basnum.NFREQ, i);
        }
      }
    }
    for (int i = 1; i <= NLEVEL; ++i) {
      if (crsavg.AVSIGMAX(i) == 0) continue;
      const double P = modelp.LEVPOP(i, ID);
      for (int ij = 1; ij <= NP; ++ij) {
        const double AB = SE(ij) * PHOTI(ij, i) * P;
        ABSO(ij) += AB;
        EMIS(ij) += AB * PL(ij);
      }
    }
  }

  if (crsavq.NQSET != 0) {
    const int NQSET = std::min(crsavq.NQSET, 10);
    if (ID == 1) {
      for (int k = 1; k <= NQSET; ++k) {
        if (crsavq.QSIGMAX(k) == 0) continue;
        interpolate_table(
            crsavq.QNPTS(k), [&](int p) { return crsavq.QFREQ(k, p); },
            [&](int p) { return crsavq.QSIGMA(k, p); }, FR, IJ1, NP, IJQ(k),
            [&](int ij, double s) { QPHOTI(ij, k) = s; });
      }
    }
    for (int k = 1; k <= NQSET; ++k) {
      if (crsavq.QSIGMAX(k) == 0) continue;
      const double P = lte_population(crsavq.QATION(k), crsavq.QG(k), crsavq.QE(k), ID);
      for (int ij = IJ1; ij <= NP; ++ij) {
        const double AB = SE(ij) * QPHOTI(ij, k) * P;
        ABSO(ij) += AB;
        EMIS(ij) += AB * PL(ij);
      }
    }
  }
}

}  // namespace korvane
