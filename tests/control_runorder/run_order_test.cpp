// The main routine's order of calls in every kind of run, with recording
// doubles for the routines of the later stages and the real start.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/main_program.hpp"
#include "control/records.hpp"
#include "doubles.hpp"
#include "fixture.hpp"
#include "linelist/records.hpp"

namespace korvane::doubles {
namespace {

struct Case {
  const char* name;
  const char* control;           // fort.55
  std::function<void()> script;  // behaviours of the doubles
  const char* calls;             // expected log
  int final_setno;               // first field of the " FINAL" timing line
};

// initia stands for the main input and the keyword file.
void keywords(std::function<void()> f) { script.act["initia"] = std::move(f); }

// The per-set driver: the n-th call (from 1) sets ISETLM and IRELOD.
void sets(std::function<void(int n)> f) {
  // The key "resolv#" is shared by both drivers and separate from the count kept by called, so n
  // runs on over the whole run, across reloads and grid points. The lambda holds f by value
  // because the parameter is gone when the run calls it.
  script.act["resolv"] = [f] { f(++script.count["resolv#"]); };
  script.act["resolw"] = script.act["resolv"];
}
// Ends the pass by making the present set the last one. IRELOD = 1 also reports that a molecular
// portion ended in it, which makes the main routine look for a list to reload.
void last_set(bool molecular_portion_ends = false) {
  lblank.ISETLM = lblank.ISETNO;
  lintot.IRELOD = molecular_portion_ends ? 1 : 0;
}
// Keeps the last set one ahead of the present one, so the main routine must call the driver again.
void more_sets() {
  lblank.ISETLM = lblank.ISETNO + 1;
  lintot.IRELOD = 0;
}

// ingrid: a grid of n points.
void grid_of(int n) {
  // IGRD counts from 0. For n = 2, ingrid(0,0) and ingrid(1,0) give INEXT = 1 and ingrid(1,1)
  // gives 0, so two points are run.
  script.ingrid = [n](int iact, int& inext, int igrd) {
    if (iact == 0) inext = n > 1 ? 1 : 0;
    if (iact == 1) inext = igrd + 1 < n ? 1 : 0;
  };
}

// Each row is one run. The log is compared as a whole, so a missing, additional or misplaced call
// fails the row; an empty script means the defaults of the doubles.
const Case cases[] = {
    {"standard synthesis, two sets", "0 0 1\n1 0 0 0\n",
     [] { sets([](int n) { n < 2 ? more_sets() : last_set(); }); },
     "initia getlal inpmod inibl0 inimod tint inilin"
     " resolv rtecd outpri idtab resolv rtecd outpri idtab",
     2},
    {"Kurucz model, print level 0: no identification table",
     "0 0 0\n0 0 0 0\n",
     {},
     "initia getlal inkur inibl0 inimod tint inilin resolv rtecd outpri",
     1},
    {"no model, and IRTOPT > 10 alone chooses rte", "0 0 0\n-1 0 0 0\n",
     [] { script.act["inibl0"] = [] { basicm.IRTOPT = 11; }; },
     "initia getlal inibl0 inimod tint inilin resolv rte outpri", 1},
    {"INMOD 2 alone chooses rte",
     "0 0 0\n2 0 0 0\n",
     {},
     "initia getlal inpmod inibl0 inimod tint inilin resolv rte outpri",
     1},
    {"run mode -4: grid loop with MODRUN 2, no line list", "-4 0 1\n1 0 0 0\n",
     [] {
       // IFMOL is set inside initia and NMLIST inside inibl0, the points of the run where the main
       // routine takes up the values.
       keywords([] { molflg.IFMOL = 1; });
       script.act["inibl0"] = [] { moltot.NMLIST = 1; };
       grid_of(2);
     },
     "initia getlal ingrid(0,0) inibl0 inimod tint"
     " inibl1(0) molini abnchn(1) resolv idtab idmtab ingrid(1,0)"
     " inibl1(1) molini abnchn(1) resolv idtab idmtab ingrid(1,1) fingrd",
     1},
    {"single depth (MODINI -1): resolv only", "-1 0 1\n1 0 0 0\n",
     [] { sets([](int n) { n < 3 ? more_sets() : last_set(); }); },
     "initia getlal inpmod inibl0 inimod tint inilin resolv resolv resolv", 3},
    {"single point at print level 2: resolv and the tables",
     "-2 0 2\n1 0 0 0\n",
     {},
     "initia getlal inpmod inibl0 inimod tint inilin resolv idtab",
     1},
    {"run mode 7 with molecules: no tables, no line list",
     "17 0 3\n0 0 0 0\n",
     {},
     "initia getlal inkur inibl0 inimod tint molini resolv rtecd outpri",
     1},
    {"wind mode: resolw and outpri for every run mode", "-99 0 2\n0 0 0 0\n",
     [] { sets([](int n) { n < 2 ? more_sets() : last_set(); }); },
     "initia getlal inkur inibl0 inimod tint inilin resolw outpri idtab resolw outpri idtab", 2},
    {"IFEOS < 0 with molecules: eospri once before the line lists", "10 0 0\n0 0 0 0\n",
     [] { keywords([] { basicm.IFEOS = -2; }); },
     "initia getlal inkur inibl0 inimod tint molini eospri inilin inmoli(1)"
     " resolv rtecd outpri",
     1},
    {"IFEOS > 0 without molecules: per point abnchn and ingrid only", "0 0 1\n1 0 0 0\n",
     [] {
       // No set is run in this mode, so ISETNO keeps its 0 and the final line shows 0.
       keywords([] { basicm.IFEOS = 1; });
       grid_of(3);
     },
     "initia getlal ingrid(0,0) inibl0 inimod tint"
     " abnchn(1) ingrid(1,0) abnchn(1) ingrid(1,1) abnchn(1) ingrid(1,2)",
     0},
    {"IFEOS > 0 with molecules: equation-of-state tables per point", "0 0 1\n1 0 0 0\n",
     [] {
       // With IFMOL on, molini and eospri precede abnchn at each of the two points; the row above
       // has neither.
       keywords([] {
         basicm.IFEOS = 1;
         molflg.IFMOL = 1;
       });
       grid_of(2);
     },
     "initia getlal ingrid(0,0) inibl0 inimod tint"
     " molini eospri abnchn(1) ingrid(1,0) molini eospri abnchn(1) ingrid(1,1)",
     0},
    {"level changes and departure coefficients", "0 0 0\n1 0 0 0\n",
     [] {
       // Each member switches on one call: ICHANG brings in change and IBFAC brings in inpbf, in
       // that order and before inibl0.
       keywords([] {
         intkey.ICHANG = 30;
         basicm.IBFAC = 2;
       });
     },
     "initia getlal inpmod change inpbf inibl0 inimod tint inilin resolv rtecd outpri", 1},
    {"an atomic and a molecular portion end in one set: molecular reload first", "10 0 0\n1 0 0 0\n",
     [] {
       // The first call leaves a further atomic portion and the second leaves none, so there is
       // just one reload.
       script.act["inilin"] = [] { nxtini.NXTLIN = script.count["inilin"] == 1 ? 1 : 0; };
       script.inmoli = [](int l) { mlinre.NXTMOL(l) = script.count["inmoli(1)"] == 1 ? 1 : 0; };
       // Here n counts driver calls. Call 2 ends both portions: inmoli(1) is reloaded and call 3
       // runs, then inilin is reloaded and calls 4 and 5 run. The final ISETNO is 2, not 5,
       // because inilin set it back to 0.
       sets([](int n) {
         if (n == 1 || n == 4) more_sets();
         if (n == 2) last_set(true);  // both portions end in set 2
         if (n == 3 || n == 5) last_set();
       });
     },
     "initia getlal inpmod inibl0 inimod tint molini inilin inmoli(1)"
     " resolv rtecd outpri resolv rtecd outpri"
     " inmoli(1) resolv rtecd outpri"
     " inilin resolv rtecd outpri resolv rtecd outpri",
     2},
    {"two molecular lists pending: only the first is reloaded", "10 0 0\n1 0 0 0\n",
     [] {
       script.act["inibl0"] = [] { moltot.NMLIST = 2; };
       // Each list has a second portion after its first read and none after its second, counted
       // for each list by its own key.
       script.inmoli = [](int l) {
         mlinre.NXTMOL(l) = script.count["inmoli(" + std::to_string(l) + ")"] == 1 ? 1 : 0;
       };
       // IRELOD is 1 after every set. The first set reloads list 1, the second list 2, and the
       // third finds nothing pending and ends the run.
       sets([](int) { last_set(true); });
     },
     "initia getlal inpmod inibl0 inimod tint molini inilin inmoli(1) inmoli(2)"
     " resolv rtecd outpri inmoli(1) resolv rtecd outpri inmoli(2) resolv rtecd outpri",
     1},
    {"a finished molecular list is not reloaded", "10 0 0\n1 0 0 0\n",
     [] {
       script.act["inibl0"] = [] { moltot.NMLIST = 2; };
       script.inmoli = [](int l) {
         mlinre.NXTMOL(l) = script.count["inmoli(" + std::to_string(l) + ")"] == 1 ? 1 : 0;
       };
       sets([](int n) {
         // List 1 still has NXTMOL = 1, but MLDONE = 1 takes it out of the choice, so the reload
         // goes to list 2.
         if (n == 1) moltot.MLDONE(1) = 1;
         last_set(true);
       });
     },
     "initia getlal inpmod inibl0 inimod tint molini inilin inmoli(1) inmoli(2)"
     " resolv rtecd outpri inmoli(2) resolv rtecd outpri",
     1},
    {"table mode: molecular lists below their limits, at every grid point", "-3 0 0\n1 0 0 0\n",
     [] {
       keywords([] { molflg.IFMOL = 1; });
       script.act["inibl0"] = [] {
         moltot.NMLIST = 2;
         // A list is read only where the temperature is below its limit. At 4000 only list 1
         // (5000) qualifies; at 2000 list 2 (3000) does as well.
         mlinre.TMLIM(1) = 5000.0;
         mlinre.TMLIM(2) = 3000.0;
       };
       script.ingrid = [](int iact, int& inext, int igrd) {
         // The temperature changes with the call that moves to the next point: ingrid(0,0) sets
         // 4000 for the first, ingrid(1,0) sets 2000 for the second.
         modelp.TEMP(1) = iact == 0 ? 4000.0 : 2000.0;
         inext = iact == 0 || igrd == 0 ? 1 : 0;  // two points
       };
     },
     "initia getlal ingrid(0,0) inibl0 inimod tint"
     " inibl1(0) molini abnchn(1) inilin inmoli(1) resolv ingrid(1,0)"
     " inibl1(1) molini abnchn(1) inilin inmoli(1) inmoli(2) resolv ingrid(1,1) fingrd",
     1},
};

// GoogleTest finds this overload by the argument's namespace and prints the row's name instead of
// its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RunOrder : public RunFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(RunOrder, CallsInTheFixedOrder) {
  const Case& c = GetParam();
  write_file("fort.55", c.control);
  // Rows with an empty script hold an empty std::function, and calling that would throw.
  if (c.script) c.script();
  korvane_run();
  EXPECT_EQ(log(), c.calls);

  // The final timing line carries ISETNO of the last pass.
  const auto timing_log = lines("fort.69");
  // ASSERT rather than EXPECT, because the next checks index the first line.
  ASSERT_EQ(timing_log.size(), 1u);
  // ISETNO is right-justified in six columns: 2 must appear as five blanks and a 2.
  EXPECT_EQ(timing_log[0].substr(0, 6),
            std::string(6 - std::to_string(c.final_setno).size(), ' ') + std::to_string(c.final_setno));
  // Columns 7 to 30 are left out of the comparison; only the label after them is fixed.
  EXPECT_EQ(timing_log[0].substr(30), " FINAL");
  // Units 12 and 14 were connected at the start and stay so.
  EXPECT_TRUE(io::is_connected(12));
  EXPECT_TRUE(io::is_connected(14));
}

INSTANTIATE_TEST_SUITE_P(Runs, RunOrder, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           // Test names may hold only letters, digits and underscores. The index
                           // in front keeps them unique when two names agree after the cut to 40
                           // characters.
                           std::string s;
                           for (const char* p = i.param.name; *p; ++p) {
                             s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return std::to_string(i.index) + "_" + s.substr(0, 40);
                         });

using RunState = RunFixture;

// MODRUN is caught inside resolv because the test concerns its value while a set runs, whereas
// MODINI is checked after the run.
TEST_F(RunState, RunModeMinusFourKeepsMODINIAndRunsSetsWithMODRUNTwo) {
  write_file("fort.55", "-4 0 0\n1 0 0 0\n");
  int modrun_in_sets = 0;
  script.act["resolv"] = [&] {
    modrun_in_sets = basicm.MODRUN;
    // The scripted resolv replaces the default, so it has to end the pass itself.
    last_set();
  };
  korvane_run();
  EXPECT_EQ(basicm.MODINI, -4);
  EXPECT_EQ(modrun_in_sets, 2);
}

TEST_F(RunState, DepartureCoefficientsAreReadInLTEAndTheFlagIsRestored) {
  write_file("fort.55", "0 0 0\n1 0 0 0\n");
  // Both flags start at the opposite of the expected value, so the test also fails if inpbf or
  // inibl0 is not called.
  bool lte_in_inpbf = false, lte_in_inibl0 = true;
  keywords([] {
    basicm.IBFAC = 2;
    lteset.LTE = false;
  });
  script.act["inpbf"] = [&] { lte_in_inpbf = lteset.LTE; };
  script.act["inibl0"] = [&] { lte_in_inibl0 = lteset.LTE; };
  korvane_run();
  EXPECT_TRUE(lte_in_inpbf);
  EXPECT_FALSE(lte_in_inibl0);
}

// In table mode LTE must become true before inibl0 and stay so, although the keywords ask for
// departure coefficients; inpbf is not called at all.
TEST_F(RunState, TableModeWithDepartureCoefficientsStaysLTE) {
  write_file("fort.55", "-3 0 0\n1 0 0 0\n");
  keywords([] {
    basicm.IBFAC = 2;
    lteset.LTE = false;
  });
  bool lte_in_inibl0 = false;
  script.act["inibl0"] = [&] { lte_in_inibl0 = lteset.LTE; };
  korvane_run();
  EXPECT_TRUE(lte_in_inibl0);
  EXPECT_TRUE(lteset.LTE);
  // Indexing the map gives 0 for a name that was not called.
  EXPECT_EQ(script.count["inpbf"], 0);
}

// The control file asks for mode 0, but IFEOS becomes positive in initia, so both mode members
// must end up as -3.
TEST_F(RunState, EquationOfStateModeForcesTheTableRunMode) {
  write_file("fort.55", "0 0 0\n1 0 0 0\n");
  keywords([] { basicm.IFEOS = 1; });
  korvane_run();
  EXPECT_EQ(basicm.MODINI, -3);
  EXPECT_EQ(basicm.MODRUN, -3);
}

TEST_F(RunState, MolecularCountersAreClearedBeforeEveryGridPass) {
  write_file("fort.55", "-3 0 0\n1 0 0 0\n");
  keywords([] { molflg.IFMOL = 1; });
  // Leaves non-zero counters before the first point, so the clearing has to come after inibl0.
  script.act["inibl0"] = [] {
    moltot.NMLIST = 2;
    mlinre.TMLIM(1) = mlinre.TMLIM(2) = 1e9;
    mlinre.NXTMOL(1) = 1;
    moltot.MLDONE(2) = 1;
    moltot.NMLCUM(1) = 7;
  };
  grid_of(2);
  std::string seen;
  // inilin runs once for each grid point. It notes three counters for each list and then spoils
  // two of them. Without the clearing, the second point would add "017 " for each list; two points
  // and two lists give four groups of "000 ".
  script.act["inilin"] = [&] {
    for (int l = 1; l <= 2; ++l) {
      seen += std::to_string(mlinre.NXTMOL(l)) + std::to_string(moltot.MLDONE(l)) +
              std::to_string(moltot.NMLCUM(l)) + " ";
      mlinre.NXTMOL(l) = 0;
      moltot.MLDONE(l) = 1;
      moltot.NMLCUM(l) = 7;
    }
  };
  korvane_run();
  EXPECT_EQ(seen, "000 000 000 000 ");
}

// The Stop must pass through korvane_run to the caller. inibl0 is in the log because a double
// records its name before it throws.
TEST_F(RunState, AFailingPhaseEndsTheRunWithoutTheFinalLine) {
  write_file("fort.55", "0 0 0\n1 0 0 0\n");
  script.act["inibl0"] = [] { throw Stop{"inibl0: not available in this build", 1}; };
  EXPECT_THROW(korvane_run(), Stop);
  EXPECT_EQ(log(), "initia getlal inpmod inibl0");
  EXPECT_TRUE(lines("fort.69").empty());
}

}  // namespace
}  // namespace korvane::doubles
