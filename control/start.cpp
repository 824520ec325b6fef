#include "control/start.hpp"

#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/limits.hpp"
#include "common/records.hpp"
#include "control/input.hpp"
#include "linelist/records.hpp"
#include "profiles/satellites.hpp"

namespace korvane {

namespace {

// A list-directed read of a start record with an end-of-file branch but no
// error branch: true at the end of the file; a bad value stops the run as
// the unit layer does (message on standard error).
template <class... A>
bool read_ends(int record, A&... items) {
  const int status = io::read_list_stat(55, items...);
  if (status > 0) {
    throw Stop{"bad value in control-file record " + std::to_string(record) + " on unit 55 (file \"" +
                   io::file_name(55) + "\")",
               1, true};
  }
  return status < 0;
}

}  // namespace

void start() {
  basicm.ISPHER = 0;
  quasun.NUNALP = 0;
  quasun.NUNBET = 0;
  quasun.NUNGAM = 0;
  quasun.NUNBAL = 0;
  moltot.MLUNIT(1) = 20;
  moltot.NMLIST = 0;
  basnum.NDSTEP = 0;

  // Records 1 to 3: an end of file leaves the later records unread, and the
  // items not yet read keep their values (0 at program start); a bad value
  // in record 3 only ends that read.
  int mode = 0;
  if (!read_ends(1, mode, basicm.IDSTD, iprntr.IPRNTR) &&
      !read_ends(2, intkey.INMOD, intkey.INTRPL, intkey.ICHANG, intkey.IABCHG)) {
    (void)io::read_list_stat(55, opcpar.IOPHLI, quasun.NUNALP, quasun.NUNBET, quasun.NUNGAM, quasun.NUNBAL);
  }

  // Run mode: values below -90 select the wind mode, values above 5 (after
  // that) molecules with one molecular list on unit 20.
  if (mode < -90) {
    basicm.MODRUN = -mode - 100;
    basicm.ISPHER = 1;
  } else {
    basicm.MODRUN = mode;
  }
  if (basicm.MODRUN > 5) {
    basicm.MODRUN -= 10;
    molflg.IFMOL = 1;
    moltot.NMLIST = 1;
    moltot.MLUNIT(1) = 20;
  }
  opcpar.IOPHLI = 0;

  initia();
  getlal();

  if (basicm.MODRUN < -1) {
    basnum.ND = 1;
    basicm.IDSTD = 1;
  }
  // Record 4: the depth scale, wanted only when the keyword INTRPL asks for it.
  if (intkey.INMOD > 0 && intkey.INTRPL > 0) {
    if (basnum.ND < 1 || basnum.ND > MDEP) {
      stop_run(" start: ND = " + std::to_string(basnum.ND) +
               " depth points for the depth scale, outside 1.." + std::to_string(MDEP));
    }
    io::read_list(55, modelp.CMASS.slice(1, basnum.ND));
  }
}

}  // namespace korvane
