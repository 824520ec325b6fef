// Identification tables: the records of atomic and molecular lines inside a
// set, with their strength estimates, depths and stage numerals.
#include "linelist/identification.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"
#include "synthesis/records.hpp"
#include "tests/common/io_test_util.hpp"

namespace korvane {
namespace {

constexpr double C_ANG = 2.997925e18;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

class Idtab : public io::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    basicm = Basicm{};
    basicm.IDSTD = 5;
    basnum = Basnum{};
    basnum.ND = 10;
    basnum.NFREQ = 40;
    basnum.NFREQS = 40;
    iprntr.IPRNTR = 1;
    freqsy.FREQ(1) = C_ANG / 5000;
    freqsy.FREQ(2) = C_ANG / 5010;
    atobln.TYPAT(26) = " Fe";
    atobln.TYPAT(50) = " Sn";
    for (int id : {5, 7}) {
      modelp.TEMP(id) = 5000;
      modelp.ELEC(id) = 0;
      prfqua.VDWFAC(id) = 0;
      lindep.STIMS(id) = 1;
      rteopa.RTABS(1, id) = 1;
      rteopa.RTABS(2, id) = 2;  // the smaller edge value is the continuum
      for (int z : {26, 50}) prfqua.DOPINV(z, id) = 1e-10;
    }
    lintot.NLNSET = 0;
  }

  // A set line at frequency fr of ion code linion, nearest to grid point
  // ijc, whose line-to-continuum ratio 1e-10 POPNU / 1 is str0 at both depths.
  void add(double fr, int linion, double str0, int ijc) {
    const int i = ++lintot.NLNSET;
    for (auto* v : {&lintot.SETLIN, &lintot.LINION, &lintot.LINLLO, &lintot.LINLUP, &linprf.LINPRC,
                    &linprf.LINGRI, &linctr.IJCNTR})
      v->ensure(i);
    for (auto* v : {&lintot.LINELO, &lintot.LINGFL, &linprf.LINGRD, &linprf.LINGST, &linprf.LINGVW})
      v->ensure(i);
    lintot.LINFRQ.ensure(i);
    lintot.SETLIN(i) = i;
    lintot.LINFRQ(i) = fr;
    lintot.LINION(i) = linion;
    lintot.LINLLO(i) = lintot.LINLUP(i) = 0;
    lintot.LINELO(i) = lintot.LINGFL(i) = 0;
    linprf.LINGRD(i) = linprf.LINGST(i) = linprf.LINGVW(i) = 0;
    linprf.LINPRC(i) = linprf.LINGRI(i) = 0;
    linctr.IJCNTR(i) = ijc;
    // POPNU such that 1e-10 POPNU / 1 is str0 exactly.
    double p = str0 * 1e10;
    for (int k = 0; k < 20 && 1e-10 * p / 1 != str0; ++k)
      p = std::nextafter(p, 1e-10 * p > str0 ? 0.0 : 1e300);
    for (int d : {5, 7}) modelp.POPNU(d, linion % 100, linion / 100) = p;
  }
};

TEST_F(Idtab, GoldenRecordsInsideTheSet) {
  refdep.IREF(3) = 7;   // the line's grid point reaches tau 2/3 at depth 7
  refdep.IREF(4) = 10;  // at ND: the standard depth
  refdep.IREF(5) = 0;
  add(freqsy.FREQ(1), 2603, 1.2, 3);                     // at the set start: written
  add(C_ANG / 5001, 2608, std::nextafter(1.2, 2.0), 4);  // just above 1.2: the other estimate
  add(C_ANG / 5002, 5031, 1e-3, 5);                      // stage 31, weak, explicit lower level
  lintot.LINLLO(3) = 12;
  levpar.IEL(12) = 2;
  ionpar.NFIRST(2) = 10;
  add(freqsy.FREQ(2), 2601, 1.0, 6);   // at the set end: not written
  add(C_ANG / 4999.9, 2601, 1.0, -1);  // a wing line from before the set: not written
  idtab();
  io::flush(12);
  const auto rec = lines_of(file_bytes("fort.12"));
  ASSERT_EQ(rec.size(), 3u);
  EXPECT_EQ(rec[0], "   5000.000   Fe  III   1.82       0.000   1.20E+00    87.1   **   0   0   7");
  EXPECT_EQ(rec[1], "   5001.000   Fe VIII   1.82       0.000   1.20E+00    35.6   **   0   0   5");
  EXPECT_EQ(rec[2], "   5002.000   Sn  31    1.82       0.000   1.00E-03     0.1        3   0   5");
}

TEST_F(Idtab, NothingBelowPrintLevelMinusTwoOrWithoutLines) {
  add(C_ANG / 5001, 2601, 1.0, 4);
  iprntr.IPRNTR = -2;
  idtab();
  lintot.NLNSET = 0;
  iprntr.IPRNTR = 1;
  idtab();
  io::flush(12);
  EXPECT_EQ(file_bytes("fort.12"), "");
}

TEST_F(Idtab, MolecularGoldenRecord) {
  moltot.NMLIST = 1;
  moltot.NMLSET(1) = 2;
  moltot.MSETLN.ensure(2, 1);
  for (auto* v : {&moltot.MLGFL, &moltot.MLELO, &moltot.MLGRD, &moltot.MLGST, &moltot.MLGVW}) v->ensure(2, 1);
  moltot.MLFRQ.ensure(2, 1);
  moltot.MLMOL.ensure(2, 1);
  moltot.MLBRD(1) = 0;
  for (int il = 1; il <= 2; ++il) {
    moltot.MSETLN(il, 1) = il;
    moltot.MLMOL(il, 1) = 2;
    moltot.MLGFL(il, 1) = moltot.MLELO(il, 1) = moltot.MLGST(il, 1) = moltot.MLGVW(il, 1) = 0;
    moltot.MLGRD(il, 1) = 1e9f;
  }
  moltot.MLFRQ(1, 1) = C_ANG / 5003;
  moltot.MLFRQ(2, 1) = C_ANG / 5011;  // beyond the set
  molpar.MOLNAM(2) = "H2";
  molpar.MOLNU(2, 5) = 2.5e10;
  molpar.DOPMOL(2, 5) = 1e-10;
  idmtab();
  io::flush(15);
  const auto rec = lines_of(file_bytes("fort.15"));
  ASSERT_EQ(rec.size(), 1u);
  EXPECT_EQ(rec[0], "     5003.000  H2         1.82       0.000   2.50E+00    79.9   **   5  1.00E-01");
}

}  // namespace
}  // namespace korvane
