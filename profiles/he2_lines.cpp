// He II lines of the series that reach the set: level populations from the
// model or from the Saha-Boltzmann formula with occupation probabilities,
// the upper-level ranges, and the tabulated or approximate Stark profiles.
#include "profiles/he2_lines.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "profiles/helium_tables.hpp"
#include "profiles/profile_tables.hpp"
#include "profiles/records.hpp"
#include "profiles/stark.hpp"
#include "synthesis/hydrogen_set.hpp"
#include "synthesis/records.hpp"

namespace korvane {

namespace {

constexpr int kNPop = 60;                // He II levels with populations, and the highest upper level
constexpr double kIonK = 631479;         // ionisation energy of He II / k, K
constexpr double kCid = 0.02654;         // pi e^2 / (m c), cm^2 Hz
constexpr double kInvC = 3.3356404e-19;  // 1 / c, s per Angstrom

// Populations of the depth in hand, the running sums per point and the
// junction of the last approximate profile (divhe2 may keep it).
Array1<double, kNPop> PJ;
Array1<double, MFRQ> ABSO;
Array1<double, MFRQ> EMIS;
double DIV = 0;

struct Depth {
  int id;
  double t;     // temperature, K
  double f0;    // normal field strength
  double dop0;  // 1e8 times the Doppler velocity: DOP0 / WL0 (Angstrom) is the Doppler width in Hz
};

// PJ(1..60) at depth ID: the model's He II levels where He II is explicit,
// above them LTE relative to He III with the occupation probabilities.
Depth populations(int id) {
  const double t = modelp.TEMP(id);
  const double ne = modelp.ELEC(id);
  const int iel = auxind.IELHE2;
  const double anp = iel > 0 ? modelp.LEVPOP(ionpar.NNEXT(iel), id) : modelp.POPNU(id, 3, 2);
  const int nlhe2 = iel > 0 ? ionpar.NLAST(iel) - ionpar.NFIRST(iel) + 1 : 0;
  const double pp = 4.1412e-16 * ne * anp / (t * std::sqrt(t));
  for (int n = 1; n <= kNPop; ++n) {
    const double nn = double(n) * n;
    PJ(n) = n <= nlhe2 ? modelp.LEVPOP(ionpar.NFIRST(iel) + n - 1, id)
                       : pp * nn * std::exp(kIonK / (nn * t)) * modelp.OCCHE2(n, id);
  }
  return {id, t, 3.906e-11 * std::pow(ne, 2.0 / 3.0), 1e8 * std::sqrt(modelp.VTURB2(id) + 4.12e7 * t)};
}

// The profile table of line i -> j, 0 when it has none (or tables are off).
int table_line(int i, int j) {
  if (hheprf.IHE2PR <= 0) return 0;
  if (i == 2 && j == 3) return 1;
  if (i == 3 && j == 4) return 8;
  if (i == 3 && j >= 5 && j <= 10) return j - 3;
  if (i == 4 && j <= 7) return j + 12;
  if (i == 4 && j >= 8 && j <= 15) return j + 1;
  return 0;
}

// Adds to the sums at points ij0..ij1 the lines of series ISERHE with the
// upper levels MHELOW, MHEUPP of the set (or of the point) whose red edge is FRED.
void add_lines(const Depth& d, int iserhe, int mhelow, int mheupp, double fred, int ij0, int ij1) {
  const int id = d.id;
  int iserl = iserhe;
  if (iserhe >= 4) iserl = iserhe - 1;
  if (iserhe >= 6) iserl = iserhe - 2;
  if (iserhe >= 8) iserl = iserhe - 3;
  if (iserhe >= 10) iserl = iserhe - 4;
  const bool vacuum = inppar.AIRLIM > 2000;

  for (int i = iserl; i <= iserhe; ++i) {
    // Upper levels: from the level whose line lies at the red edge.
    const double frl = FRHE[i - 1];
    int m1 = mhelow;
    if (i < iserhe && frl > fred) m1 = static_cast<int>(std::sqrt(double(i) * i * frl / (frl - fred)));
    int m2 = m1 + 1;
    if (i >= m1) m1 = i + 1;
    // Near the series limit of low-gravity stars only the two lines M1, M1 + 1.
    const bool two = inppar.LOGG < 6 && ((m1 <= 6 && i == 2) || (m1 <= 4 && i == 1));
    if (!two) {
      m1 = m1 - 1;
      m2 = std::min(mheupp + 3, kNPop);
    }
    if (inppar.LOGG > 6) {
      m2 = m2 + 5;
      m1 = m1 - 3;
      if (i + 6 < m1) m1 = m1 - 3;
    }
    m1 = std::max(m1, i + 1);
    m2 = std::min(m2, kNPop);

    const double ii = double(i) * i;
    for (int j = m1; j <= m2; ++j) {
      const double jj = double(j) * j;
      const double abtra = PJ(i) * modelp.OCCHE2(j, id);
      const double emtra =
          PJ(j) * modelp.OCCHE2(i, id) * (ii / jj) * std::exp(kIonK * (1 / ii - 1 / jj) / d.t);
      const auto add = [abtra, emtra, ij0, ij1](auto sg) {
        for (int ij = ij0; ij <= ij1; ++ij) {
          const double s = sg(ij);
          ABSO(ij) += abtra * s;
          EMIS(ij) += emtra * s;
        }
      };

      if (const int L = table_line(i, j); L > 0) {
        // 227.7776 puts the lines with i > 2 at their air wavelengths.
        const double wlin = (i <= 2 || vacuum ? 227.838 : 227.7776) / (1 / ii - 1 / jj);
        const double fid = kCid * OSCHE2[L - 1];
        const int nwl = he2prf.NWLHE2(L);
        double w[MHE2WL];
        double p[MHE2WL];
        for (int k = 1; k <= nwl; ++k) {
          w[k - 1] = he2prf.WLHE2(L, k);
          p[k - 1] = he2prf.PRFHE2(L, id, k);
        }
        const std::span<const double> grid(w, static_cast<std::size_t>(nwl));
        add([&](int ij) {
          const double al = std::log10(std::max(std::fabs(freqsy.WLAM(ij) - wlin), 1e-4));
          const int k = profile_tables::interval(grid, al) - 1;
          return std::pow(10.0, profile_tables::line(w[k], p[k], w[k + 1], p[k + 1], al)) * fid;
        });
        continue;
      }

      double xkij = 0;
      double wl0 = 0;
      double fij = 0;
      double fij0 = 0;
      stark0(i, j, 2, xkij, wl0, fij, fij0);
      auxhyd.STKF0 = xkij * d.f0;
      const double fxk1 = 1 / auxhyd.STKF0;
      const double dop = d.dop0 / wl0;
      auxhyd.STBNU = fxk1 * wl0 * wl0 * kInvC;
      auxhyd.STDOP = auxhyd.STBNU * dop;
      const double fid = auxhyd.STBNU * fij * kCid;
      double ad = 0;
      divhe2(ad, DIV);
      const double div = DIV;
      add([=](int ij) { return starka(fxk1 * std::fabs(freqsy.WLAM(ij) - wl0), ad, div, 1.0) * fid; });
    }
  }
}

// Stimulated emission and the emission coefficient from the sums at ij0..ij1.
void finish(const Depth& d, int ij0, int ij1, Array1<double, MFRQ>& ablin, Array1<double, MFRQ>& emlin) {
  for (int ij = ij0; ij <= ij1; ++ij) {
    const double fr = freqsy.FREQ(ij);
    const double xkf = std::exp(-4.79928e-11 * fr / d.t);
    const double f15 = 1e-15 * fr;
    ablin(ij) = ABSO(ij) - xkf * EMIS(ij);
    emlin(ij) = 0.014743 * f15 * f15 * f15 * xkf * EMIS(ij);
  }
}

}  // namespace

void he2lin(int ID, int IJ0, int IJ1, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN) {
  for (int ij = IJ0; ij <= IJ1; ++ij) ABLIN(ij) = EMLIN(ij) = 0;
  if (he2par.IHE2L <= 0) return;
  const Depth d = populations(ID);
  for (int ij = IJ0; ij <= IJ1; ++ij) ABSO(ij) = EMIS(ij) = 0;
  add_lines(d, he2par.ISERHE, he2par.MHELOW, he2par.MHEUPP, freqsy.FREQ(2), IJ0, IJ1);
  finish(d, IJ0, IJ1, ABLIN, EMLIN);
}

void he2liw(int ID, Array1<double, MFRQ>& ABLIN, Array1<double, MFRQ>& EMLIN) {
  const int nfreq = basnum.NFREQ;
  for (int ij = 1; ij <= nfreq; ++ij) ABLIN(ij) = EMLIN(ij) = 0;
  if (he2par.IFHE2 < 1) return;
  const Depth d = populations(ID);
  for (int ij = 1; ij <= nfreq; ++ij) {
    ABSO(ij) = EMIS(ij) = 0;
    if (he2paw.IHE2LW(ij) > 0) {
      add_lines(d, he2paw.ISERHEW(ij), he2paw.MHELOWW(ij), he2paw.MHEUPPW(ij), freqsy.FREQ(ij), ij, ij);
    }
  }
  finish(d, 1, nfreq, ABLIN, EMLIN);
}

}  // namespace korvane
