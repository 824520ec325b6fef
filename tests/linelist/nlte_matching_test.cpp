// Matching lines of the list to the explicit levels of the C II model atoms
// of the fixtures: the midway energy windows of an ion added automatically,
// the even and odd limits of the limits file "fort.13", the quantum-number
// windows of a model atom in the limits layout, the marking by the non-LTE
// option, the log on unit 11 and the refused limits files.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "continuum/records.hpp"
#include "control/model_atom.hpp"
#include "control/records.hpp"
#include "linelist/atomic_lines.hpp"
#include "linelist/nlte_lines.hpp"
#include "linelist/records.hpp"
#include "profiles/records.hpp"
#include "synthesis/records.hpp"
#include "tests/common/io_test_util.hpp"
#include "tests/linelist/list_setup.hpp"

namespace korvane {
namespace {

constexpr double kErgToCm = 5.0341113e15;  // the matcher's factor

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(KORVANE_FIXTURES) + "/model_atoms/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Quantum numbers (spin, L, parity) of the lower and the upper level; -1: not tested.
struct Quanta {
  int sl = -1, ll = -1, pl = -1, su = -1, lu = -1, pu = -1;
};

// What mode 1 left for the line.
struct Match {
  int nlc, llo, lup, ilmatch, ieven, innlt0;
};

// Explicit ions: C II (ion 1, levels 1..N, from a fixture model atom), C III
// (one level), H I and O II of an element with IMODAT = 1 (two levels each).
class Matcher : public io::InTempDir {
 protected:
  int nc2_ = 0;  // C II levels

  void SetUp() override {
    InTempDir::SetUp();
    basicm = Basicm{};
    basnum = Basnum{};
    iprntr.IPRNTR = 1;
    nxtini.LLOPT = 0;
    basicm.NLTOPT = 2;
    for (int z = 1; z < 100; ++z) levpar.IMODAT(z) = 0;
    load_c2("c2.dat", 4);
  }

  // C II from the model atom FILE with N levels, then the other ions.
  void load_c2(const std::string& file, int n) {
    io::reset_all();
    put_file("atom.dat", fixture(file));
    for (int i = 1; i <= 20; ++i) {
      trapar.BFKIND(i) = 0;
      dissol.DISFRQ(i) = dissol.DISFLAG(i) = 0;
      mrgpar.IMER(i) = 0;
      levpar.IEL(i) = levpar.IAT(i) = 0;
    }
    auxind = {};
    strpar = {};
    crsavg.AVFLAG = 0;
    auxhyd.CUTLYM = auxhyd.CUTBAL = 0;
    qflags.ERANGE_ = 0.1;
    nc2_ = n;
    iondat.NLEVS(1) = n;
    ionpar.NFIRST(1) = 1;
    ionpar.NLAST(1) = n;
    ionpar.NNEXT(1) = n + 1;
    ionpar.IZ(1) = 2;
    ionpar.ILIMITS(1) = -1;
    ionfil.FILEI(1) = "atom.dat";
    for (int i = 1; i <= n + 1; ++i) {
      levpar.IEL(i) = 1;
      levpar.IAT(i) = 1;
    }
    atopar.NZAT(1) = 6;
    atopar.NKA(1) = n + 1;
    rdata(1);
    io::reset_all();
    // C III: the continuum level alone.
    add_ion(2, 1, n + 1, n + 1, 3, 47.9);
    // H I and O II, two levels each.
    atopar.NZAT(2) = 1;
    add_ion(3, 2, n + 2, n + 3, 1, 13.6);
    atopar.NZAT(3) = 8;
    add_ion(4, 3, n + 4, n + 5, 2, 35.1);
    levpar.IMODAT(8) = 1;
    basnum.NION = 4;
    basnum.NLEVEL = n + 5;
  }

  // Explicit ion ION of explicit atom IAT with levels N0..N1, 1 eV apart below E0 eV.
  static void add_ion(int ion, int iat, int n0, int n1, int iz, double e0) {
    ionpar.NFIRST(ion) = n0;
    ionpar.NLAST(ion) = n1;
    ionpar.NNEXT(ion) = n1 + 1;
    ionpar.IZ(ion) = iz;
    ionpar.ILIMITS(ion) = 0;
    for (int l = n0; l <= n1; ++l) {
      levpar.IAT(l) = iat;
      levpar.IEL(l) = ion;
      levpar.ENION(l) = 1.6018e-12 * (e0 - (l - n0));
      printp.LEVLAB(l) = "x";
    }
  }

  // Excitation energy (cm^-1) of C II level l, as the matcher forms it.
  static double exc(int l) { return kErgToCm * (levpar.ENION(1) - levpar.ENION(l)); }

  static void init() {
    int ieven = 0, innlt = 0, ilmatch = 0;
    nltset(0, 0, 0, 0, 499, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ieven, innlt, ilmatch);
  }

  // Mode 1 on a line at 500 nm of element IAT, stage ION whose record had
  // its first level lower (IEVEN 1) or upper (0).
  static Match match(int iat, int ion, double excl, double excu, int ieven = 1, Quanta q = {},
                     double alam = 500) {
    for (auto* v : {&lintot.LINNLC, &lintot.LINLLO, &lintot.LINLUP}) v->ensure(1);
    lintot.LINFRQ.ensure(1);
    lintot.LINBNU.ensure(1);
    lintot.LINFRQ(1) = 2.997925e17 / alam;
    lintot.LINNLC(1) = 0;
    lintot.LINLLO(1) = lintot.LINLUP(1) = 77;  // stale values of an earlier line
    int innlt0 = 10, ilmatch = -1;
    nltset(1, 1, iat, ion, alam, excl, excu, 0.5, 1.5, q.sl, q.ll, q.pl, q.su, q.lu, q.pu, ieven, innlt0,
           ilmatch);
    return {lintot.LINNLC(1), lintot.LINLLO(1), lintot.LINLUP(1), ilmatch, ieven, innlt0};
  }

  static std::string log() {
    io::flush(11);
    return file_bytes("fort.11");
  }

  // Message printed on standard output by a call that stops.
  template <class F>
  static std::string stop_printed(F f) {
    io::flush(6);
    ::testing::internal::CaptureStdout();
    std::string message = "(no stop)";
    try {
      f();
    } catch (const Stop& s) {
      message = s.message;
    }
    io::flush(6);
    return ::testing::internal::GetCapturedStdout() + message;
  }
};

TEST_F(Matcher, WithoutLimitsFileLevelsAreMatchedByMidwayWindows) {
  // Windows of C II end midway to the next level; the last one at the
  // ionisation energy under option 1, half the previous gap above the
  // level otherwise. A limit closes its window.
  const double w1 = exc(1) + (exc(2) - exc(1)) / 2;
  const double w2 = exc(2) + (exc(3) - exc(2)) / 2;
  const double top = kErgToCm * levpar.ENION(1);
  const double half = exc(4) + (exc(4) - exc(3)) / 2;
  ASSERT_GT(top, half + 1000);
  struct Case {
    int nltopt;
    double excl, excu;
    int llo, lup;
  };
  for (const Case c : {
           Case{2, 0, exc(2), 1, 2},
           Case{2, w1, w2, 1, 2},
           Case{2, std::nextafter(w1, 1e9), std::nextafter(w2, 1e9), 2, 3},
           Case{2, exc(3), exc(4), 3, 4},
           Case{2, exc(3), half + 500, 3, 0},
           Case{1, exc(3), half + 500, 3, 4},
           Case{1, exc(3), top + 1, 3, 0},
           Case{1, top + 1, top + 2, 0, 0},
       }) {
    basicm.NLTOPT = c.nltopt;
    init();
    const Match m = match(6, 2, c.excl, c.excu);
    EXPECT_EQ(m.llo, c.llo) << c.nltopt << " " << c.excl;
    EXPECT_EQ(m.lup, c.lup) << c.nltopt << " " << c.excu;
    EXPECT_EQ(m.nlc, -1);      // options 1 and 2 mark every line of a table ion
    EXPECT_EQ(m.ilmatch, -1);  // not a window search
    EXPECT_EQ(m.ieven, 2);     // an ion without file limits
  }
  EXPECT_FLOAT_EQ(lintot.LINBNU(1), float(0.014743 * std::pow(double(1e-15f) * 2.997925e17 / 500, 3)));
}

TEST_F(Matcher, OnlyExplicitIonsOfTheirOwnElementsAreAdded) {
  // Hydrogen, a single-level ion, an element of IMODAT 1 and an ion that is
  // not explicit keep their lines as they are.
  init();
  struct Case {
    int iat, ion;
    bool matched;
  };
  for (const Case c : {Case{6, 2, true}, Case{6, 3, false}, Case{1, 1, false}, Case{8, 2, false},
                       Case{6, 1, false}, Case{26, 2, false}}) {
    const Match m = match(c.iat, c.ion, 0, exc(2));
    EXPECT_EQ(m.nlc, c.matched ? -1 : 0) << c.iat << " " << c.ion;
    EXPECT_EQ(m.llo, c.matched ? 1 : 77) << c.iat << " " << c.ion;
  }
  // An element of IMODAT 1 is not matched even when the file names it.
  put_file("fort.13", "1\n8 1\n1\n1e6\n0\n");
  init();
  EXPECT_EQ(match(8, 2, 0, 100).nlc, 0);
}

TEST_F(Matcher, FileLimitsMatchEvenAndOddLevels) {
  // Level 1 (2p 2P) odd; 2, 3, 4 even. Two even limits: level 4 is never
  // matched. One odd limit, or (NODD = 0) the even limits again.
  printp.LEVLAB(2) = " even 4P";
  printp.LEVLAB(3) = " even 2D";
  printp.LEVLAB(4) = " even 2S";
  const double e2 = exc(2), e3 = exc(3), e4 = exc(4);
  ASSERT_LT(e2, 50000);
  ASSERT_LT(e3, 100000);
  ASSERT_GT(e4, 100000);
  struct Case {
    const char* file;
    int ieven;
    double excl, excu;
    int llo, lup;
  };
  const char* odd1 = "1\n6 1\n2\n50000.\n100000.\n1\n20000.\n";
  const char* odd0 = "1\n6 1\n2\n50000.\n100000.\n0\n";
  for (const Case c : {
           // exchanged record: lower from the odd limits, upper from the even ones
           Case{odd1, 0, 0, e2, 1, 2},
           Case{odd1, 0, 0, e3, 1, 3},
           Case{odd1, 0, 0, e4, 1, 0},
           // the same energies in a record in level order: lower even, upper odd
           Case{odd1, 1, 0, e3, 2, 0},
           Case{odd1, 1, 50000, 60000, 2, 0},  // a limit closes its window
           Case{odd1, 0, 20001, e3, 0, 0},     // no lower level: the upper is not sought
           // NODD = 0: the odd windows are the even ones; the second holds no odd level
           Case{odd0, 0, 0, e2, 1, 2},
           Case{odd0, 0, 60000, e3, 0, 3},
       }) {
    put_file("fort.13", c.file);
    init();
    const Match m = match(6, 2, c.excl, c.excu, c.ieven);
    EXPECT_EQ(m.llo, c.llo) << c.file << c.ieven << " " << c.excl << " " << c.excu;
    EXPECT_EQ(m.lup, c.lup) << c.file << c.ieven << " " << c.excl << " " << c.excu;
    EXPECT_EQ(m.nlc, -1);
    EXPECT_EQ(m.ieven, c.ieven);
  }
}

TEST_F(Matcher, FileIonsWithoutLimitsBlockTheAutomaticEntryAndNeverMatch) {
  // NEVEN 0 or negative for C II: its lines find no level but are marked;
  // under option 5 they become tabulated lines. Fe II, not explicit, is in
  // the table the same way.
  for (const char* file : {"2\n6 1\n0\n26 1\n0\n", "2\n6 1\n-3\n26 1\n-1\n"}) {
    for (const int nltopt : {2, 5}) {
      basicm.NLTOPT = nltopt;
      put_file("fort.13", file);
      init();
      for (const int iat : {6, 26}) {
        const Match m = match(iat, 2, 0, exc(2));
        EXPECT_EQ(m.llo, 0) << file << nltopt << iat;
        EXPECT_EQ(m.lup, 0) << file << nltopt << iat;
        EXPECT_EQ(m.nlc, nltopt == 5 ? 11 : -1) << file << nltopt << iat;
        EXPECT_EQ(m.innlt0, nltopt == 5 ? 11 : 10);
      }
    }
  }
}

TEST_F(Matcher, QuantumNumberWindowsOfTheModelAtom) {
  // c2lim.dat: level 1 up to 0.383 eV, S 1-2, L 0-1, P 0-1; level 2 from
  // 4.883 to 5.883 eV, S 3-4, L 1, P 1.
  load_c2("c2lim.dat", 2);
  ASSERT_EQ(ionpar.ILIMITS(1), 1);
  const double e2 = exc(2);
  const Quanta q{1, 1, 1, 3, 1, 1};
  Quanta spin2 = q;
  spin2.su = 2;
  Quanta any = q;
  any.su = -1;
  struct Case {
    const char* what;
    int llopt;
    double excl, excu;
    Quanta q;
    int llo, lup, ilmatch;
  };
  for (const Case& c : {
           Case{"both unique", 0, 0, e2, q, 1, 2, 1},
           Case{"upper spin outside", 0, 0, e2, spin2, 1, 0, 0},
           Case{"upper spin not tested", 0, 0, e2, any, 1, 2, 1},
           Case{"lower energy between windows", 0, 10000, e2, q, 0, 0, 0},
           Case{"windows not used", 10, 10000, e2, spin2, 1, 2, -1},
       }) {
    nxtini.LLOPT = c.llopt;
    init();
    const Match m = match(6, 2, c.excl, c.excu, 1, c.q);
    EXPECT_EQ(m.llo, c.llo) << c.what;
    EXPECT_EQ(m.lup, c.lup) << c.what;
    EXPECT_EQ(m.ilmatch, c.ilmatch) << c.what;
    EXPECT_EQ(m.nlc, -1) << c.what;
  }
  EXPECT_EQ(log().find("WARNING"), std::string::npos);

  // Level 1's window widened over level 2's: two fits of the lower level
  // give the warning and the later window.
  nxtini.LLOPT = 0;
  levlimits.ELIMHI(1) = 50000;
  init();
  Quanta low_any = q;
  low_any.sl = -1;
  const Match m = match(6, 2, 45000, e2, 1, low_any, 433.1234);
  EXPECT_EQ(m.llo, 2);
  EXPECT_EQ(m.lup, 2);
  EXPECT_EQ(m.ilmatch, 2);
  EXPECT_NE(log().find(" NLTSET: WARNING-- multiple matches for lower level of      433.1234\n"),
            std::string::npos)
      << log();
  EXPECT_EQ(log().find("upper level of"), std::string::npos);
}

TEST_F(Matcher, MarkingByTheOption) {
  // C II level windows: both levels, the lower alone, none.
  struct Case {
    int nltopt;
    double excl, excu;
    int nlc, innlt0;
  };
  const double top = kErgToCm * levpar.ENION(1);
  for (const Case c : {
           Case{3, 0, exc(2), -1, 10},
           Case{3, 0, top + 1, -1, 10},
           Case{3, top + 1, top + 2, 0, 10},
           Case{4, 0, exc(2), -1, 10},
           Case{4, 0, top + 1, 0, 10},
           Case{4, top + 1, top + 2, 0, 10},
           Case{5, 0, exc(2), 11, 11},
           Case{5, top + 1, top + 2, 11, 11},
       }) {
    basicm.NLTOPT = c.nltopt;
    init();
    const Match m = match(6, 2, c.excl, c.excu);
    EXPECT_EQ(m.nlc, c.nlc) << c.nltopt << " " << c.excl << " " << c.excu;
    EXPECT_EQ(m.innlt0, c.innlt0) << c.nltopt;
    // The levels found are stored whatever the marking.
    EXPECT_EQ(m.llo, c.excl == 0 ? 1 : 0) << c.nltopt;
  }
}

TEST_F(Matcher, LogOfTheTableAndOfTheMatches) {
  printp.LEVLAB(2) = " even 4P";
  // N II explicit in place of O II, two odd levels: named by the file.
  levpar.IMODAT(8) = 0;
  atopar.NZAT(3) = 7;
  put_file("fort.13", "1\n7 1\n1\n1000.\n0\n");
  init();
  match(6, 2, 0, exc(2), 1, {}, 500.25);
  match(6, 2, exc(3), 1e9, 1, {}, 510);
  match(7, 2, 0, 500, 1, {}, 520);  // matched by the file limits: not logged
  EXPECT_EQ(log(),
            " super-o            1           8           1   1000.0000000000000     \n"
            " super-o            1           9           2   0.0000000000000000     \n"
            " NLTSET: IAT ION      LAMBDA     EXCL       EXCU    ILWN  IUN\n"
            "           6  2       500.250      0.000  42680.844    1    2\n"
            "           6  2       510.000  75661.129 **********    3    0\n");
  // No header without print level.
  std::remove("fort.11");
  io::reset_all();
  iprntr.IPRNTR = 0;
  init();
  match(6, 2, 0, exc(2));
  EXPECT_EQ(log().find("NLTSET"), std::string::npos);
  EXPECT_EQ(log().find("    1    2"), std::string::npos);
}

TEST_F(Matcher, LimitsFilesThatCannotBeUsed) {
  // An unreadable first record: no file ions, C II added automatically.
  put_file("fort.13", "two\n6 1\n");
  init();
  EXPECT_EQ(match(6, 2, 0, exc(2)).lup, 2);

  std::string many = "91\n";
  for (int i = 0; i < 91; ++i) many += "30 " + std::to_string(i) + "\n0\n";
  std::string full = "90\n";
  for (int i = 0; i < 90; ++i) full += "30 " + std::to_string(i) + "\n0\n";
  std::string limits = "1\n6 1\n1651\n";
  for (int i = 0; i < 1651; ++i) limits += std::to_string(100 * i) + ".\n";
  struct Case {
    const char* what;
    std::string file;
    const char* message;
  };
  for (const Case& c : {
           Case{"file ion without explicit ion", "1\n14 1\n1\n1000.\n0\n",
                "  INCONSISTENCY IN UNIT 13 INPUT - NLTE"},
           Case{"truncated ion", "2\n6 1\n0\n26\n", "fort.13"},
           Case{"missing odd count", "1\n6 1\n1\n1000.\n", "fort.13"},
           Case{"more ions than MIONS", many, "MIONS = 90"},
           Case{"file and explicit ions beyond MIONS", full,
                "MIONS = 90 ions to match (at ion 6 of charge 1)"},
           Case{"more limits than MLEV", limits, "1651 even limits, more than MLEV = 1650"},
       }) {
    put_file("fort.13", c.file);
    io::reset_all();
    const std::string out = stop_printed(init);
    EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ": " << out;
  }
}

// The atomic list read by inilin with C II explicit: the non-LTE limit of
// a portion, level indices of the list, the log of a small portion.
class NonLteList : public Matcher {
 protected:
  void SetUp() override {
    Matcher::SetUp();
    inilin_new_run();
    testing::one_depth_list();
    blapar.CUTOFF = 0.01;
    modelp.CMASS(1) = 1e-3;
    modelp.ELEC(1) = 1e12;
  }

  // A text record in the layout with quantum numbers (spin, L, parity of both levels).
  static std::string record(double alam, double anum, double excl, double excu, Quanta q = {1, 1, 1, 3, 1, 1},
                            double ql = 0.5, int inext = 0) {
    char buf[240];
    std::snprintf(buf, sizeof buf,
                  "%10.4f %6.2f -1.000 %11.3f %4.1f %11.3f  1.5   8.00  -5.00  -7.00 %d %d %d %d %d %d %d\n",
                  alam, anum, excl, ql, excu, inext, q.sl, q.ll, q.pl, q.su, q.lu, q.pu);
    return buf;
  }
  static void fresh() {
    io::reset_all();
    limpar.ALAM0 = 499;
    limpar.FRFIN = 2.997925e17 / 520;
    nxtini.NXTLIN = 0;
  }
};

TEST_F(NonLteList, FullTablesCutThePortionAndTheNextOneGoesOn) {
  // 2005 lines 0.001 nm apart from 500 nm: tabulated as approximate lines
  // (option -4) or by the matcher (option 5).
  struct Case {
    int nltopt;
    double anum;
  };
  for (const Case c : {Case{-4, 26.00}, Case{5, 6.01}}) {
    basicm.NLTOPT = c.nltopt;
    fresh();
    std::string list;
    for (int k = 0; k < 2005; ++k) list += record(500 + 0.001 * k, c.anum, 0, exc(2));
    put_file("list.txt", list);
    const std::string out = io::printed(inilin);
    EXPECT_NE(out.find(" **** MORE LINES IN NLTE OPTION THAN MNLT\n       FOR LINES WITH LAMBDA GREATER THAN"
                       "       502.0000  NM\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(lintot.NLNTOT, 2000) << c.nltopt;
    EXPECT_EQ(lintot.NLNNLT, 2000);
    EXPECT_EQ(lintot.LINNLC(2000), 2000);
    EXPECT_NEAR(2.997925e17 / lintot.LINFRQ(2000), 501.999, 1e-9);
    EXPECT_EQ(nxtini.NXTLIN, 1);
    EXPECT_NEAR(2.997925e17 / limpar.FRFIN, 501.999 - 0.01, 1e-9);  // the last line kept minus CUTOFF

    // The set loop ended at 501.9855 nm: the next portion reads from there
    // less CUTOFF, its table from index 1 again, to the end of the list.
    nxtini.ALEND = 501.9855;
    const std::string next = io::printed(inilin);
    EXPECT_EQ(next.find("MNLT"), std::string::npos);
    EXPECT_EQ(nxtini.NXTLIN, 0);
    EXPECT_NEAR(2.997925e17 / lintot.LINFRQ(1), 501.976, 1e-9);
    EXPECT_EQ(lintot.LINNLC(1), 1);
    EXPECT_EQ(lintot.NLNNLT, 29);
  }
  // A portion that cannot advance past its own start stops, naming both limits.
  basicm.NLTOPT = -4;
  fresh();
  blapar.CUTOFF = 5;
  nxtini.NXTLIN = 1;
  nxtini.ALEND = 500;
  const std::string stop = stop_printed(inilin);
  EXPECT_NE(stop.find("MNLT = 2000"), std::string::npos) << stop;
}

TEST_F(NonLteList, LevelIndicesOfTheListMustBeExplicitLevels) {
  struct Case {
    const char* second;  // second record: widths, ILWN, IUN, profile code
    int nltopt;
    const char* stop;  // "" none
  };
  for (const Case& c : {
           Case{"0 0 0 0 99 0 0", 1,
                "line at 500.100000 nm names explicit level 99; the model atoms have 9 levels"},
           Case{"0 0 0 0 1 10 0", -2, "names explicit level 10"},
           Case{"0 0 0 0 99 0 0", 0, ""},
           Case{"0 0 0 0 -1 0 0", 1, ""},
           Case{"0 0 0 0 1 -3 0", 1, ""},
           Case{"0 0 0 0 1 2 0", 1, ""},
       }) {
    basicm.NLTOPT = c.nltopt;
    fresh();
    put_file("list.txt",
             record(500.1, 6.01, 0, exc(2), {}, 0.5, 1) + c.second + "\n" + record(500.2, 6.01, 0, exc(2)));
    const std::string out = stop_printed(inilin);
    if (*c.stop) {
      EXPECT_NE(out.find(c.stop), std::string::npos) << c.second << ": " << out;
    } else {
      EXPECT_NE(out.find("(no stop)"), std::string::npos) << c.second << ": " << out;
      EXPECT_EQ(lintot.NLNTOT, 2) << c.second;
    }
  }
  // Explicit levels from the list: a tabulated line with those levels.
  EXPECT_EQ(lintot.LINNLC(1), 1);
  EXPECT_EQ(lintot.LINLLO(1), 1);
  EXPECT_EQ(lintot.LINLUP(1), 2);
}

TEST_F(NonLteList, LogOfASmallPortion) {
  // C II with quantum-number windows, level 1's widened over level 2's:
  // a unique match, a double one, none, and an Fe I line that is not searched.
  load_c2("c2lim.dat", 2);
  levlimits.ELIMHI(1) = 50000;
  basicm.NLTOPT = 1;
  fresh();
  Quanta any_spin{-1, 1, 1, 3, 1, 1};
  put_file("list.txt", record(500.1, 6.01, 0, exc(2)) + record(500.2, 6.01, 45000, 46000, any_spin) +
                           record(500.3, 6.01, 60000, 61000) + record(500.4, 26.00, 0, 20000) +
                           record(500.5, 26.00, 0, 20000));
  const std::string out = io::printed(inilin);
  EXPECT_EQ(log(),
            " NLTSET: IAT ION      LAMBDA     EXCL       EXCU    ILWN  IUN\n"
            "           6  2       500.100      0.000  42680.844    1    2\n"
            " NLTSET: WARNING-- multiple matches for lower level of      500.2000\n"
            "           6  2       500.200  45000.000  46000.000    2    2\n"
            "           6  2       500.300  60000.000  61000.000    0    0\n"
            " INILIN: NLTE matches using Energies and SLP limits --\n"
            "           3  lines searched\n"
            "           1  lines unmatched -- set to LTE\n"
            "           1  lines with multiple matches\n"
            "           1  lines uniquely matched\n"
            " ----------------------------------------------------\n");
  EXPECT_NE(
      out.find(" ----------------------------------------------------\n\n LINES - TOTAL        :         5\n"
               " LINES - NLTE         :         0\n"),
      std::string::npos)
      << out;
  // The counts are run totals: a second portion adds to them.
  fresh();
  io::printed(inilin);
  EXPECT_NE(log().find("           6  lines searched\n"), std::string::npos);
}

}  // namespace
}  // namespace korvane
