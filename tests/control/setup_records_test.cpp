// The control-file records of the synthesis set-up: switches and range,
// standard depth, line-list names, turbulent velocity, output angles and
// wind switches, each step driven on its own with a control file written here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "control/setup.hpp"
#include "linelist/records.hpp"
#include "scratch_dir.hpp"
#include "synthesis/records.hpp"

namespace korvane {
namespace {

using testing::printed;
using testing::ScratchDir;
using testing::stop_of;

// Drives the set-up steps one at a time: a test writes the control file fort.55, calls a step, and
// compares the global records and the printed text. SetUp refills those records before each test,
// since the steps pass their results through them. Steps called in a row share the read position
// in fort.55, so read_turbulence has to run before the angle or wind step. Loops inside one test
// do not run SetUp again and set the members they depend on by hand.
class SetupRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    basicm = {};
    // Lies inside 1..ND, which read_switches insists on. Depth 3 has TEMP = 4300, the value the
    // turbulence test expects in TEMSTD.
    basicm.IDSTD = 3;
    basnum = {};
    basnum.ND = 5;
    intkey = {};
    lteset = {};
    lasers = {};
    nxtini = {};
    limpar = {};
    blapar = {};
    alsave = {};
    inppar.AIRLIM = 0;
    hheprf = {};
    he2par.IFHE2 = 0;
    molflg.TMOLIM = 5000;
    molflg.IFMOL = 1;
    moltot.NMLIST = 0;
    moltot.MLUNIT.fill(0);
    // Not 0, so that the test of the line-list defaults can see it being cleared.
    moltot.MLBRD.fill(7);
    lispar = {};
    mlinre = {};
    velpar = {};
    velaux = {};
    opavel.DILUT.fill(0);
    for (int id = 1; id <= MDEP; ++id) {
      // Each depth has its own temperature, so a wrong depth index would show. VTURB2 is a squared
      // speed in cm/s: 1e10 stands for 1 km/s.
      modelp.TEMP(id) = 4000 + 100 * id;
      modelp.VTURB2(id) = 1e10;
    }
  }
  // Makes TEXT the control file, read from its start.
  static void control(const std::string& text) {
    // Closes the units first; a unit 55 still open from an earlier round would otherwise carry on
    // from its old position instead of starting on the new text.
    io::reset_all();
    ScratchDir::write("fort.55", text);
  }
  // The angles and weights in use.
  static std::vector<double> angles() {
    // Indices are 1-based and NMU is the last one included.
    const auto s = velpar.ANGMU.slice(1, velpar.NMU);
    return {s.begin(), s.end()};
  }
  static std::vector<double> weights() {
    const auto s = velpar.ANGWT.slice(1, velpar.NMU);
    return {s.begin(), s.end()};
  }
  static double sum(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return s;
  }

  // Constructed before SetUp and destroyed after the test body, so relative names such as fort.55
  // and fort.3 stay inside the temporary directory.
  ScratchDir dir_;
};

// Well-formed records B2 and B3 for the tests that vary only B1 or the state around it.
constexpr const char* kB2B3 = "1 2 3\n4000. 6000. 1.5 700 1e-4 0.02\n";

TEST_F(SetupRecords, RecordsB1ToB3FillTheirMembersAndAreKept) {
  // B1 holds IRTOPT, NLTOPT, IHLCON, LLOPT and IFHE2, in that order.
  control(std::string("3 0 1 11 1\n") + kB2B3);
  setup::read_switches();
  EXPECT_EQ(basicm.IRTOPT, 3);
  EXPECT_EQ(intkey.IHLCON, 1);
  EXPECT_EQ(nxtini.LLOPT, 11);
  EXPECT_EQ(he2par.IFHE2, 1);
  EXPECT_EQ(hheprf.IHYDPR, 1);
  EXPECT_EQ(hheprf.IHE1PR, 2);
  EXPECT_EQ(hheprf.IHE2PR, 3);
  EXPECT_EQ(limpar.ALAM0, 4000.);
  EXPECT_EQ(nxtini.ALAST, 6000.);
  EXPECT_EQ(blapar.CUTOFF, 1.5);
  EXPECT_EQ(blapar.OPRMIN, 1e-4);
  EXPECT_EQ(blapar.SPACE, 0.02);
  EXPECT_EQ(alsave.SALAM0, 4000.);
  EXPECT_EQ(alsave.SALAST, 6000.);
  EXPECT_EQ(alsave.SCUTOF, 1.5);
  EXPECT_EQ(alsave.SCUTFS, 700.);
  EXPECT_EQ(alsave.SOPRMN, 1e-4);
  EXPECT_EQ(alsave.SSPACE, 0.02);
  EXPECT_EQ(inppar.AIRLIM, 2000.0);
}

TEST_F(SetupRecords, NltoptDecoding) {
  struct Case {
    int read;
    bool lte;
    int nltopt, irtopt;
    bool lasoff;
  } cases[] = {
      {5, false, 5, 3, true},    {-2, false, -2, 3, true},  {15, false, 5, 3, false},
      {20, false, 10, 3, false}, {23, false, 3, 11, true},  {30, false, 10, 11, true},
      {35, false, 5, 11, false}, {41, false, 41, 3, false}, {23, true, 0, 3, true},
  };
  // The tens of NLTOPT carry extra switches. 15 gives 5 and leaves LASOFF false; 23 gives 3, sets
  // IRTOPT to 11 and LASOFF to true; 35 gives 5 with IRTOPT 11 and LASOFF false. A multiple of ten
  // belongs to the group below it, so 20 gives 10, not 0. 41 is beyond the coded range and stays
  // as read. With LTE set, 23 becomes 0 and IRTOPT keeps the 3 from the record.
  for (const Case& c : cases) {
    SCOPED_TRACE("NLTOPT " + std::to_string(c.read) + (c.lte ? " LTE" : ""));
    control("3 " + std::to_string(c.read) + " 0 0 0\n" + kB2B3);
    lteset.LTE = c.lte;
    lasers.LASOFF = false;
    basicm.IRTOPT = 0;
    setup::read_switches();
    EXPECT_EQ(basicm.NLTOPT, c.nltopt);
    EXPECT_EQ(basicm.IRTOPT, c.irtopt);
    EXPECT_EQ(lasers.LASOFF, c.lasoff);
  }
}

TEST_F(SetupRecords, StandardDepthAndDepthStep) {
  struct Case {
    int idstd, nd, modrun;
    int idstd_out, ndstep;
  } cases[] = {
      {0, 70, 0, 46, 30}, {-3, 70, 0, 46, 3}, {12, 70, 0, 12, 0}, {0, 70, -3, 46, 1}, {70, 70, 1, 70, 0},
  };
  // IDSTD of 0 or below is replaced by 2 ND / 3 in integers, 140 / 3 = 46 here. Its old value then
  // chooses the step: 0 gives 30, -3 gives 3, and MODRUN = -3 with IDSTD 0 gives 1. A positive
  // IDSTD is kept, up to ND itself, and NDSTEP stays at the 0 set below.
  for (const Case& c : cases) {
    SCOPED_TRACE("IDSTD " + std::to_string(c.idstd) + " ND " + std::to_string(c.nd));
    control(std::string("0 0 0 0 0\n") + kB2B3);
    basicm.IDSTD = c.idstd;
    basicm.MODRUN = c.modrun;
    basnum.ND = c.nd;
    basnum.NDSTEP = 0;
    setup::read_switches();
    EXPECT_EQ(basicm.IDSTD, c.idstd_out);
    EXPECT_EQ(basnum.NDSTEP, c.ndstep);
  }
}

TEST_F(SetupRecords, StandardDepthOutsideTheModelStops) {
  // The second case: IDSTD 0 of a one-depth model gives 2 ND / 3 = 0.
  const struct {
    int idstd, nd;
    const char* message;
  } cases[] = {{71, 70, "IDSTD = 71 (control-file record 1) is outside 1..ND = 70"},
               {0, 1, "IDSTD = 0 (control-file record 1) is outside 1..ND = 1"}};
  // 71 is one past the last depth. The 0 in the second message shows that the range is checked
  // after the replacement, not before.
  for (const auto& c : cases) {
    control(std::string("0 0 0 0 0\n") + kB2B3);
    basicm.IDSTD = c.idstd;
    basnum.ND = c.nd;
    const auto [status, out] = stop_of(setup::read_switches);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
}

TEST_F(SetupRecords, NegativeEndWavelengthSwitchesAirWavelengthsOff) {
  control("0 0 0 0 0\n0 0 0\n4000. -9000. 1 0 1e-4 0.02\n");
  setup::read_switches();
  EXPECT_EQ(nxtini.ALAST, 9000.);
  EXPECT_EQ(alsave.SALAST, 9000.);
  EXPECT_EQ(inppar.AIRLIM, 9.999999843067494e17);
  // The limit is a single-precision 1e18 widened to double. That value differs from the double
  // 1e18, so an exact comparison needs the f suffix.
  EXPECT_EQ(inppar.AIRLIM, double(1e18f));
}

TEST_F(SetupRecords, EquationOfStateModeReadsNoRecord) {
  // This text would stop the run if it were read as B1. The range is still saved, which is why
  // SALAST follows the ALAST set here.
  control("not a switch record\n");
  basicm.IFEOS = 1;
  basicm.NLTOPT = 2;
  nxtini.ALAST = 5000;
  setup::read_switches();
  EXPECT_EQ(basicm.NLTOPT, 2);
  EXPECT_EQ(alsave.SALAST, 5000.);
}

TEST_F(SetupRecords, MissingOrBadSwitchRecordStopsWithTheUnitMessage) {
  // The first text ends before B3; the second has a word where B1 needs an integer.
  for (const char* text : {"0 0 0 0 0\n1 2 3\n", "0 x 0 0 0\n1 2 3\n4000 6000 1 0 1 1\n"}) {
    control(text);
    const auto [status, out] = stop_of(setup::read_switches);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("fort.55"), std::string::npos) << out;
  }
}

TEST_F(SetupRecords, LineListDefaultsFollowTheListOption) {
  for (const int llopt : {11, 10, -21}) {
    SCOPED_TRACE("LLOPT " + std::to_string(llopt));
    control("");
    basicm.MODRUN = 2;  // no line-list records in this mode
    nxtini.LLOPT = llopt;
    setup::read_line_lists();
    // The remainder takes the sign of LLOPT in C++: 11 gives 1, 10 gives 0 and -21 gives -1.
    for (int i = 0; i <= MLIST; ++i) EXPECT_EQ(lispar.IBIN(i), llopt % 10) << i;
    for (int i = 1; i <= MLIST; ++i) {
      EXPECT_EQ(lispar.LISTFN(i), "fort." + std::to_string(19 + i));
      EXPECT_EQ(mlinre.TMLIM(i), 5000.);
      EXPECT_EQ(moltot.MLBRD(i), 0);
    }
  }
  EXPECT_EQ(lispar.IBIN(0), -1);
}

TEST_F(SetupRecords, RecordB4NamesTheMolecularLists) {
  struct Case {
    const char* b4;
    int nmlist;
    std::vector<std::string> names;
  } cases[] = {
      {"2 20 25\n", 2, {"fort.20", "fort.25", "fort.22"}},
      {"3 5 100 31\n", 3, {"fort.5", "fort.100", "fort.31"}},
      {"2\n 30\n 31\n", 2, {"fort.30", "fort.31", "fort.22"}},  // the record goes on over lines
      {"2 30\n", 2, {"fort.20", "fort.21", "fort.22"}},         // incomplete: default names
      {"", 0, {"fort.20", "fort.21", "fort.22"}},               // absent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.b4);
    control(c.b4);
    // Starts at 1 so that the last case shows an absent record setting the count to 0. An
    // incomplete record is different: "2 30" still gives a count of 2, but no name is taken from
    // it.
    moltot.NMLIST = 1;
    setup::read_line_lists();
    EXPECT_EQ(moltot.NMLIST, c.nmlist);
    for (int i = 1; i <= MLIST; ++i) EXPECT_EQ(lispar.LISTFN(i), c.names[i - 1]) << i;
    EXPECT_EQ(lispar.LISTFN(0), "fort.19");
  }
  // The unit number 30 is still held here although the name went back to fort.20, so MLUNIT alone
  // does not tell which file is in use.
  EXPECT_EQ(moltot.MLUNIT(1), 30);
}

TEST_F(SetupRecords, RecordB4IsFollowedByTheNextRecord) {
  control("1 20\n2.5\n");
  // Has to consume exactly the count and its one unit number; reading further would take the 2.5
  // that read_turbulence expects as VTB.
  setup::read_line_lists();
  setup::read_turbulence();
  EXPECT_EQ(modelp.VTB, 2.5);
}

TEST_F(SetupRecords, TooManyMolecularListsInB4Stop) {
  control("4 20 21 22 23\n");
  const auto [status, out] = stop_of(setup::read_line_lists);
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("B4"), std::string::npos) << out;
  EXPECT_NE(out.find("MLIST = 3"), std::string::npos) << out;
}

TEST_F(SetupRecords, NameFileReplacesTheListsOfB4) {
  control("1 30\n");
  // The first record is the atomic list with a name and IBIN; later ones are molecular and add a
  // temperature limit. Quotes around a name are optional. The count becomes 2, replacing the 1 of
  // B4, and the unused third list keeps its default name.
  ScratchDir::write("fort.3", "'atoms.bin' 1\n'mol_a' 0 4000.\nmol_b 1 3500.\n");
  setup::read_line_lists();
  EXPECT_EQ(moltot.NMLIST, 2);
  EXPECT_EQ(lispar.LISTFN(0), "atoms.bin");
  EXPECT_EQ(lispar.IBIN(0), 1);
  EXPECT_EQ(lispar.LISTFN(1), "mol_a");
  EXPECT_EQ(lispar.IBIN(1), 0);
  EXPECT_EQ(mlinre.TMLIM(1), 4000.);
  EXPECT_EQ(lispar.LISTFN(2), "mol_b");
  EXPECT_EQ(mlinre.TMLIM(2), 3500.);
  EXPECT_EQ(lispar.LISTFN(3), "fort.22");
}

TEST_F(SetupRecords, NameFileWithOnlyTheAtomicListKeepsB4) {
  control("1 30\n");
  ScratchDir::write("fort.3", "'atoms.txt' 0\n");
  setup::read_line_lists();
  // The count and the name from B4 survive because fort.3 has no molecular record to replace them.
  EXPECT_EQ(moltot.NMLIST, 1);
  EXPECT_EQ(lispar.LISTFN(0), "atoms.txt");
  EXPECT_EQ(lispar.LISTFN(1), "fort.30");
}

TEST_F(SetupRecords, BadNameFileRecords) {
  // A bad first record ends the reading quietly.
  control("");
  ScratchDir::write("fort.3", "'atoms' x\n'mol' 1 3000.\n");
  setup::read_line_lists();
  // The well-formed second record is not reached, so the count stays at the 0 of an absent B4.
  EXPECT_EQ(moltot.NMLIST, 0);
  // A bad later record, or a fourth molecular record, stops the run.
  const struct {
    std::string fort3;
    const char* message;
  } stops[] = {
      {"'atoms' 0\n'mol' 1 cool\n", "record 2 of the line-list name file on unit 3"},
      {"a 0\nm1 0 1.\nm2 0 1.\nm3 0 1.\nm4 0 1.\n", "more than MLIST = 3 molecular line lists (record 5)"},
      {"a 0\n'" + std::string(41, 'm') + "' 0 1.\n", "in record 2 of fort.3 is longer than 40 characters"},
  };
  // Record numbers in the messages include the atomic record, so the fourth molecular list is
  // record 5. The 41-character name is one over the limit.
  for (const auto& s : stops) {
    control("");
    ScratchDir::write("fort.3", s.fort3);
    const auto [status, out] = stop_of(setup::read_line_lists);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find(s.message), std::string::npos) << out;
  }
}

TEST_F(SetupRecords, MolecularListsWithoutMoleculesStop) {
  control("1 20\n");
  molflg.IFMOL = 0;
  const auto [status, out] = stop_of(setup::read_line_lists);
  EXPECT_EQ(status, 1);
  // Comparing the whole output also shows that the stop comes before the line-list table is
  // printed.
  EXPECT_EQ(out, " NEEDS TO SET IFMOL > 0 with NMLIST>0\n");
}

TEST_F(SetupRecords, LineListTable) {
  control("2 20 25\n");
  // Gives the IBIN of 1 in each row. The table has rows only for the atomic list and the two lists
  // of B4; the third default name is not shown.
  nxtini.LLOPT = 1;
  const std::string out = printed(setup::read_line_lists);
  EXPECT_EQ(out,
            "\n"
            "************************\n"
            " LINE LISTS:\n"
            "\n"
            " ILIST        FILENAME  IBIN  TMLIM\n"
            "   0  ATOMIC  fort.19     1\n"
            "   1  MOLEC   fort.20     1     5000.0\n"
            "   2  MOLEC   fort.25     1     5000.0\n");
}

TEST_F(SetupRecords, TurbulentVelocity) {
  // Standard mode: VTB >= 0 replaces the model's turbulence at every depth.
  control("2.\n");
  const std::string out = printed(setup::read_turbulence);
  EXPECT_EQ(out,
            "\n\n TURBULENT VELOCITY  -  CHANGED TO   VTURB = 2.000E+00  KM/S\n"
            " ------------------\n\n");
  // 2 km/s is 2e5 cm/s, squared 4e10. Depth 6 lies beyond ND = 5 and must keep its old value.
  for (int id = 1; id <= 5; ++id) EXPECT_EQ(modelp.VTURB2(id), 4e10) << id;
  EXPECT_EQ(modelp.VTURB2(6), 1e10);
  EXPECT_EQ(blapar.TEMSTD, 4300.);
  // The standard Doppler speed combines the new turbulence with the thermal part at depth 3: 4e10
  // + 1.4e7 * 4300 = 1.002e11, whose root is about 3.17e5 cm/s.
  EXPECT_EQ(blapar.DOPSTD, std::sqrt(4e10 + 1.4e7 * 4300.));
  for (int id = 1; id <= 5; ++id) EXPECT_EQ(opavel.DILUT(id), 1.0) << id;

  // A negative VTB, and any VTB in wind mode, keep the model's turbulence.
  for (const int ispher : {0, 1}) {
    control(ispher ? "2.\n" : "-1.\n");
    basicm.ISPHER = ispher;
    // Needed because the first part of this test left 4e10 at depths 1 to 5.
    modelp.VTURB2.fill(1e10);
    EXPECT_EQ(printed(setup::read_turbulence), "");
    EXPECT_EQ(modelp.VTURB2(1), 1e10);
    EXPECT_EQ(blapar.DOPSTD, std::sqrt(1e10 + 1.4e7 * 4300.));
  }

  // Without the record the standard-depth values are not touched.
  control("");
  // An impossible temperature, so that any write to it would show.
  blapar.TEMSTD = -1;
  setup::read_turbulence();
  EXPECT_EQ(blapar.TEMSTD, -1.);
  EXPECT_EQ(velpar.NMU, 1);
  EXPECT_EQ(velaux.VELMAX, 300000.);
}

// B5, then B6s (and B7s): the angles after the defaults of read_turbulence.
void read_angles(const std::string& records) {
  io::reset_all();
  // The -1 for B5 keeps the model's turbulence and prints nothing, so captured output holds only
  // what the angle step writes.
  ScratchDir::write("fort.55", "-1\n" + records);
  setup::read_turbulence();
  setup::read_output_angles();
}

TEST_F(SetupRecords, ExplicitAngleListHasTrapezoidWeights) {
  // A negative NMU announces a list of that many angles on the following line. An inner weight is
  // half the distance between its neighbours, (1.0 - 0.1) / 2 = 0.45, and an end weight half the
  // distance to its one neighbour, (1.0 - 0.5) / 2 = 0.25.
  read_angles("-3 1. 1\n1.0 0.5 0.1\n");
  EXPECT_EQ(velpar.NMU, 3);
  EXPECT_EQ(velpar.ISPINT, 1);
  EXPECT_EQ(angles(), (std::vector<double>{1.0, 0.5, 0.1}));
  const auto w = weights();
  ASSERT_EQ(w.size(), 3u);
  EXPECT_DOUBLE_EQ(w[0], 0.25);
  EXPECT_DOUBLE_EQ(w[1], 0.45);
  EXPECT_DOUBLE_EQ(w[2], 0.2);
  // Down to mu = 0 the weights integrate mu over 0..1.
  read_angles("-4 0 0\n1.0 0.7 0.3 0.0\n");
  EXPECT_DOUBLE_EQ(sum(weights()), 1.0);
}

TEST_F(SetupRecords, EquidistantAnglesInMu) {
  read_angles("6 0.5 0\n");
  const std::vector<double> mu{1.0, 0.9, 0.8, 0.7, 0.6, 0.5};
  // The trapezoid rule covers 1.0 down to 0.6, which gives the next-to-last angle only half a
  // step. The last angle gets two whole steps, 2 * 0.1 = 0.2.
  const std::vector<double> wt{0.05, 0.1, 0.1, 0.1, 0.05, 0.2};
  ASSERT_EQ(velpar.NMU, 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(angles()[i], mu[i], 1e-15) << i;
    EXPECT_NEAR(weights()[i], wt[i], 1e-15) << i;
  }
  // The weights add up to 1 here because the last angle equals the step, 0.2: its weight of 0.4
  // then spans exactly 0 to 0.4.
  read_angles("5 0.2 0\n");
  EXPECT_DOUBLE_EQ(sum(weights()), 1.0);
}

TEST_F(SetupRecords, TwoPartAngleScheme) {
  read_angles("4 0. 0\n");
  // An ANG0 of 0 or below selects the two-part scheme, which turns n into 2n - 2 angles. Four run
  // from mu = 1 to sqrt(0.5), evenly spaced in sin(theta), and two more follow in equal steps of
  // mu, 0.7071 / 3 = 0.2357, stopping short of 0.
  ASSERT_EQ(velpar.NMU, 6);
  const double mu[] = {1.0000, 0.9718, 0.8819, 0.7071, 0.4714, 0.2357};
  const double wt[] = {0.0141, 0.0590, 0.1324, 0.2053, 0.1179, 0.4714};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(angles()[i], mu[i], 5e-5) << i;
    EXPECT_NEAR(weights()[i], wt[i], 5e-5) << i;
  }
  EXPECT_NEAR(sum(weights()), 1.0, 1e-7);
  // Equidistant in sin(theta) over the first part.
  for (int i = 1; i <= 4; ++i)
    EXPECT_NEAR(std::sqrt(1 - std::pow(angles()[i - 1], 2)), (i - 1) * 0.2357022, 1e-6);

  // A negative ANG0 sets the step of the second part: sqrt(0.5) - 0.5 over n - 1.
  read_angles("5 -0.5 0\n");
  ASSERT_EQ(velpar.NMU, 8);
  // The constant is sqrt(0.5) in single precision, widened to double. Angle 5 sits there and
  // angles 6 to 8 go down in steps of d, so 0.5 itself is not reached.
  const double d = (0.7071067690849304 - 0.5) / 4;
  EXPECT_DOUBLE_EQ(velpar.ANGMU(6), 0.7071067690849304 - d);
  EXPECT_DOUBLE_EQ(velpar.ANGMU(8), 0.7071067690849304 - 3 * d);
  EXPECT_DOUBLE_EQ(velpar.ANGWT(7), d / 2);
  EXPECT_DOUBLE_EQ(velpar.ANGWT(8), 2 * d);
}

TEST_F(SetupRecords, OneAngleOrIncompleteRecordKeepsTheDefaults) {
  for (const char* b6 : {"1 0.5 1\n", "0 0.5 0\n", "25 0.5\n", ""}) {
    SCOPED_TRACE(b6);
    const std::string out = printed([&] { read_angles(b6); });
    const bool one = std::string(b6) == "1 0.5 1\n";
    // Only a complete record changes the count: "25 0.5" lacks its third item, so neither 25
    // angles nor the stop on too many results. For the empty string, b6[0] is the terminating
    // null.
    EXPECT_EQ(velpar.NMU, b6[0] == '0' ? 0 : 1);
    EXPECT_EQ(velpar.ANGMU(1), 1.0);
    EXPECT_EQ(velpar.ANGWT(1), 0.0);
    EXPECT_EQ(velpar.ISPINT, one ? 1 : 0);
    EXPECT_EQ(out.find("SPECIFIC INTENSITIES") != std::string::npos, one);
  }
}

TEST_F(SetupRecords, AngleCountsOutsideTheLimitsStop) {
  const struct {
    const char* records;
    const char* message;
  } cases[] = {
      {"-1 1. 1\n0.5\n", "explicit list of 1 angles; it takes 2 to MMU = 20"},
      {"-21 1. 1\n", "explicit list of 21 angles"},
      {"1 0. 1\n", "two-part angle scheme with NMU = 1; it needs NMU >= 2"},
      {"12 -0.1 1\n", "gives 22 angles, more than MMU = 20"},
      {"21 0.5 1\n", "NMU = 21 angles, more than MMU = 20"},
  };
  // The 22 comes from 2 * 12 - 2 in the two-part scheme. The case with -21 has no angle line at
  // all, so the count must be checked before the list is read.
  for (const auto& c : cases) {
    const auto [status, out] = stop_of([&] { read_angles(c.records); });
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("inibl0: control-file record B6s"), std::string::npos) << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
}

TEST_F(SetupRecords, AngleReport) {
  const std::string out = printed([] { read_angles("-3 1. 1\n1.0 0.5 0.1\n"); });
  EXPECT_EQ(out,
            "\n\n SPECIFIC INTENSITIES COMPUTED FOR  3 ANGLES  mu=cos(theta) =\n"
            " ---------------------------------------------------------\n"
            "\n"
            "   1.00   0.50   0.10\n");
}

TEST_F(SetupRecords, WindSwitches) {
  basicm.ISPHER = 1;
  control("-1\n");
  // Takes B5 and sets the defaults, leaving the file at the wind record. With no such record the
  // defaults 300000, 1, 0 and 0 are kept and still printed.
  setup::read_turbulence();
  EXPECT_EQ(printed(setup::read_wind_switches),
            "\n\n velmax (velocity for line rejection) itrad,nltoff,iemoff  300000.0  1  0  0\n");
  control("-1\n1500. 0 1 2\n");
  setup::read_turbulence();
  EXPECT_EQ(printed(setup::read_wind_switches),
            "\n\n velmax (velocity for line rejection) itrad,nltoff,iemoff    1500.0  0  1  2\n");
  EXPECT_EQ(velaux.VELMAX, 1500.);
  EXPECT_EQ(velaux.ITRAD, 0);
  EXPECT_EQ(velaux.NLTOFF, 1);
  EXPECT_EQ(velaux.IEMOFF, 2);
}

}  // namespace
}  // namespace korvane
