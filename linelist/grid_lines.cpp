// The atomic line list of an opacity-table grid point: every line is tested
// against the continuum of the point next to it (record conabs), with a low
// threshold that is relaxed before the first strong line and in the far
// infrared; a kept line's extent follows from its own strength, and no line
// is made non-LTE.
#include <algorithm>
#include <cmath>
#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/line_record.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"
#include "linelist/atomic_lines.hpp"
#include "linelist/atomic_list.hpp"
#include "linelist/records.hpp"
#include "optable/records.hpp"
#include "synthesis/records.hpp"

namespace korvane {

using namespace atomic_list;

namespace {

LineValues v;

}  // namespace

// Two choices where the selection leaves the way open:
// - The wing factor AFAC is 10 x RSTD with RSTD = 1/OPRMIN (OPRMIN scaled),
//   fixed afresh at every call: 10 is the element factor of the first call
//   (no record read yet), so that no grid point depends on the last record
//   of the previous call; RSTD enters once (squared it gives extents of
//   absurd size).
// - Every record is decoded, whatever the sign of LLOPT.
void inilin_grid() {
  if (igrddd.IGRSET == 0) return;
  const int IDSTD = basicm.IDSTD;
  const int NFREQC = basnum.NFREQC;
  const double CUTOFF = blapar.CUTOFF;
  const bool binary = lispar.IBIN(0) != 0;

  // The selection ratio, scaled for this call only.
  const double RELOP0 = blapar.OPRMIN;
  const double OPRMIN = std::clamp(double(0.001f) * RELOP0, double(1e-5f), double(1e-4f));
  blapar.OPRMIN = OPRMIN;

  int IJCON = 2;
  int IL = 0;
  int IGRIE0 = 0;
  restart_cut_list();

  // Entry values.
  const double ALAM00 = limpar.ALAM0;
  double END = C_NM / limpar.FRFIN;
  const double DW0 = blapar.DOPSTD * 1e7 / limpar.ALAM0;
  const double DOPLAM = DW0 * limpar.ALAM0 * limpar.ALAM0 / C_NM;
  const double DSTDID = std::sqrt(1.4e7 * modelp.TEMP(IDSTD));
  const double TSTD = modelp.TEMP(IDSTD);
  double ABSTA = conabs.GABSC(1);
  io::write_fmt(6, "(/' read line list with alam0, alast',2f10.3,1p3e11.3/)", limpar.ALAM0, END,
                modelp.ABSREF(IDSTD), ABSTA);
  const double AFAC = 10 * (1 / OPRMIN);
  double AFILIN = END;

  skip_to_interval(kList, binary, limpar.ALAM0 - CUTOFF);

  LineRecord rec;
  rec.NPR = 10;
  rec.NPI = 0;
  bool damping_warned = false;
  for (;;) {
    v.ILWN = v.IUN = v.IPRF = 0;
    v.GS = v.GW = 0;
    if (!binary) {
      const int status = io::read_list_stat(kList, v.ALAM, v.ANUM, v.GF, v.EXCL, v.QL, v.EXCU, v.QU, v.AGAM,
                                            v.GS, v.GW, v.INEXT);
      if (status < 0) break;
      if (status > 0) continue;
      // A second record belongs to its line; it is not a line of its own.
      if (v.INEXT != 0) io::read_list(kList, v.WGR1, v.WGR2, v.WGR3, v.WGR4, v.ILWN, v.IUN, v.IPRF);
    } else {
      const int status = read_line_record_stat(kList, rec);
      if (status < 0) break;
      if (status > 0) {
        stop_run("binary line record shorter than 10 reals on unit " + std::to_string(kList) + ", file \"" +
                 io::file_name(kList) + "\"");
      }
      take_reals(rec, v);
    }
    if (inppar.AIRLIM > 2000 && v.ALAM > 200) v.ALAM = air_to_vacuum(v.ALAM);
    if (v.ALAM > END + CUTOFF) break;
    const double FR0 = C_NM / v.ALAM;

    // Element and stage; levels in increasing energy.
    const int IAT = static_cast<int>(static_cast<float>(v.ANUM));
    if (IAT < 1 || IAT > MELEM) continue;
    const int ION = static_cast<int>(100 * (v.ANUM - IAT + 1e-4)) + 1;
    if (ION > atoini.NSTAGE(IAT)) continue;
    v.EXCL = std::abs(v.EXCL);
    v.EXCU = std::abs(v.EXCU);
    if (v.EXCL > v.EXCU) {
      std::swap(v.EXCL, v.EXCU);
      std::swap(v.QL, v.QU);
    }
    const double GFP = double(2.3025851f) * v.GF - double(4.201467f);
    const double EPP = double(1.4387887f) * v.EXCL;

    // The continuum next to the line: one step along the grid per record at most.
    if (freqsy.FREQC(IJCON) > FR0 && IJCON < NFREQC) {
      ++IJCON;
      ABSTA = 0.5 *
              (conabs.GABSC(IJCON) + conabs.GSCAC(IJCON) + conabs.GABSC(IJCON - 1) + conabs.GSCAC(IJCON - 1));
    }
    modelp.ABSREF(IDSTD) = ABSTA;

    const double DOP = DSTDID * 1e7 / v.ALAM;
    const double ABID = std::exp(GFP - EPP / TSTD) * modelp.POPNU(IDSTD, ION, IAT) / DOP / ABSTA;
    const double EXT = DOP * std::sqrt(AFAC * ABID);
    if (basicm.MODRUN == -6) continue;

    // Threshold: relaxed until the first strong line, and in the far infrared.
    bool keep;
    if (v.ALAM < AFILIN) {
      keep = ABID >= double(1e-6f) * OPRMIN;
      if (ABID >= OPRMIN) AFILIN = v.ALAM;
    } else if (v.ALAM < 9500) {
      keep = ABID >= OPRMIN;
    } else if (v.ALAM < 9950) {
      keep = ABID >= double(1e-9f) * OPRMIN;
    } else {
      keep = ABID >= double(1e-19f) * OPRMIN;
    }
    if (!keep) continue;
    // Hydrogen (and He II with its own treatment) only after the threshold,
    // so such a line can still end the relaxed start.
    if (v.ANUM < double(1.9f) || v.ANUM > double(99.31f)) continue;
    if (he2par.IFHE2 > 0 && std::abs(v.ANUM - double(2.01f)) < 1e-4) continue;

    if (!count_line(IL, END, CUTOFF, v.ALAM,
                    "('0 **** MORE LINES THAN MLIN0, LINE LIST TRUNCATED '/      '       AT LAMBDA',F15.4,'  "
                    "NM'/)")) {
      break;
    }
    store_line(IL, FR0, EPP, GFP, IAT, ION, v);
    lintot.LINEXT(IL) = static_cast<float>(EXT);
    store_damping(IL, IAT, ION, FR0, v, damping_warned);
    store_profiles(
        IL, IAT, ION, v, IGRIE0,
        "('0 **** MORE LINES WITH GRIEM PROFILES THAN MGRIEM'/       '       FOR LINES WITH LAMBDA "
        "GREATER THAN',F15.4,'  NM'/)");
  }

  lintot.NLNTOT = IL;
  lintot.NLNNLT = 0;
  adjust_interval(IL, ALAM00, END, DOPLAM, CUTOFF, "MLIN0 = " + std::to_string(mlin0_portion) + " lines");
  lblank.ISETNO = 0;
  blapar.OPRMIN = RELOP0;
  io::write_fmt(6, "(/' ATOMIC LINES        :',I10/)", lintot.NLNTOT);
}

}  // namespace korvane
