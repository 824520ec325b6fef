// Non-LTE atomic lines: the matcher that attaches lines of the list to the
// explicit levels of their ion (by the limits file "fort.13", by energy
// windows midway between the levels, or by the quantum-number windows of the
// model atoms), and the per-depth opacity and source-function tables of
// tabulated non-LTE lines, from explicit populations or as a two-level atom.
#include "linelist/nlte_lines.hpp"

#include <cmath>
#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "common/utilities.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"

namespace korvane {

namespace {

constexpr int kLimits = 13;  // the NLTE limits file
constexpr int kLog = 11;     // line-selection log
constexpr double kErgToCm = 5.0341113e15;

// The ions whose lines are matched, i = 1..NIONTB, and their level windows
// per slot j; used by nltset alone.
struct Nl2par {
  Array2<double, MIONS, MLEV> ELIMEV;  // upper limit of the j-th even superlevel, cm^-1
  Array2<double, MIONS, MLEV> ELIMOD;  // the same for odd parity
  Array2<double, MIONS, MLEV> ELIMAU;  // upper end of the window of the j-th level of an added ion
  Array2<int, MIONS, MLEV> LEVEV;      // explicit level of the j-th even level (0 none)
  Array2<int, MIONS, MLEV> LEVOD;      // of the j-th odd level
  Array2<int, MIONS, MLEV> LEVAU;      // of the j-th level of an added ion
  Array1<int, MIONS> IONTB;            // explicit ion of an added ion (0: from the file)
  Array1<int, MIONS> NEVEN;            // even limits (0: added ion; < 0: never matched)
  Array1<int, MIONS> NODD;             // odd limits
  Array1<int, MIONS> NLEVTB;           // levels of an added ion
  Array1<int, MIONS> IATTB;            // atomic number
  Array1<int, MIONS> ICHTB;            // charge (0 neutral)
  int NIONTB{};
};
constinit Nl2par nl2par;

[[noreturn]] void refuse_limits(const std::string& what) {
  stop_run(" nltset: the NLTE limits file \"fort.13\": " + what);
}

std::string ion_name(int iat, int ich) {
  return "ion " + std::to_string(iat) + " of charge " + std::to_string(ich);
}

// Reads limits ELIM(i, 1..n) of ion i, one record each, refusing more than MLEV.
void read_limits(Array2<double, MIONS, MLEV>& elim, int i, int n, const char* parity) {
  auto& t = nl2par;
  if (n > MLEV) {
    refuse_limits(ion_name(t.IATTB(i), t.ICHTB(i)) + " has " + std::to_string(n) + " " + parity +
                  " limits, more than MLEV = " + std::to_string(MLEV));
  }
  for (int k = 1; k <= n; ++k) io::read_list(kLimits, elim(i, k));
}

// The ions of the limits file; a missing file or an unreadable first record gives none.
int read_limits_file() {
  auto& t = nl2par;
  if (io::open_stat(kLimits, "fort.13", "OLD") != 0) return 0;
  int n = 0;
  if (io::read_list_stat(kLimits, n) != 0) n = 0;
  if (n > MIONS) {
    refuse_limits("it names " + std::to_string(n) + " ions, more than MIONS = " + std::to_string(MIONS));
  }
  for (int i = 1; i <= n; ++i) {
    io::read_list(kLimits, t.IATTB(i), t.ICHTB(i));
    io::read_list(kLimits, t.NEVEN(i));
    t.IONTB(i) = 0;
    t.NLEVTB(i) = 0;
    t.NODD(i) = 0;
    if (t.NEVEN(i) <= 0) continue;
    read_limits(t.ELIMEV, i, t.NEVEN(i), "even");
    io::read_list(kLimits, t.NODD(i));
    if (t.NODD(i) >= 1) {
      read_limits(t.ELIMOD, i, t.NODD(i), "odd");
    } else {
      t.NODD(i) = t.NEVEN(i);
      for (int k = 1; k <= t.NEVEN(i); ++k) t.ELIMOD(i, k) = t.ELIMEV(i, k);
    }
  }
  io::close(kLimits);
  return n < 0 ? 0 : n;
}

// Atomic number of the explicit ion ION.
int atomic_number(int ion) { return atopar.NZAT(levpar.IAT(ionpar.NFIRST(ion))); }

// Attaches the levels of file ion i to its explicit ion, even ones (label
// characters 2-5 "even") and odd ones in level order.
void attach_file_ion(int i) {
  auto& t = nl2par;
  int ion = 0;
  for (int k = 1; k <= basnum.NION; ++k) {
    if (atomic_number(k) == t.IATTB(i) && ionpar.IZ(k) - 1 == t.ICHTB(i)) ion = k;
  }
  if (ion == 0) quit(" INCONSISTENCY IN UNIT 13 INPUT - NLTE");
  int neven = 0, nodd = 0;
  for (int l = ionpar.NFIRST(ion); l <= ionpar.NLAST(ion); ++l) {
    if (printp.LEVLAB(l).view().substr(1, 4) == "even") {
      ++neven;
      t.LEVEV(i, neven) = l;
      io::write_list(kLog, "super-e ", i, l, neven, t.ELIMEV(i, neven));
    } else {
      ++nodd;
      t.LEVOD(i, nodd) = l;
      io::write_list(kLog, "super-o ", i, l, nodd, t.ELIMOD(i, nodd));
    }
  }
}

// Whether the first N table ions hold the ion of atomic number IAT, charge ICH.
bool in_table(int iat, int ich, int n) {
  for (int i = 1; i <= n; ++i) {
    if (nl2par.IATTB(i) == iat && nl2par.ICHTB(i) == ich) return true;
  }
  return false;
}

// Adds the explicit ions that the file does not name, with energy windows
// midway between their levels; returns the table's size.
int add_explicit_ions(int m) {
  auto& t = nl2par;
  for (int ion = 1; ion <= basnum.NION; ++ion) {
    const int n0 = ionpar.NFIRST(ion), n1 = ionpar.NLAST(ion);
    const int iat = atomic_number(ion);
    const int ich = ionpar.IZ(ion) - 1;
    if (levpar.IMODAT(iat) >= 1 || iat <= 2 || in_table(iat, ich, m) || n1 - n0 + 1 <= 1) continue;
    ++m;
    if (m > MIONS) {
      refuse_limits("its ions and the explicit ions added to them make more than MIONS = " +
                    std::to_string(MIONS) + " ions to match (at " + ion_name(iat, ich) + ")");
    }
    t.NLEVTB(m) = n1 - n0 + 1;
    t.IONTB(m) = ion;
    t.NEVEN(m) = 0;
    t.NODD(m) = 0;
    t.IATTB(m) = iat;
    t.ICHTB(m) = ich;
    const auto e = [n0](int l) { return kErgToCm * (levpar.ENION(n0) - levpar.ENION(l)); };
    for (int l = n0; l <= n1; ++l) {
      const int j = l - n0 + 1;
      double lim;
      if (l < n1) {
        lim = e(l) + (e(l + 1) - e(l)) / 2;
      } else if (basicm.NLTOPT == 1) {
        lim = kErgToCm * levpar.ENION(n0);  // the ionisation limit
      } else {
        lim = e(l) + (e(l) - e(l - 1)) / 2;
      }
      t.ELIMAU(m, j) = lim;
      t.LEVAU(m, j) = l;
    }
  }
  return m;
}

// Mode 0: the table from the limits file and the explicit ions.
void build_table() {
  auto& t = nl2par;
  for (auto* a : {&t.ELIMEV, &t.ELIMOD, &t.ELIMAU}) a->fill(0);
  for (auto* a : {&t.LEVEV, &t.LEVOD, &t.LEVAU}) a->fill(0);
  const int nfile = read_limits_file();
  for (int i = 1; i <= nfile; ++i) {
    if (t.NEVEN(i) > 0) attach_file_ion(i);
  }
  t.NIONTB = add_explicit_ions(nfile);
  if (iprntr.IPRNTR >= 1 && basicm.NLTOPT >= 1) {
    io::write_list(kLog, "NLTSET: IAT ION      LAMBDA     EXCL       EXCU    ILWN  IUN");
  }
}

// The level of the first window j <= n whose upper limit is not below E, or 0.
int first_window(const Array2<double, MIONS, MLEV>& elim, const Array2<int, MIONS, MLEV>& lev, int i, int n,
                 double E, bool& found) {
  for (int j = 1; j <= n; ++j) {
    if (E <= elim(i, j)) {
      found = true;
      return lev(i, j);
    }
  }
  found = false;
  return 0;
}

// The level of ion i whose energy and quantum-number windows hold E and
// IS, IL, IP (-1: any); the last one that fits, with the number that fit.
int window_level(int i, double E, int IS, int IL, int IP, int& fits) {
  const auto& w = levlimits;
  const auto within = [](int q, int lo, int hi) { return q == -1 || (lo <= q && q <= hi); };
  fits = 0;
  int best = 0;
  for (int j = 1; j <= nl2par.NLEVTB(i); ++j) {
    const int l = nl2par.LEVAU(i, j);
    if (w.ELIMLO(l) <= E && E <= w.ELIMHI(l) && within(IS, w.ISLO(l), w.ISHI(l)) &&
        within(IL, w.ILLO(l), w.ILHI(l)) && within(IP, w.IPLO(l), w.IPHI(l))) {
      ++fits;
      best = l;
    }
  }
  return best;
}

}  // namespace

void nltset(int IMODE, int IL, int IAT, int ION, double ALAM, double EXCL, double EXCU, double, double,
            int ISQL, int ILQL, int IPQL, int ISQU, int ILQU, int IPQU, int& IEVEN, int& INNLT0,
            int& ILMATCH) {
  auto& t = nl2par;
  if (IMODE == 0) {
    build_table();
    return;
  }
  if (t.NIONTB < 1) return;
  int INION = 0;
  for (int i = 1; i <= t.NIONTB; ++i) {
    if (t.IATTB(i) == IAT && t.ICHTB(i) == ION - 1) INION = i;
  }
  if (levpar.IMODAT(IAT) > 0 || INION == 0) return;

  const int NLTOPT = basicm.NLTOPT;
  int ILWN = 0, IUN = 0;
  if (t.NEVEN(INION) == 0) IEVEN = 2;
  bool found = false;
  if (t.NEVEN(INION) < 0) {
    // A file ion that is never matched.
  } else if (IEVEN == 1 || IEVEN == 0) {
    // The record's first level against the even limits, its second against the odd ones.
    const bool first_lower = IEVEN == 1;
    const auto& elo = first_lower ? t.ELIMEV : t.ELIMOD;
    const auto& llo = first_lower ? t.LEVEV : t.LEVOD;
    const auto& eup = first_lower ? t.ELIMOD : t.ELIMEV;
    const auto& lup = first_lower ? t.LEVOD : t.LEVEV;
    const int nlo = first_lower ? t.NEVEN(INION) : t.NODD(INION);
    const int nup = first_lower ? t.NODD(INION) : t.NEVEN(INION);
    ILWN = first_window(elo, llo, INION, nlo, EXCL, found);
    if (found) IUN = first_window(eup, lup, INION, nup, EXCU, found);
  } else {
    const int ion = t.IONTB(INION);
    if (ion > 0 && nxtini.LLOPT < 10 && ionpar.ILIMITS(ion) == 1) {
      int nlow = 0, nup = 0;
      ILWN = window_level(INION, EXCL, ISQL, ILQL, IPQL, nlow);
      if (nlow > 1) {
        io::write_fmt(kLog, "(A55,1X,F12.4)", " NLTSET: WARNING-- multiple matches for lower level of ",
                      ALAM);
      }
      if (nlow > 0) {
        IUN = window_level(INION, EXCU, ISQU, ILQU, IPQU, nup);
        if (nup > 1) {
          io::write_fmt(kLog, "(A55,1X,F12.4)", " NLTSET: WARNING-- multiple matches for upper level of ",
                        ALAM);
        }
      }
      ILMATCH = (nlow == 0 || nup == 0) ? 0 : (nlow == 1 && nup == 1 ? 1 : 2);
    } else {
      ILWN = first_window(t.ELIMAU, t.LEVAU, INION, t.NLEVTB(INION), EXCL, found);
      if (found) {
        bool up = false;
        IUN = first_window(t.ELIMAU, t.LEVAU, INION, t.NLEVTB(INION), EXCU, up);
      }
    }
    if (iprntr.IPRNTR > 0 && NLTOPT > 0) {
      io::write_fmt(kLog, "(10x,2(i2,1x),3x,3(F10.3,1x),2(i4,1x))", IAT, ION, ALAM, EXCL, EXCU, ILWN, IUN);
    }
  }

  // Marking by the option: 5 tabulated; 4 both levels explicit; 3 the lower one; else always.
  if (NLTOPT == 5) {
    ++INNLT0;
    lintot.LINNLC(IL) = INNLT0;
  } else if (NLTOPT == 4) {
    if (ILWN > 0 && IUN > 0) lintot.LINNLC(IL) = -1;
  } else if (NLTOPT == 3) {
    if (ILWN > 0) lintot.LINNLC(IL) = -1;
  } else {
    lintot.LINNLC(IL) = -1;
  }
  const double x = double(1e-15f) * lintot.LINFRQ(IL);
  lintot.LINBNU(IL) = static_cast<float>(0.014743 * x * x * x);
  lintot.LINLLO(IL) = ILWN;
  lintot.LINLUP(IL) = IUN;
}

double lte_level_population(int Z, int J, int ID, double ENERGY_K) {
  const double TEM1 = 1 / modelp.TEMP(ID);
  if (J <= atobln.ENEV.size2()) {
    const double PP = nltpop.NLTPOP(Z, J, ID);
    if (PP != 0) return PP * std::exp((11607.57147277065 * atobln.ENEV(Z, J) - ENERGY_K) * TEM1);
  }
  return modelp.POPNU(ID, J, Z) * std::exp(-ENERGY_K * TEM1);
}

double eps(double T, double ANE, double ALAM, int ION, int IUN) {
  const double X = 1.438e8 / (ALAM * T);
  const double XKT = 12390 / ALAM;  // photon energy, eV
  const double TT = 0.75 * X;
  const double T1 = 1 + 0.75 * X;
  const double A = 4.36e7 * XKT * XKT / (1 - std::exp(-X));
  double C;
  if (ION == 1) {
    C = ANE * double(2.16f) / (T * std::sqrt(T)) / std::pow(X, double(1.68f));
  } else {
    const double B = std::log(T1 / TT) + double(1.1f) - double(0.4f) / (T1 * T1);
    C = ANE * std::sqrt(T) * X * B / (XKT * XKT) * (IUN == 0 ? double(7.75e-8f) : double(2.58e-8f));
  }
  return C / (A + C);
}

double xk2dop(double TAU) {
  if (TAU <= 0) return 1;
  constexpr double s = 1.772453851, r = 2.506628275;
  if (TAU <= 11) {
    constexpr double a1 = -0.1117897, a2 = -0.1249099917, a3 = -0.009136358767, a4 = -0.0003370280896;
    constexpr double b1 = 0.1566124168, b2 = 0.00901326166, b3 = 0.0001908481163, b4 = -1.54741775e-07,
                     b5 = -6.657439727e-09;
    const double P = 1 + TAU * (a1 + TAU * (a2 + TAU * (a3 + TAU * a4)));
    const double Q = 1 + TAU * (b1 + TAU * (b2 + TAU * (b3 + TAU * (b4 + TAU * b5))));
    return P / Q + (TAU / r) * std::log(TAU / s);
  }
  constexpr double c1 = 19.15049608, c2 = 100.7986843, c3 = 129.5307533, c4 = -31.43372468;
  constexpr double d1 = 19.68910391, d2 = 110.2576321, d3 = 169.4911399, d4 = -16.69969409, d5 = -36.66448;
  const double lg = std::log(TAU / s);
  const double y = 1 / lg;
  const double P = 1 + y * (c1 + y * (c2 + y * (c3 + y * c4)));
  const double Q = 1 + y * (d1 + y * (d2 + y * (d3 + y * (d4 + y * d5))));
  return P / Q / (2 * TAU * std::sqrt(lg));
}

void nlte(int IL, int ILWN, int IUN, double GI, double GJ) {
  const int K = lintot.LINNLC(IL);
  if (K <= 0) return;
  const int Z = lintot.LINION(IL) / 100;
  const int J = lintot.LINION(IL) % 100;
  const double nu = lintot.LINFRQ(IL);
  const double EGF = static_cast<float>(std::exp(double(lintot.LINGFL(IL))));
  const double x = double(1e-15f) * nu;
  const double BNU = 0.014743 * x * x * x;  // 2 h nu^3 / c^2
  const double DP0 = 3.33564e-11 * nu;
  const double DP1 = 1.651e8 / atobln.AMAS(Z);
  const double ELO = lintot.LINELO(IL), EUP = lintot.LINEUP(IL);
  const bool wind = basicm.ISPHER > 0;
  // A line without usable weights gets its LTE opacity and the Planck
  // function, so that no entry of an earlier portion stays in the table.
  const bool lte = GI <= 0 || GJ <= 0;

  double TAU = 0, ABP = 0;
  for (int ID = 1; ID <= basnum.ND; ++ID) {
    const double T = modelp.TEMP(ID);
    const double DOP = DP0 * std::sqrt(modelp.VTURB2(ID) + DP1 * T);
    if (ILWN <= 0 || lte) {
      const double X = std::exp(4.79928144e-11 * nu / T);
      const double AB0 = (1 - 1 / X) * modelp.POPNU(ID, J, Z) * EGF * std::exp(-ELO / T) / DOP;
      linnlt.NLTOPA(K, ID) = AB0;
      if (lte) {
        linnlt.NLTSRC(K, ID) = BNU / (X - 1);
        continue;
      }
      // Line-centre optical depth by the trapezoid in column mass.
      const double AB =
          double(1.77245f) * AB0 + (wind ? modelp.ABSCON(lintot.LINCON(IL), ID) : modelp.ABSREF(ID));
      if (ID == 1) {
        TAU = AB / modelp.DENS(1) * modelp.CMASS(1) / 2;
      } else {
        TAU += (ABP / modelp.DENS(ID - 1) + AB / modelp.DENS(ID)) *
               (modelp.CMASS(ID) - modelp.CMASS(ID - 1)) / 2;
      }
      ABP = AB;
      const double E = eps(T, modelp.ELEC(ID), double(2.997925e18f) / nu, J, IUN);
      linnlt.NLTSRC(K, ID) = BNU / (X - 1) * std::sqrt(E / (E + (1 - E) * xk2dop(TAU)));
      continue;
    }

    // Explicit lower level.
    const double PI = modelp.LEVPOP(ILWN, ID) / levpar.G(ILWN);
    double PJ, COR = 1;
    if (IUN > 0) {
      PJ = modelp.LEVPOP(IUN, ID) / levpar.G(IUN);
      // The list's level separation in place of the model atom's.
      COR = std::exp(((levpar.ENION(IUN) - levpar.ENION(ILWN)) / double(1.38054e-16f) + (EUP - ELO)) / T);
    } else {
      PJ = lte_level_population(Z, J, ID, EUP);
    }
    double X = PJ > 0 ? COR * PI / PJ : 1;
    if (X == 1) X = std::exp(double(4.79928e-11f) * nu / T);
    linnlt.NLTSRC(K, ID) = BNU / (X - 1);
    linnlt.NLTOPA(K, ID) = PI > 0 ? EGF * (1 - 1 / X) * PI / DOP : 0;
  }
}

}  // namespace korvane
