// The start records of the control file and the decoding of the run mode,
// with recording doubles for the main input (initia) and the satellite tables.
#include "control/start.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "doubles.hpp"
#include "fixture.hpp"
#include "linelist/records.hpp"

namespace korvane::doubles {
namespace {

using Start = RunFixture;

// Each row gives V and the four values it must decode to. V = 17 gives MODRUN 7 with IFMOL 1 and
// one list, while V = 7 gives MODRUN -3 with the same two values. V = -90 passes through
// unchanged, but V = -91 gives MODRUN -9 and ISPHER 1.
TEST_F(Start, DecodesTheRunMode) {
  struct Case {
    int v;
    int modrun, ispher, ifmol, nmlist;
  } cases[] = {
      {1, 1, 0, 0, 0},  {11, 1, 0, 1, 1},   {-101, 1, 1, 0, 0}, {-111, 1, 1, 1, 1},
      {17, 7, 0, 1, 1}, {7, -3, 0, 1, 1},   {-100, 0, 1, 0, 0}, {-90, -90, 0, 0, 0},
      {5, 5, 0, 0, 0},  {-91, -9, 1, 0, 0}, {0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("V = " + std::to_string(c.v));
    // fort.55 is rewritten under the same name for each row, so the units must be reset before it
    // is read again.
    io::reset_all();
    write_file("fort.55", std::to_string(c.v) + " 3 1\n1 0 0 0\n0 0 0 0 0\n");
    // Cleared so that a value left by the row before cannot satisfy the checks.
    molflg.IFMOL = 0;
    moltot.MLUNIT(1) = 0;
    start();
    EXPECT_EQ(basicm.MODRUN, c.modrun);
    EXPECT_EQ(basicm.ISPHER, c.ispher);
    EXPECT_EQ(molflg.IFMOL, c.ifmol);
    EXPECT_EQ(moltot.NMLIST, c.nmlist);
    EXPECT_EQ(moltot.MLUNIT(1), 20);
    // The record gives IDSTD = 3, but modes below -1 work with one depth and must replace it by 1.
    // V = 7 is such a case, as it decodes to -3.
    EXPECT_EQ(basicm.IDSTD, c.modrun < -1 ? 1 : 3);
    EXPECT_EQ(iprntr.IPRNTR, 1);
  }
}

TEST_F(Start, ReadsTheThreeRecordsAndCallsTheInputInOrder) {
  write_file("fort.55", "0, 40, 2\n1 1 30 1\n1 2 0 3 4\n");
  int modrun_in_initia = -99, iophli_in_initia = -99;
  // Taken inside initia to show that the mode is decoded and the Lyman-wing switch dropped before
  // the main input runs.
  script.act["initia"] = [&] {
    modrun_in_initia = basicm.MODRUN;
    iophli_in_initia = opcpar.IOPHLI;
    intkey.INTRPL = 0;  // the keyword replaces the control file's value
  };
  // Non-zero beforehand, so the later checks prove that start itself clears both members.
  basicm.ISPHER = 1;
  basnum.NDSTEP = 5;
  start();
  EXPECT_EQ(log(), "initia getlal");
  EXPECT_EQ(basicm.IDSTD, 40);
  EXPECT_EQ(iprntr.IPRNTR, 2);
  EXPECT_EQ(intkey.INMOD, 1);
  EXPECT_EQ(intkey.ICHANG, 30);
  EXPECT_EQ(intkey.IABCHG, 1);
  EXPECT_EQ(quasun.NUNALP, 2);
  EXPECT_EQ(quasun.NUNBET, 0);
  EXPECT_EQ(quasun.NUNGAM, 3);
  EXPECT_EQ(quasun.NUNBAL, 4);
  // The Lyman-wing switch is read and dropped before the main input is read.
  EXPECT_EQ(opcpar.IOPHLI, 0);
  EXPECT_EQ(iophli_in_initia, 0);
  EXPECT_EQ(modrun_in_initia, 0);
  EXPECT_EQ(basicm.ISPHER, 0);
  EXPECT_EQ(basnum.NDSTEP, 0);
}

// As in Fortran list-directed input, a slash ends the read and leaves the remaining items as they
// were, here 0.
TEST_F(Start, SlashAfterTheRunModeLeavesTheRestOfRecordOne) {
  write_file("fort.55", "11 /\n1 0 0 0\n0 1 1 1 1\n");
  start();
  EXPECT_EQ(basicm.MODRUN, 1);
  EXPECT_EQ(molflg.IFMOL, 1);
  EXPECT_EQ(basicm.IDSTD, 0);
  EXPECT_EQ(iprntr.IPRNTR, 0);
  EXPECT_EQ(intkey.INMOD, 1);  // the next record is read as usual
  EXPECT_EQ(quasun.NUNBAL, 1);
}

TEST_F(Start, EmptyOrMissingControlFileLeavesEverythingZero) {
  // An empty file and a missing one must behave alike: the reads end without an error and initia
  // still runs.
  for (const bool exists : {true, false}) {
    SCOPED_TRACE(exists ? "empty fort.55" : "no fort.55");
    io::reset_all();
    reset();
    std::filesystem::remove("fort.55");
    if (exists) write_file("fort.55", "");
    start();
    EXPECT_EQ(log(), "initia getlal");
    EXPECT_EQ(basicm.MODRUN, 0);
    EXPECT_EQ(basicm.ISPHER, 0);
    EXPECT_EQ(basicm.IDSTD, 0);
    EXPECT_EQ(iprntr.IPRNTR, 0);
    EXPECT_EQ(intkey.INMOD, 0);
    EXPECT_EQ(quasun.NUNALP, 0);
    EXPECT_EQ(moltot.NMLIST, 0);
  }
}

// The file ends after two values of record 2. INMOD = 2 is kept, ICHANG stays 0, and the absent
// record 3 is no error.
TEST_F(Start, EndOfFileInsideARecordKeepsWhatWasRead) {
  write_file("fort.55", "-1 12 1\n2 5\n");
  // The 5 read into INTRPL would otherwise stay positive, which is a condition for reading a depth
  // scale.
  script.act["initia"] = [] { intkey.INTRPL = 0; };  // the keyword's default
  start();
  EXPECT_EQ(basicm.MODRUN, -1);
  EXPECT_EQ(intkey.INMOD, 2);
  EXPECT_EQ(intkey.ICHANG, 0);
  EXPECT_EQ(quasun.NUNALP, 0);
  EXPECT_EQ(log(), "initia getlal");
}

// The values before the x are kept, so NUNALP is 1, while those after it stay 0 and the run goes
// on to initia.
TEST_F(Start, BadValueInRecordThreeEndsOnlyThatRead) {
  write_file("fort.55", "0 1 1\n1 0 0 0\n0 1 x 1 1\n");
  start();
  EXPECT_EQ(log(), "initia getlal");
  EXPECT_EQ(quasun.NUNALP, 1);
  EXPECT_EQ(quasun.NUNBAL, 0);
}

// Unlike record 3, these records are required to be readable: a word or a fraction in place of an
// integer ends the run before initia is called, hence the empty log.
TEST_F(Start, BadValueInRecordOneOrTwoStopsTheRun) {
  for (const char* text : {"zero 1 1\n1 0 0 0\n", "0 1 1\n1 0.5 0 0\n"}) {
    SCOPED_TRACE(text);
    io::reset_all();
    reset();
    write_file("fort.55", text);
    try {
      start();
      ADD_FAILURE() << "accepted";
    } catch (const Stop& s) {
      EXPECT_NE(s.status, 0);
      EXPECT_FALSE(s.message.empty());
    }
    EXPECT_EQ(log(), "");
  }
}

// Mode -2 overrides both the keyword ND = 50 and the record's 30 with 1, after initia has run.
// Mode -1 keeps both; the scripted initia is still in force for that second start.
TEST_F(Start, SinglePointModesUseOneDepth) {
  write_file("fort.55", "-2 30 0\n1 0 0 0\n");
  script.act["initia"] = [] { basnum.ND = 50; };  // the keyword ND
  start();
  EXPECT_EQ(basnum.ND, 1);
  EXPECT_EQ(basicm.IDSTD, 1);

  io::reset_all();
  write_file("fort.55", "-1 30 0\n1 0 0 0\n");
  start();
  EXPECT_EQ(basnum.ND, 50);
  EXPECT_EQ(basicm.IDSTD, 30);
}

// Record 4 follows record 3 and is read only when the keyword INTRPL (applied
// inside initia) is positive and the model is of the ostrel kind.
TEST_F(Start, DepthScaleIsReadOnlyWhenTheKeywordAsksForIt) {
  struct Case {
    const char* name;
    int mode, inmod, intrpl_record, intrpl_keyword, nd;
    bool read;
  } cases[] = {
      {"keyword on, record off", 0, 1, 0, 1, 3, true},
      {"record on, keyword off", 0, 1, 1, 0, 3, false},
      {"Kurucz model", 0, 0, 1, 1, 3, false},
      {"single point: one value", -2, 1, 0, 1, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    io::reset_all();
    modelp.CMASS.fill(0.0);
    // The scale is spread over two lines, so reading three values must continue into the next
    // record. The 99s mark the record after it.
    write_file("fort.55", std::to_string(c.mode) + " 0 0\n" + std::to_string(c.inmod) + " " +
                              std::to_string(c.intrpl_record) + " 0 0\n0 0 0 0 0\n" +
                              "1e-4 1e-2\n1.0\n99 99 99\n");
    script.act["initia"] = [&] {
      intkey.INTRPL = c.intrpl_keyword;
      basnum.ND = c.nd;
    };
    start();
    const int n = c.mode < -1 ? 1 : c.nd;
    if (c.read) {
      EXPECT_DOUBLE_EQ(modelp.CMASS(1), 1e-4);
      if (n > 1) {
        EXPECT_DOUBLE_EQ(modelp.CMASS(2), 1e-2);
        EXPECT_DOUBLE_EQ(modelp.CMASS(3), 1.0);
      }
      // The element after the last depth must be untouched, so no more than n values were stored.
      EXPECT_EQ(modelp.CMASS(n + 1), 0.0);
    } else {
      EXPECT_EQ(modelp.CMASS(1), 0.0);
    }
    // The set-up reads on from the record after the last one read here.
    double next = 0.0;
    io::read_list(55, next);
    // Without a read, the scale itself comes next (1e-4). With one depth the rest of its line is
    // skipped and 1.0 follows; with three depths both lines are used up and 99 follows.
    EXPECT_DOUBLE_EQ(next, !c.read ? 1e-4 : n == 1 ? 1.0 : 99.0) << "next record";
  }
}

// Two values for three depths: end of file is tolerated in the first three records but not inside
// the depth scale.
TEST_F(Start, ShortDepthScaleEndsTheRun) {
  write_file("fort.55", "0 0 0\n1 0 0 0\n0 0 0 0 0\n1e-4 1e-2\n");
  script.act["initia"] = [] {
    intkey.INTRPL = 1;
    basnum.ND = 3;
  };
  EXPECT_THROW(start(), Stop);
}

TEST_F(Start, DepthScaleLongerThanTheModelLimitIsRejected) {
  write_file("fort.55", "0 0 0\n1 0 0 0\n0 0 0 0 0\n1e-4 1e-2\n");
  script.act["initia"] = [] {
    intkey.INTRPL = 1;
    // One above the array limit: MDEP is 100, as the expected message with 101 shows. The check on
    // the message tells this stop from the one for a short scale.
    basnum.ND = MDEP + 1;
  };
  try {
    start();
    ADD_FAILURE() << "accepted";
  } catch (const Stop& s) {
    EXPECT_NE(s.message.find("ND = 101"), std::string::npos) << s.message;
    EXPECT_NE(s.status, 0);
  }
}

// The list count and unit follow from run mode 11 and survive, although the keyword then switches
// IFMOL off.
TEST_F(Start, KeywordIFMOLReplacesTheRunModeValue) {
  write_file("fort.55", "11 0 0\n1 0 0 0\n");
  script.act["initia"] = [] { molflg.IFMOL = 0; };
  start();
  EXPECT_EQ(molflg.IFMOL, 0);
  EXPECT_EQ(moltot.NMLIST, 1);
  EXPECT_EQ(moltot.MLUNIT(1), 20);
}

}  // namespace
}  // namespace korvane::doubles
