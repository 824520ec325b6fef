// Averaged-level cross-section tables: the explicit levels of kinds 50 to
// 100 and the non-explicit level sets listed in "fort.50".
#include "continuum/averaged_levels.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "common/utilities.hpp"
#include "continuum/extra_cross_sections.hpp"
#include "continuum/records.hpp"
#include "continuum/table_units.hpp"
#include "control/records.hpp"
#include "synthesis/records.hpp"

namespace korvane {

namespace {

constexpr const char* ERROR_EXPLICIT = " ERROR IN DATA FILE FOR BF SIG OF AVERAGED LEVELS (1)";
constexpr const char* ERROR_SETS = " ERROR IN DATA FILE FOR BF SIG OF AVERAGED LEVELS (2)";

// The points of one table that the run's range FR2..FR1 needs, in file
// order, and their largest cross-section (Mb, at least 0).
struct Window {
  std::vector<double> fr, cr;
  double max = 0;
};

// Reads the N points of a table through READ(f, c), which stops the run
// when a point is missing, and keeps its first point, the last point at or
// below FR2 before the range, the points inside it and the first point
// above FR1; the rest is read and dropped.
template <class Read>
Window window(int N, double FR1, double FR2, Read read) {
  Window w;
  const auto take = [&](double f, double c) {
    if (static_cast<int>(w.fr.size()) >= MAVPT) quit(" Too many frequencies in SIGAVS");
    w.fr.push_back(f);
    w.cr.push_back(c);
    w.max = std::max(w.max, c);
  };
  double pf = 0, pc = 0;  // the remembered previous point
  bool prev_first = true;
  bool collecting = true;
  for (int j = 1; j <= N; ++j) {
    double f = 0, c = 0;
    read(f, c);
    if (j == 1) {
      take(f, c);
      pf = f;
      pc = c;
      continue;
    }
    if (!collecting) continue;
    if (f > FR2) {
      if (!prev_first && pf <= FR2) take(pf, pc);
      take(f, c);
      if (f > FR1) {
        collecting = false;
        continue;
      }
    }
    pf = f;
    pc = c;
    prev_first = false;
  }
  return w;
}

// Stores a window reversed (decreasing frequency), in cm^2.
template <class F, class S>
int store(const Window& w, F freq, S sigma) {
  const int n = static_cast<int>(w.fr.size());
  for (int p = 1; p <= n; ++p) {
    freq(p) = w.fr[static_cast<std::size_t>(n - p)];
    sigma(p) = w.cr[static_cast<std::size_t>(n - p)] * 1e-18;
  }
  return n;
}

// The tables of the explicit levels of kinds 50 to 100, ion by ion.
void explicit_levels(double FR1, double FR2) {
  for (int IL = 1; IL <= basnum.NION; ++IL) {
    const int N1 = ionpar.NFIRST(IL), N2 = ionpar.NLAST(IL);
    int kind = 0;
    for (int i = N1; i <= N2; ++i) {
      crsavg.AVNPTS(i) = 2;
      crsavg.AVFREQ(i, 1) = FR1;
      crsavg.AVFREQ(i, 2) = FR2;
      crsavg.AVSIGMA(i, 1) = crsavg.AVSIGMA(i, 2) = 0;
      crsavg.AVSIGMAX(i) = 0;
      const int b = trapar.BFKIND(i);
      if (b < 50 || b > 100) continue;
      if (kind != 0 && b != kind) quit(" Incoherent file units in SIGAVS");
      kind = b;
    }
    if (kind == 0) continue;

    int unit = kind;
    if (!ionfil.FIBF(IL).trimmed().empty()) {
      unit = ionpar.IUNBF(IL);
      io::open(unit, ionfil.FIBF(IL).trimmed(), "OLD");
    } else {
      check_table_unit(unit, "sigavs: kind " + std::to_string(kind) + " of ion " + std::to_string(IL));
      if (!unit_has_file(unit)) quit(ERROR_EXPLICIT);
    }
    int IIAT = 0, IIZ = 0, NSUP = 0;
    if (io::read_list_stat(unit, IIAT, IIZ, NSUP) != 0) quit(ERROR_EXPLICIT);
    const int ntab = std::min(NSUP, N2 - N1 + 1);
    for (int t = 1; t <= ntab; ++t) {
      int IILO = 0, NFCRR = 0;
      double EELO = 0, GGLO = 0;
      if (io::read_list_stat(unit, IILO, EELO, GGLO, NFCRR) != 0) quit(ERROR_EXPLICIT);
      const int i = N1 + IILO - 1;
      if (i < N1 || i > N2) quit(" Inconsistent level numbering in SIGAVS");
      const Window w = window(NFCRR, FR1, FR2, [&](double& f, double& c) {
        if (io::read_list_stat(unit, f, c) != 0) quit(ERROR_EXPLICIT);
      });
      crsavg.AVSIGMAX(i) = w.max;
      if (w.max > 0) {
        crsavg.AVNPTS(i) = store(
            w, [&](int p) -> double& { return crsavg.AVFREQ(i, p); },
            [&](int p) -> double& { return crsavg.AVSIGMA(i, p); });
      }
    }
  }
}

// The non-explicit level sets of the entries of "fort.50".
void non_explicit_sets(double FR1, double FR2) {
  if (!unit_has_file(50)) return;
  int NUNIT = 0;
  if (io::read_list_stat(50, NUNIT) != 0 || NUNIT < 1) return;
  io::write_fmt(6,
                "(///,' DETAILED PHOTOIONIZATION CROSS-SECTIONS',' (NON-EXPLICIT LEVELS)',/,"
                "' ---------------------------------------',/)");
  for (int e = 1; e <= NUNIT; ++e) {
    double ATIR = 0;
    int INSA = 0, NQHTR = 0;
    if (io::read_list_stat(50, ATIR, INSA, NQHTR) != 0) return;
    const std::string entry = "sigavs: \"fort.50\" entry " + std::to_string(e);
    if (NQHTR < 0) stop_run(entry + " asks for " + std::to_string(NQHTR) + " sets");
    if (NQHTR > 0) check_species(ATIR, entry);
    check_table_unit(INSA, entry);
    crsavq.NQSET += NQHTR;
    if (crsavq.NQSET > 10) quit(" Too many BF cross-sections in SIGAVS");
    if (!unit_has_file(INSA)) quit(ERROR_SETS);
    int IIAT = 0, IIZ = 0, NSUP = 0;
    if (io::read_list_stat(INSA, IIAT, IIZ, NSUP) != 0) quit(ERROR_SETS);
    if (NQHTR > NSUP) {
      io::write_fmt(
          6, "(' NQHTR=',i4,' in Unit 50 input greater than NSUP=',i4,/' program resets NQHTR to NSUP'/)",
          NQHTR, NSUP);
      NQHTR = NSUP;
    }
    for (int s = 1; s <= NQHTR; ++s) {
      const int k = crsavq.NQSET - NQHTR + s;
      int IILO = 0, NFCRR = 0;
      double EELO = 0, GGLO = 0;
      if (io::read_list_stat(INSA, IILO, EELO, GGLO, NFCRR) != 0) quit(ERROR_SETS);
      crsavq.QATION(k) = ATIR;
      crsavq.QE(k) = EELO;
      crsavq.QG(k) = GGLO;
      const Window w = window(NFCRR, FR1, FR2, [&](double& f, double& c) { io::read_list(INSA, f, c); });
      crsavq.QSIGMAX(k) = w.max;
      if (w.max > 0) {
        crsavq.QNPTS(k) = store(
            w, [&](int p) -> double& { return crsavq.QFREQ(k, p); },
            [&](int p) -> double& { return crsavq.QSIGMA(k, p); });
        io::write_fmt(6, "(F7.2,I6,F13.3,I8)", ATIR, IILO, EELO, crsavq.QNPTS(k));
      }
    }
  }
}

}  // namespace

void sigavs() {
  const double FR1 = freqsy.FREQ(1), FR2 = freqsy.FREQ(2);
  crsavq.NQSET = 0;
  crsavq.QSIGMAX.fill(0);
  if (crsavg.AVFLAG != 0) explicit_levels(FR1, FR2);
  non_explicit_sets(FR1, FR2);
}

}  // namespace korvane
