// Main input of a run: the copy of standard input to "fort.95", the model
// parameters, LTE switches, keyword file and continuum points, the elements,
// and the input report.
#include <cstdlib>
#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/limits.hpp"
#include "common/records.hpp"
#include "common/utilities.hpp"
#include "control/input.hpp"
#include "control/records.hpp"

namespace korvane {

namespace {

constexpr std::size_t MAX_KEYWORD_FILE_NAME = 20;

std::string trim_right(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void print_banner() {
  io::write_fmt(6,
                "(31X,'*******************************************'/"
                "31X,'I                                         I'/"
                "31X,'I   S Y N T H E T I C   S P E C T R U M   I'/"
                "31X,'I                                         I'/"
                "31X,'I        FOR MODEL ATMOSPHERE WITH        I'/"
                "31X,'I                                         I'/"
                "31X,'I              TEFF  =',F7.0,13X,'I'/"
                "31X,'I              LOG G =',F7.2,13X,'I'/"
                "31X,'I                                         I'/"
                "31X,'*******************************************')",
                inppar.TEFF, inppar.LOGG);
}

}  // namespace

void readbf() {
  io::open(95, "fort.95", "REPLACE");
  std::string line;
  while (io::read_line_stat(5, line) == 0) {
    if (!line.empty() && (line[0] == '!' || line[0] == '*')) continue;
    line.resize(80, ' ');
    io::write_line(95, line);
  }
  io::rewind(95);
}

void initia() {
  readbf();

  // Record 1: model parameters (none for INMOD >= 3; one ignored value for 2).
  if (intkey.INMOD <= 1) {
    io::read_list(95, inppar.TEFF, inppar.LOGG);
  } else if (intkey.INMOD == 2) {
    double ignored = 0;
    io::read_list(95, ignored);
  }
  // Record 2: LTE switch, and a second one that is read and ignored.
  bool ignored_switch = false;
  io::read_list(95, lteset.LTE, ignored_switch);
  // Record 3: keyword file name.
  std::string finstd;
  io::read_list(95, finstd);
  finstd = trim_right(finstd);
  if (finstd.size() > MAX_KEYWORD_FILE_NAME) {
    quit("initia: keyword file name " + finstd + " is longer than " + std::to_string(MAX_KEYWORD_FILE_NAME) +
         " characters");
  }
  nstpar(finstd);
  // Record 4: continuum points; a negative count is followed by that many ignored values.
  int nfread = 0;
  io::read_list(95, nfread);
  basnum.NFREQC = std::abs(nfread);
  if (basnum.NFREQC > MFRQ) {
    quit("initia: " + std::to_string(basnum.NFREQC) +
         " continuum points (NFREQC) exceed the limit MFRQ = " + std::to_string(MFRQ));
  }
  if (nfread < 0) {
    for (int k = 1; k <= basnum.NFREQC; ++k) {
      double ignored = 0;
      io::read_list(95, ignored);
    }
  }

  print_banner();
  state0(1);
  if (iprntr.IPRNTR > 0) {
    io::write_fmt(6, "(///' YTOT   =',F11.5/' WMY    =',1PE15.5/' WMM    =',E15.5)", inppar.YTOT(1),
                  inppar.WMY(1), inppar.WMM(1));
  }

  // The explicit ions and their model atoms are not in this build yet.
  not_available("initia");
}

}  // namespace korvane
