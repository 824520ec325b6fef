#include "control/main_program.hpp"

#include "atmosphere/eos_tables.hpp"
#include "atmosphere/ionisation.hpp"
#include "atmosphere/model_input.hpp"
#include "atmosphere/molecules.hpp"
#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/utilities.hpp"
#include "control/records.hpp"
#include "control/setup.hpp"
#include "control/start.hpp"
#include "linelist/atomic_lines.hpp"
#include "linelist/damping.hpp"
#include "linelist/identification.hpp"
#include "linelist/molecular_lines.hpp"
#include "linelist/records.hpp"
#include "optable/grid.hpp"
#include "synthesis/set_driver.hpp"
#include "synthesis/spectrum_output.hpp"
#include "synthesis/transfer.hpp"

namespace korvane {

namespace {

// One wavelength set after another until the per-set driver marks the last
// set of the current pass; each set is followed by its transfer solution,
// its output and, at the print levels that ask for them, the identification
// tables.
void set_loop() {
  do {
    ++lblank.ISETNO;
    if (basicm.ISPHER > 0) {
      resolw();
      outpri();
    } else {
      resolv();
      if (basicm.MODINI >= 0) {
        if (intkey.INMOD <= 1 && basicm.IRTOPT <= 10) {
          rtecd();
        } else {
          rte();
        }
        outpri();
      }
    }
    const int modrun = basicm.MODRUN;
    if ((modrun >= 0 && modrun != 7 && iprntr.IPRNTR > 0) || (modrun < 0 && iprntr.IPRNTR > 1)) {
      idtab();
      if (molflg.IFMOL > 0) idmtab();
    }
  } while (lblank.ISETNO < lblank.ISETLM);
}

}  // namespace

void korvane_run() {
  static int INEXT = 0;
  static int IGRD = 0;
  static int ILIST = 0;
  static bool LTE0 = false;

  io::open(12, "", "UNKNOWN");
  io::open(14, "", "UNKNOWN");

  start();

  if (basicm.IFEOS > 0) basicm.MODRUN = -3;
  if (basicm.IBFAC > 1) {
    LTE0 = lteset.LTE;
    lteset.LTE = true;
  }

  if (basicm.MODRUN >= -2 && basicm.IFEOS <= 0) {
    if (intkey.INMOD > 0) {
      inpmod();
    } else if (intkey.INMOD == 0) {
      inkur();
    }
    if (intkey.ICHANG != 0) change();
    if (basicm.IBFAC > 1) {
      inpbf();
      lteset.LTE = LTE0;
    }
  } else {
    // Opacity-table or equation-of-state grid; with IBFAC > 1 the run stays LTE.
    ingrid(0, INEXT, 0);
  }

  inibl0();
  inimod();
  tint();

  basicm.MODINI = basicm.MODRUN;
  if (basicm.MODINI == -4) basicm.MODRUN = 2;
  IGRD = 0;

  // Grid loop: one pass, or one per grid point of the opacity table.
  do {
    if (basicm.IFEOS <= 0 && basicm.MODINI < -2) inibl1(IGRD);
    if (molflg.IFMOL > 0) {
      molini();
      if (basicm.IFEOS != 0) eospri();
    }
    if (basicm.MODINI < -2) abnchn(1);

    lblank.ISETNO = 0;
    nxtini.NXTLIN = 0;
    if (molflg.IFMOL > 0 && basicm.MODRUN <= 1) {
      for (int l = 1; l <= moltot.NMLIST; ++l) {
        mlinre.NXTMOL(l) = 0;
        moltot.MLDONE(l) = 0;
        moltot.NMLCUM(l) = 0;
      }
    }

    if (basicm.IFEOS <= 0) {
      if (basicm.MODRUN <= 1) inilin();
      if (molflg.IFMOL > 0 && basicm.MODRUN <= 1) {
        for (ILIST = 1; ILIST <= moltot.NMLIST; ++ILIST) {
          if (basicm.MODRUN == -3 && modelp.TEMP(1) < mlinre.TMLIM(ILIST)) inmoli(ILIST);
          if (basicm.MODRUN >= -2 && basicm.MODRUN <= 1) inmoli(ILIST);
        }
      }

      // Set loop, then the next line-list portion while one is pending: the
      // atomic list only when no molecular portion ended in the last set, so
      // a molecular reload is served first; of the molecular lists only the
      // first one pending.
      for (;;) {
        set_loop();
        if (nxtini.NXTLIN == 1 && lintot.IRELOD == 0) {
          inilin();
          continue;
        }
        if (molflg.IFMOL > 0 && basicm.MODRUN <= 1 && lintot.IRELOD > 0) {
          int next = 0;
          for (int l = 1; l <= moltot.NMLIST; ++l) {
            if (mlinre.NXTMOL(l) == 1 && moltot.MLDONE(l) == 0) {
              next = l;
              break;
            }
          }
          if (next > 0) {
            ILIST = next;
            inmoli(ILIST);
            lblank.ISETNO = 0;
            continue;
          }
        }
        break;
      }
    }

    if (basicm.MODINI >= -2) break;
    ingrid(1, INEXT, IGRD);
    ++IGRD;
  } while (INEXT > 0);

  if (basicm.MODINI < -2 && basicm.IFEOS <= 0) fingrd();
  timing(2, lblank.ISETNO);
}

}  // namespace korvane
