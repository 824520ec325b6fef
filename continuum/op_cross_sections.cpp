// Opacity Project photoionisation fits: the file "RBF.DAT" and the look-up.
#include "continuum/op_cross_sections.hpp"

#include <cmath>
#include <span>
#include <string>

#include "common/io/io.hpp"
#include "common/stop.hpp"
#include "continuum/cross_sections.hpp"
#include "continuum/records.hpp"

namespace korvane {

namespace {

constexpr int UNIT = 40;
constexpr int MAXLEV = 200;  // levels of topb
// Both limits match the array extents of Topb, so they must change together with it.
constexpr int MAXPT = 15;    // points per level

}  // namespace

// Flattens the nested element, ion and level blocks of the file into one running level index, so
// topbas can search a single list.
void opdata() {
  io::open(UNIT, "RBF.DAT", "OLD");
  for (int k = 0; k < 21; ++k) io::read_list(UNIT);
  int NEOP = 0;
  io::read_list(UNIT, NEOP);
  int count = 0;
  for (int ie = 1; ie <= NEOP; ++ie) {
    for (int k = 0; k < 3; ++k) io::read_list(UNIT);
    int NIOP = 0;
    io::read_list(UNIT, NIOP);
    for (int ii = 1; ii <= NIOP; ++ii) {
      FixedString<4> ion;
      int iatom = 0, iion = 0, NLEVEL = 0;
      io::read_list(UNIT, ion, iatom, iion, NLEVEL);
      for (int il = 1; il <= NLEVEL; ++il) {
        FixedString<10> label;
        int NOP = 0;
        io::read_list(UNIT, label, NOP);
        const std::string named = "opdata: \"RBF.DAT\": level '" + std::string(label.trimmed()) + "'";
        // Counting comes before the test, so level 200 is still stored and level 201 stops the run
        // before any write past the arrays.
        if (++count > MAXLEV) {
          stop_run(named + " is level " + std::to_string(count) + ", more than " + std::to_string(MAXLEV));
        }
        if (NOP > MAXPT) {
          stop_run(named + " has " + std::to_string(NOP) + " points, more than " + std::to_string(MAXPT));
        }
        topb.LABOP(count) = label;
        topb.NOP(count) = NOP;
        for (int ip = 1; ip <= NOP; ++ip) {
          int index = 0;
          // The point number in the file is read but not used; points are stored in file order.
          io::read_list(UNIT, index, topb.XOP(ip, count), topb.SIGOP(ip, count));
        }
      }
    }
  }
  topb.NTOTOP = count;
  // Set last, once the whole table is in place, so later topbas calls skip the read.
  topb.LOPREAD = true;
}

double topbas(double FR, double FR0, const FixedString<10>& LABEL) {
  if (!topb.LOPREAD) opdata();
  // Same scale as XOP: at twice the edge frequency X is about 0.301.
  const double X = std::log10(FR / FR0);
  for (int i = 1; i <= topb.NTOTOP; ++i) {
    if (topb.LABOP(i).view() != LABEL.view()) continue;
    const int NOP = topb.NOP(i);
    if (NOP <= 0) {
      io::write_fmt(61, "('SIGMA.......: OP DATA NOT AVAILABLE FOR LEVEL ',A10)", LABEL);
      return 0;
    }
    const double Y = ylintp(X, topb.XOP.col(i, 1, NOP), topb.SIGOP.col(i, 1, NOP), NOP, MAXPT);
    // The factor is ln 10, so this is 10^Y in Mb, turned into cm^2: Y = 1 gives 1e-17.
    return std::exp(2.3025851249694824 * Y) * 1e-18;
  }
  return 0;
}

}  // namespace korvane
