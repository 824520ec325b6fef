// The molecular lines of a set: the lines of a list's loaded portion that lie
// in the set or reach it with their wings, within a fifth of the atomic
// cutoff, each with the grid point nearest to its centre. The grid itself
// comes from the atomic lines.
#include "synthesis/molecular_set.hpp"

#include <algorithm>

#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/utilities.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"
#include "synthesis/records.hpp"
#include "synthesis/set_grid.hpp"

namespace korvane {

namespace {

constexpr double C_NM = 2.997925e17;  // speed of light, nm/s

// Makes entry N of a column of the set arrays storable, growing it by doubling.
template <class V>
void make_room(V& v, long n, int ilist) {
  const long have = v.size(ilist);
  if (n > have) v.ensure(std::max(n, std::min<long>(std::max<long>(2 * have, 1024), MLINM)), ilist);
}

}  // namespace

void molset(int ILIST) {
  // Kept between calls, per list: the entries of MSETLP and the last line
  // of the previous set (the resume point of the identification-only mode).
  static Array1<int, MLIST> NMLPRV;
  static Array1<int, MLIST> MLLAST;

  // 1.-3. A list done stays done; one whose last line read lies before the set is done now.
  if (moltot.MLDONE(ILIST) != 0) return;
  const int MODRUN = basicm.MODRUN;
  const int ISETNO = lblank.ISETNO;
  int& IPRSEM = mlinre.IPRSEM(ILIST);
  int& IREADM = mlinre.IREADM(ILIST);
  IPRSEM = 0;
  int n = 0;
  IREADM = (ISETNO <= 1 || MODRUN == 1 || MODRUN == -1) ? 0 : 1;
  const auto& FREQ = freqsy.FREQ;
  const double nu1 = FREQ(1), nu2 = FREQ(2);
  const double lam0 = C_NM / nu1, lam1 = C_NM / nu2;
  if (alendm.WLMEND(ILIST) < lam0) {
    moltot.MLDONE(ILIST) = 1;
    moltot.NMLSET(ILIST) = 0;
    return;
  }

  // 4. Step, cutoff (a fifth of the atomic one) and step in frequency.
  const double S = grid_step(lam0);
  const double C = double(0.2f) * blapar.CUTOFF;
  const double Snu = S * double(3e16f) / (lam0 * lam0);

  // 5.-6. The scan: the previous set's lines first while they lie before the set.
  int il = (MODRUN == -1 && ISETNO > 1) ? MLLAST(ILIST) : 0;
  const int NMLIN = moltot.NMLIN(ILIST);
  const auto prev = [ILIST](int i) { return moltot.MSETLP(i, ILIST); };
  const auto freq = [ILIST](int l) { return moltot.MLFRQ(l, ILIST); };
  for (;;) {
    const int IL0 = next_candidate(IREADM, IPRSEM, il, prev, NMLPRV(ILIST), nu1, freq);
    if (IL0 > NMLIN) break;
    const double nu0 = moltot.MLFRQ(IL0, ILIST);
    const double lam = C_NM / nu0;
    const double E = moltot.MLEXT(IL0, ILIST);
    if (lam < lam0 - C) continue;
    if (lam > lam1 + C) break;
    if (nu0 - nu1 > Snu + E && lam < lam0) continue;
    if (nu2 - nu0 > Snu + E) continue;
    ++n;
    if (n > mlinm_set) {
      io::write_list(6, "nlinm,mlinm", n, mlinm_set);
      quit("too many molecular lines in a set");
    }
    make_room(moltot.MSETLN, n, ILIST);
    moltot.MSETLN(n, ILIST) = IL0;
  }

  // 7.-8. Grid points of the line centres.
  const int NFREQ = basnum.NFREQ;
  const double span = nu1 - nu2;
  linctr.FRCON = span != 0 ? (NFREQ - 3) / span : 0.0;
  if (n > 0) make_room(linctr.IJCNTM, n, ILIST);
  for (int i = 1; i <= n; ++i) {
    const double nu0 = moltot.MLFRQ(moltot.MSETLN(i, ILIST), ILIST);
    int ij = centre_estimate(nu1, nu0, linctr.FRCON);
    if (3 < ij && ij < NFREQ) ij = refine_centre(ij, nu0, 3, NFREQ);
    linctr.IJCNTM(i, ILIST) = ij;
  }

  // 9. The sample kept for the next set.
  if (n > 0) make_room(moltot.MSETLP, n, ILIST);
  for (int i = 1; i <= n; ++i) moltot.MSETLP(i, ILIST) = moltot.MSETLN(i, ILIST);
  moltot.NMLSET(ILIST) = n;
  NMLPRV(ILIST) = n;
  MLLAST(ILIST) = n > 0 ? moltot.MSETLN(n, ILIST) : 0;
}

}  // namespace korvane
