/*
 * Gives the tests a known start: SetUp enters the temporary folder, clears the records, then drops
 * the script of the previous test. The records are globals, so without this a value left by one
 * test would steer the next.
 */
#include "fixture.hpp"

#include <fstream>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "doubles.hpp"
#include "linelist/records.hpp"

namespace korvane::doubles {

namespace {

void reset_records() {
  basicm = {};
  intkey = {};
  basnum = {};
  iprntr = {};
  lteset = {};
  opcpar = {};
  quasun = {};
  lblank = {};
  timeta = {};
  molflg.TMOLIM = 0.0;
  molflg.IFMOL = 0;
  nxtini.NXTLIN = 0;
  for (int l = 1; l <= MLIST; ++l) {
    mlinre.TMLIM(l) = 0.0;
    mlinre.NXTMOL(l) = 0;
    moltot.MLDONE(l) = 0;
    moltot.NMLCUM(l) = 0;
    moltot.MLUNIT(l) = 0;
  }
  moltot.NMLIST = 0;
  lintot.IRELOD = 0;
  modelp.CMASS.fill(0.0);
  modelp.TEMP.fill(0.0);
}

}  // namespace

void RunFixture::SetUp() {
  io::InTempDir::SetUp();
  reset_records();
  reset();
}

std::vector<std::string> RunFixture::lines(const std::string& name) {
  // Buffered output has to reach the file before a second stream reads it.
  io::flush_all();
  std::ifstream in(name);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

}  // namespace korvane::doubles
