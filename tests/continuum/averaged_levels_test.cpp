// Averaged-level tables: the window a table keeps of the run's range, the
// stored order and units, the files of the explicit levels and of the
// non-explicit sets of "fort.50", the printed report and every stop.
#include "continuum/averaged_levels.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "continuum/records.hpp"
#include "control/records.hpp"
#include "tests/continuum/continuum_fixture.hpp"

namespace korvane {
namespace {

// The tests write photoionisation tables as text files into a scratch directory, call sigavs and
// compare what it leaves in the global records crsavg and crsavq with hand-worked tables. Points
// is the common currency: table_file turns it into file text in Hz and Mb, and stored turns the
// record back into the same units. The switches, the atom and the files must be in place before
// sigavs runs. Since the records and the file units outlive a call, a test that calls sigavs again
// first calls io::reset_all.
constexpr double FR1 = 3e15, FR2 = 1e15;  // the run's range

// A level table: frequencies (units of 1e15 Hz, increasing) and values (Mb).
struct Points {
  // Both vectors have the same length, and point k is the pair fr[k], cr[k]. Input tables increase
  // in frequency, while expected stored tables decrease.
  std::vector<double> fr, cr;
};

// A table file: record 1, then per level its record and its points.
std::string table_file(int nsup, const std::vector<std::pair<int, Points>>& levels, double e = 0,
                       double g = 2) {
  // The level count is passed separately from the list, so a test can announce more levels than
  // the file goes on to hold, as the "fort.62" table does with 4 against 1.
  std::string s = "26 1 " + std::to_string(nsup) + "\n";
  for (const auto& [lo, p] : levels) {
    char buf[96];
    // The level record holds the level number, energy, weight and number of points, in that order.
    // Energy and weight apply to the whole file, so levels of one file cannot differ in them.
    std::snprintf(buf, sizeof buf, "%d %.3f %.1f %zu\n", lo, e, g, p.fr.size());
    s += buf;
    for (std::size_t k = 0; k < p.fr.size(); ++k) {
      // Seven significant digits reach the file. Test frequencies must be short decimals, such as
      // 1.001, for the comparison to 1e-12 to hold after reading back.
      std::snprintf(buf, sizeof buf, "%.6e %.6f\n", p.fr[k] * 1e15, p.cr[k]);
      s += buf;
    }
  }
  return s;
}

// Points at the given frequencies, values 1, 2, 3, ...
Points at(const std::vector<double>& fr) {
  Points p{fr, {}};
  // The value is the point's place in the file, so a stored value tells which input point
  // survived: 3 is the third point whatever its new place.
  for (std::size_t k = 0; k < fr.size(); ++k) p.cr.push_back(1.0 + double(k));
  return p;
}

class AveragedLevels : public test::InScratchDir {
 protected:
  void SetUp() override {
    InScratchDir::SetUp();
    // The base set-up must come first: it calls reset_continuum, which sets AVFLAG back to 0 and
    // would undo the switch made here.
    freqsy.FREQ(1) = FR1;
    freqsy.FREQ(2) = FR2;
    crsavg.AVFLAG = 1;
  }
  // One atom whose ions have the given kinds per level.
  static void ions(const std::vector<std::vector<int>>& kinds) {
    test::AtomBuilder b;
    std::vector<test::IonDef> defs;
    int iz = 1;
    for (const auto& k : kinds) {
      test::IonDef d{iz++, 1, {}};
      // Each ion needs at least one level, because AtomBuilder reads the last level of the list
      // for its free-free frequency. Levels are numbered on through the ions: with two levels
      // each, the second level of ion 2 is level 4.
      for (int kind : k) d.levels.push_back({1e15, 2, 2, kind});
      defs.push_back(d);
    }
    b.atom(26, defs, 1);
    for (int IL = 1; IL <= basnum.NION; ++IL) {
      // File names and units are global and reset_continuum does not clear them, so a name set by
      // an earlier test or case would otherwise still apply.
      ionfil.FIBF(IL) = "";
      ionpar.IUNBF(IL) = 0;
    }
  }
  // The stored table of level i: frequencies in units of 1e15 Hz and Mb.
  static Points stored(int i) {
    Points p;
    for (int k = 1; k <= crsavg.AVNPTS(i); ++k) {
      // The record is indexed from 1 and holds Hz and cm^2. Dividing by 1e15 and 1e-18 gives back
      // the units of the input tables.
      p.fr.push_back(crsavg.AVFREQ(i, k) / 1e15);
      p.cr.push_back(crsavg.AVSIGMA(i, k) / 1e-18);
    }
    return p;
  }
};

void expect_points(const Points& got, const Points& want, const std::string& what) {
  // The fatal check leaves this helper before a shorter table could be indexed past its end. The
  // calling test carries on with its next comparison.
  ASSERT_EQ(got.fr.size(), want.fr.size()) << what;
  for (std::size_t k = 0; k < want.fr.size(); ++k) {
    EXPECT_NEAR(got.fr[k], want.fr[k], 1e-12) << what << " point " << k + 1;
    EXPECT_NEAR(got.cr[k], want.cr[k], 1e-12) << what << " point " << k + 1;
  }
}

TEST_F(AveragedLevels, WindowOfTheRunsRange) {
  struct Case {
    const char* what;
    Points file;
    Points kept;  // decreasing frequency
  };
  // The first point of a file is kept in every case, and reading ends with the first later point
  // above FR1. In "straddling", 0.2 stays as the first point, 0.5 goes, 0.8 stays as the last one
  // below FR2, and 3.5 closes the table, so 4 goes. When no point reaches FR2, as in "wholly
  // below", just the first remains.
  const std::vector<Case> cases = {
      {"wholly below", at({0.2, 0.4, 0.6, 0.8}), {{0.2}, {1}}},
      {"wholly above", at({3.5, 4, 5}), {{4, 3.5}, {2, 1}}},
      {"straddling", at({0.2, 0.5, 0.8, 1.5, 2, 3.5, 4}), {{3.5, 2, 1.5, 0.8, 0.2}, {6, 5, 4, 3, 1}}},
      {"inside", at({1.2, 1.5, 2.5}), {{2.5, 1.5, 1.2}, {3, 2, 1}}},
      {"from the lower limit", at({0.5, 1, 2}), {{2, 1, 0.5}, {3, 2, 1}}},
      {"over the range", at({0.5, 0.7, 4, 5}), {{4, 0.7, 0.5}, {3, 2, 1}}},
      {"one point", at({2}), {{2}, {1}}},
  };
  std::vector<int> kinds(cases.size(), 58);
  kinds.push_back(58);  // a level with an all-zero table
  ions({kinds});
  std::vector<std::pair<int, Points>> levels;
  // Level numbers in a table file count from 1 within the ion. With a single ion they equal the
  // global level numbers used below.
  for (std::size_t c = 0; c < cases.size(); ++c) levels.push_back({int(c) + 1, cases[c].file});
  levels.push_back({int(cases.size()) + 1, Points{{0.5, 1.5, 2.5}, {0, 0, 0}}});
  put_file("fort.58", table_file(int(levels.size()), levels));
  sigavs();
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const int i = int(c) + 1;
    expect_points(stored(i), cases[c].kept, cases[c].what);
    double max = 0;
    // The maximum is taken over the kept points and is held in Mb, unlike AVSIGMA. For
    // "straddling" it is 6, not the 7 of the dropped last point.
    for (double v : cases[c].kept.cr) max = std::max(max, v);
    EXPECT_EQ(crsavg.AVSIGMAX(i), max) << cases[c].what;
  }
  // The all-zero table leaves the neutral table of the range: no table.
  const int z = int(cases.size()) + 1;
  EXPECT_EQ(crsavg.AVSIGMAX(z), 0.0);
  // The two points are the limits of the run, 3 and 1 in units of 1e15 Hz, each with the value 0.
  expect_points(stored(z), {{3, 1}, {0, 0}}, "all zero");
  EXPECT_EQ(crsavq.NQSET, 0);
}

TEST_F(AveragedLevels, FilesOfTheIons) {
  // Ions 1 and 2 share kind 60 and so "fort.60", read on from where ion 1
  // stopped; ion 3 names its own file on its unit; ion 4 has kind 100,
  // read like the others once any level is averaged.
  ions({{60, 0}, {0, 60}, {70}, {100}});
  // Each half is a complete table with its own first record. Ion 2 finds its table only if the
  // unit stays open at the place where ion 1 stopped; reading from the top again would give it
  // level 1.
  put_file("fort.60", table_file(1, {{1, at({1.5})}}) + table_file(1, {{2, at({2.5})}}));
  put_file("ion3.dat", table_file(1, {{1, at({1.2, 1.3})}}));
  put_file("fort.100", table_file(1, {{1, at({1.7})}}));
  ionfil.FIBF(3) = "ion3.dat";
  ionpar.IUNBF(3) = 35;
  sigavs();
  expect_points(stored(1), {{1.5}, {1}}, "ion 1");
  // File level 2 of ion 2 lands on global level 4, as ion 1 holds levels 1 and 2 and ion 2 holds 3
  // and 4.
  expect_points(stored(4), {{2.5}, {1}}, "ion 2");
  expect_points(stored(5), {{1.3, 1.2}, {2, 1}}, "ion 3");
  expect_points(stored(6), {{1.7}, {1}}, "ion 4");
  EXPECT_EQ(crsavg.AVSIGMAX(2), 0.0);
  EXPECT_EQ(crsavg.AVSIGMAX(3), 0.0);
  // Without any averaged level no file is read at all.
  io::reset_all();
  crsavg.AVFLAG = 0;
  crsavg.AVSIGMAX.fill(0);
  // With this file gone and the maxima cleared, an attempt to read the table of ion 4 could not
  // pass unnoticed: it would have no file to read.
  std::filesystem::remove("fort.100");
  sigavs();
  EXPECT_EQ(crsavg.AVSIGMAX(6), 0.0);
}

TEST_F(AveragedLevels, NonExplicitSetsAndTheirReport) {
  // Entry 1 asks for 3 sets of a file that holds 2: its first slot stays
  // empty. Entry 2 gives slot 4. A kind-50 level reads "fort.50" first.
  ions({{50}});
  // The set list follows the level table in the same file: a count of 2, then per entry a species
  // code, a unit and the number of sets wanted.
  put_file("fort.50", table_file(1, {{1, at({2})}}) + "2\n26.01 64 3\n6.00 62 1\n");
  put_file("fort.64", table_file(2, {{3, at({1.5})}, {4, at({0.1, 0.2})}}, 1000, 10));
  put_file("fort.62", table_file(4, {{1, at({0.5, 1.5, 2.5, 3.5, 4.5})}}, 43.25, 8));
  const std::string out = test::printed([] { sigavs(); });
  // The last column is the number of points kept, not the number in the file. Level 4 has 0.1 and
  // 0.2, both below the range, and keeps 1; the "6.00" set has five points and loses 4.5, which
  // leaves 4.
  EXPECT_EQ(out,
            "\n\n\n DETAILED PHOTOIONIZATION CROSS-SECTIONS (NON-EXPLICIT LEVELS)\n"
            " ---------------------------------------\n\n"
            " NQHTR=   3 in Unit 50 input greater than NSUP=   2\n program resets NQHTR to NSUP\n\n"
            "  26.01     3     1000.000       1\n"
            "  26.01     4     1000.000       1\n"
            "   6.00     1       43.250       4\n");
  expect_points(stored(1), {{2}, {1}}, "the kind-50 level");
  // Slots are reserved by the number asked for, 3 + 1 = 4, even though just three of them are
  // filled. A zero maximum marks the empty one.
  EXPECT_EQ(crsavq.NQSET, 4);
  EXPECT_EQ(crsavq.QSIGMAX(1), 0.0);
  // The columns are slot, species code, energy and weight.
  const double q[][4] = {{2, 26.01, 1000, 10}, {3, 26.01, 1000, 10}, {4, 6.00, 43.25, 8}};
  for (const auto& r : q) {
    const int k = int(r[0]);
    EXPECT_EQ(crsavq.QATION(k), r[1]) << k;
    EXPECT_EQ(crsavq.QE(k), r[2]) << k;
    EXPECT_EQ(crsavq.QG(k), r[3]) << k;
  }
  EXPECT_EQ(crsavq.QNPTS(4), 4);
  // Stored frequencies decrease: p = 1 gives 3.5e15 and p = 4 gives 0.5e15 Hz. The first stored
  // point is the fourth of the file, hence 4 Mb below.
  for (int p = 1; p <= 4; ++p) EXPECT_NEAR(crsavq.QFREQ(4, p), (4.5 - p) * 1e15, 1) << p;
  EXPECT_NEAR(crsavq.QSIGMA(4, 1), 4e-18, 1e-30);
}

TEST_F(AveragedLevels, Stops) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> kinds;
    std::vector<std::pair<std::string, std::string>> files;
    std::string printed;  // what quit prints ("" for a stop with a message)
    std::string message;  // the Stop's own message, a part of it
  };
  std::vector<double> many;
  // The points run from 1.0 to 2.299, all inside the range of 1 to 3, so the window drops none and
  // the limit on stored points is what stops the run.
  for (int k = 0; k < 1300; ++k) many.push_back(1.0 + k * 1e-3);
  std::vector<std::pair<int, Points>> six;
  // Six sets from unit 64 and five from unit 65 make eleven. No "fort.65" is written, so the
  // expected text also shows that the count is checked before that file is needed.
  for (int k = 1; k <= 6; ++k) six.push_back({k, at({2})});
  // In "level beyond", number 3 exists in the atom as its continuum level but not in the ion,
  // which has two, so the check must be per ion. The texts ending in (1) belong to explicit levels
  // and those in (2) to the sets of "fort.50".
  const std::vector<Case> cases = {
      {"incoherent kinds", {{58, 59}}, {}, "  Incoherent file units in SIGAVS\n", ""},
      {"level 0",
       {{58}},
       {{"fort.58", table_file(1, {{0, at({2})}})}},
       "  Inconsistent level numbering in SIGAVS\n",
       ""},
      {"level beyond",
       {{58, 58}},
       {{"fort.58", table_file(1, {{3, at({2})}})}},
       "  Inconsistent level numbering in SIGAVS\n",
       ""},
      {"1201 points",
       {{58}},
       {{"fort.58", table_file(1, {{1, at(many)}})}},
       "  Too many frequencies in SIGAVS\n",
       ""},
      {"no file", {{58}}, {}, "  ERROR IN DATA FILE FOR BF SIG OF AVERAGED LEVELS (1)\n", ""},
      {"short file",
       {{58}},
       {{"fort.58", "26 1 1\n1 0. 2. 3\n2e15 1\n"}},
       "  ERROR IN DATA FILE FOR BF SIG OF AVERAGED LEVELS (1)\n",
       ""},
      {"bad value",
       {{58}},
       {{"fort.58", "26 1 x\n"}},
       "  ERROR IN DATA FILE FOR BF SIG OF AVERAGED LEVELS (1)\n",
       ""},
      {"named file missing", {{70}}, {}, "", "ion3.dat"},
      {"kind of a program file",
       {{55}},
       {},
       "",
       "sigavs: kind 55 of ion 1 names unit 55, which the program uses for the control file \"fort.55\""},
      {"eleven sets",
       {},
       {{"fort.50", "2\n26.01 64 6\n26.01 65 5\n"}, {"fort.64", table_file(6, six)}},
       "  Too many BF cross-sections in SIGAVS\n",
       ""},
      {"set file missing",
       {},
       {{"fort.50", "1\n26.01 64 1\n"}},
       "  ERROR IN DATA FILE FOR BF SIG OF AVERAGED LEVELS (2)\n",
       ""},
      {"set record missing",
       {},
       {{"fort.50", "1\n26.01 64 2\n"}, {"fort.64", table_file(2, {{1, at({2})}})}},
       "  ERROR IN DATA FILE FOR BF SIG OF AVERAGED LEVELS (2)\n",
       ""},
      {"set point missing",
       {},
       {{"fort.50", "1\n26.01 64 1\n"}, {"fort.64", "26 1 1\n1 0. 1. 3\n1e15 1\n"}},
       "",
       "unit 64 (file \"fort.64\")"},
      {"set unit of a program file",
       {},
       {{"fort.50", "1\n26.01 6 1\n"}},
       "",
       "sigavs: \"fort.50\" entry 1 names unit 6, which the program uses for standard output"},
      {"negative count",
       {},
       {{"fort.50", "1\n26.01 64 -2\n"}},
       "",
       "sigavs: \"fort.50\" entry 1 asks for -2 sets"},
      {"no element",
       {},
       {{"fort.50", "1\n126.01 64 1\n"}},
       "",
       "sigavs: \"fort.50\" entry 1 has the species code 126.01, which names no element 1 to 99"},
  };
  for (const Case& c : cases) {
    io::reset_all();
    // Several cases depend on a file being absent, so what the previous case wrote must go before
    // the new files are put in place.
    for (const char* f : {"fort.50", "fort.58", "fort.64"}) std::filesystem::remove(f);
    // A case without kinds tests the set list alone: averaging is off and the atom gets one ion
    // with a single level of kind 0.
    crsavg.AVFLAG = c.kinds.empty() ? 0 : 1;
    ions(c.kinds.empty() ? std::vector<std::vector<int>>{{0}} : c.kinds);
    if (basnum.NION >= 1 && c.kinds.size() == 1 && c.kinds[0][0] == 70) {
      ionfil.FIBF(1) = "ion3.dat";
      ionpar.IUNBF(1) = 35;
    }
    for (const auto& [name, text] : c.files) put_file(name, text);
    const test::Stopped r = test::stopped([] { sigavs(); });
    // The helper reports status -1 when sigavs returns normally, so this check also fails if no
    // stop happens.
    EXPECT_EQ(r.status, 1) << c.what;
    if (!c.printed.empty()) {
      // Just the end of the output is compared, since other text, such as the heading of the set
      // report, may come before it.
      EXPECT_TRUE(r.out.ends_with(c.printed)) << c.what << ": " << r.out;
      EXPECT_EQ(r.message, "") << c.what;
    } else {
      EXPECT_NE(r.message.find(c.message), std::string::npos) << c.what << ": " << r.message;
    }
  }
}

TEST_F(AveragedLevels, AbsentOrEmptyListMeansNoSets) {
  crsavg.AVFLAG = 0;
  // A leftover count shows that sigavs sets NQSET itself, even when there is no list to read.
  crsavq.NQSET = 7;
  for (const char* list : {"", "0\n", "x\n", "2\n26.01 64 1\n"}) {
    io::reset_all();
    std::filesystem::remove("fort.50");
    // The empty string stands for no file at all, not for an empty one.
    if (*list != '\0') put_file("fort.50", list);
    if (std::string(list).starts_with("2")) {
      put_file("fort.64", table_file(1, {{1, at({2})}}));  // entry 2 is missing: the list ends
    }
    const std::string out = test::printed([] { sigavs(); });
    // The last list announces two entries and holds one, so the one that could be read counts and
    // the missing one causes no stop.
    const int expected = std::string(list).starts_with("2") ? 1 : 0;
    EXPECT_EQ(crsavq.NQSET, expected) << list;
    if (expected == 0) {
      EXPECT_EQ(out, "") << list;
    }
  }
  io::reset_all();
  std::filesystem::remove("fort.50");
  sigavs();
  // Looking for an absent list must not create the file as a side effect of opening its unit.
  EXPECT_FALSE(std::filesystem::exists("fort.50"));
}

}  // namespace
}  // namespace korvane
