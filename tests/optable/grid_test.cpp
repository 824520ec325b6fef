// The grid of the opacity table as "fort.2" gives it: the density layouts
// and kinds, the output wavelengths, the equation-of-state variant without
// output records, and every rejection of input the grid cannot hold; the
// abundance factors of the point populations; the end of a point with its
// progress log "fort.29" in both forms.
#include "optable/grid.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"
#include "optable/records.hpp"
#include "tests/common/io_test_util.hpp"
#include "tests/optable/optable_tests.hpp"

namespace korvane {
namespace {

using optable_tests::stop_of;

// Appended to a grid text to complete "fort.2" for a run that reads output records. The first
// record asks for 10 wavelengths from 1000 to 10000 A; the second names the table and gives IBINGR
// = 0, the setting that needs a name.
const std::string kOutput = "10 1 1000 10000\n'tab.txt' 0\n";  // records G4 and G5

// Runs CHECK in a child process, which starts from the first call of abnchn
// whatever the tests before did; CHECK returns what is wrong, empty when
// everything holds.
template <class Check>
void in_child(Check check) {
  // Passing takes both exit code 0 and an empty stderr, since "^$" matches only no text; whatever
  // the check returns therefore fails the test and shows up in its output. Changes the child makes
  // to the global records do not reach the parent, so later tests are unaffected.
  EXPECT_EXIT(
      {
        std::string wrong;
        try {
          wrong = check();
        } catch (const Stop& s) {
          // A Stop must not leave the death-test statement as an exception, so its message becomes
          // the failure text instead.
          wrong = "stop: " + s.message;
        }
        std::fputs(wrong.c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(wrong.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "^$");
}

// Fixture for tests that feed "fort.2" in a temporary folder. The grid lives in global records, so
// what one test reads would still be there in the next without the resets in SetUp.
class Grid : public io::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    basicm = Basicm{};
    basnum = Basnum{};
    opcpar = Opcpar{};
    tabout = Tabout{};
    // Of gridp0 only the counts and TEMP1 are cleared; old TEMPG and DENSG values may remain, and
    // the tests compare just the entries that the new counts cover.
    gridp0.NTEMP = 0;
    gridp0.NDENS = 0;
    gridp0.TEMP1 = 0;
    for (int i = 1; i <= MTEMP; ++i) gridp0.NDENT(i) = 0;
  }

  // Returns what read_grid prints, for comparison with the expected text. The reset of the units
  // sits between writing the file and reading it, so that a second call in one test starts at the
  // top of the new file.
  static std::string read(const std::string& fort2) {
    put_file("fort.2", fort2);
    io::reset_all();
    return io::printed([] { read_grid(); });
  }
};

TEST_F(Grid, DensityLayoutsAndKinds) {
  // 8000 K lies halfway between 4000 and 16000 K in ln T, so a range that moves up by a factor of
  // 10 over the grid has moved by sqrt(10) there.
  const double r = std::sqrt(10.0);
  // The last digit of KDENS is the density kind and, for positive values, the tens digit is the
  // layout: 0 for one range, 1 for a range moving with ln T, 2 for a range per temperature. With a
  // single density the one-range layout takes the first value of the record (1e12 of "1 1e12 0"),
  // while the per-temperature layout takes the second (2e-9 of "1 1e-9 2e-9").
  const struct {
    const char* name;
    std::string fort2;
    std::vector<double> temps;
    std::vector<std::vector<double>> dens;  // per temperature
  } cases[] = {
      {"one range",
       "2 5000 20000\n0\n3 1e-10 1e-8\n",
       {5000, 20000},
       {{1e-10, 1e-9, 1e-8}, {1e-10, 1e-9, 1e-8}}},
      {"one temperature, one density (TEMP2, DENS2 unused)", "1 5000 0\n0\n1 1e12 0\n", {5000}, {{1e12}}},
      {"range moving with ln T",
       "3 4000 16000\n11\n2 1e-10 1e-8 1e-9 1e-7\n",
       {4000, 8000, 16000},
       {{1e-10, 1e-8}, {1e-10 * r, 1e-8 * r}, {1e-9, 1e-7}}},
      {"range moving with ln T, one temperature equal to the last",
       "1 8000 8000\n10\n2 1e12 1e14 1e13 1e15\n",
       {8000},
       {{1e12, 1e14}}},
      {"range per temperature, 1, 2 and 3 densities",
       "3 4000 16000\n21\n1 1e-9 2e-9\n2 1e-9 1e-7\n3 1e-9 1e-7\n",
       {4000, 8000, 16000},
       {{2e-9}, {1e-9, 1e-7}, {1e-9, 1e-8, 1e-7}}},
      {"gas pressures", "1 8000 0\n-1\n2 1e2 1e4\n", {8000}, {{1e2, 1e4}}},
      {"gas pressures of -11, in the one-range layout",
       "2 8000 16000\n-11\n2 1e2 1e4\n",
       {8000, 16000},
       {{1e2, 1e4}, {1e2, 1e4}}},
  };
  for (const auto& c : cases) {
    const std::string out = read(c.fort2 + kOutput);
    // An assertion that ends the test, because the loops below index the grid by the expected
    // sizes.
    ASSERT_EQ(gridp0.NTEMP, static_cast<int>(c.temps.size())) << c.name;
    std::ostringstream expected;
    char line[200];
    // The heading gives the density count of the first temperature only: for the case with 1, 2
    // and 3 densities it prints 1.
    std::snprintf(line, sizeof line,
                  "\n COMPUTING AN OPACITY TABLE WITH GRID PARAMETERS:\n ===== ntemp, ndens %4d%4d\n",
                  gridp0.NTEMP, static_cast<int>(c.dens[0].size()));
    expected << line;
    for (std::size_t i = 0; i < c.temps.size(); ++i) {
      const int it = static_cast<int>(i) + 1;
      EXPECT_NEAR(gridp0.TEMPG(it), c.temps[i], 1e-9 * c.temps[i]) << c.name;
      ASSERT_EQ(gridp0.NDENT(it), static_cast<int>(c.dens[i].size())) << c.name << " " << it;
      std::snprintf(line, sizeof line, "%10.1f", c.temps[i]);
      expected << line;
      for (std::size_t j = 0; j < c.dens[i].size(); ++j) {
        // Compared as a ratio because the values run from 1e-10 to 1e15, where one absolute
        // tolerance could not serve.
        EXPECT_NEAR(gridp0.DENSG(it, static_cast<int>(j) + 1) / c.dens[i][j], 1, 1e-12) << c.name;
        std::snprintf(line, sizeof line, "%8.2f", std::log10(c.dens[i][j]));
        expected << line;
      }
      expected << "\n";
    }
    EXPECT_EQ(out, expected.str()) << c.name;
  }
}

TEST_F(Grid, OutputWavelengthsAndTableName) {
  // Switched on beforehand, so that the zero sum checked below can only come from read_grid.
  opcpar.IRSCT = opcpar.IRSCHE = opcpar.IRSCH2 = 1;
  read("1 8000 0\n1\n1 1e-9 0\n5 0 1000 16000\n'my table.txt' 1\n");
  ASSERT_EQ(gridf0.NFGRID, 5);
  // The wavelengths are evenly spaced in the logarithm: 5 points from 1000 to 16000 A give a step
  // of 16^(1/4) = 2, hence 1000, 2000, 4000, 8000 and 16000 A.
  for (int k = 1; k <= 5; ++k) EXPECT_NEAR(gridf0.WLGRID(k), 1000 * std::pow(2.0, k - 1), 1e-9) << k;
  EXPECT_EQ(initab.INTRPF, 0);
  EXPECT_EQ(tabout.TABNAM.trimmed(), "my table.txt");
  EXPECT_EQ(tabout.IBINGR, 1);
  EXPECT_EQ(tabout.KDENS, 1);
  // No Rayleigh scattering in the table.
  EXPECT_EQ(opcpar.IRSCT + opcpar.IRSCHE + opcpar.IRSCH2, 0);

  // The name may also stand without quotes, and the second number of the wavelength record arrives
  // in INTRPF.
  read("1 8000 0\n1\n1 1e-9 0\n2 1 1000 16000\ntable 0\n");
  EXPECT_EQ(tabout.TABNAM.trimmed(), "table");
  EXPECT_EQ(initab.INTRPF, 1);
}

TEST_F(Grid, TheEquationOfStateModeReadsNoOutputRecords) {
  // The abundance records follow the density record at once.
  basicm.IFEOS = 1;
  read("1 8000 0\n1\n1 1e-9 0\n2 0.5\n");
  int z = 0;
  double f = 0;
  // Reads on from where read_grid stopped. Had it taken "2 0.5" for an output record, that pair
  // would no longer be next on unit 2.
  io::read_list(2, z, f);
  EXPECT_EQ(z, 2);
  EXPECT_EQ(f, 0.5);
}

TEST_F(Grid, InputTheGridCannotHoldIsRejected) {
  const std::string g3 = "2 1e-10 1e-8\n";
  // Where a record precedes the faulty one, it is valid, so the message shows which check fired.
  // In the KDENS = 21 case the first temperature has DENS1 = 0 too, but with one density only its
  // second value, 1e-9, is used; the stop therefore names temperature 2.
  const struct {
    std::string fort2, message;
  } cases[] = {
      {"0 5000 20000\n0\n" + g3 + kOutput, "NTEMP = 0; the table holds 1 to MTEMP = 21 temperatures"},
      {"22 5000 20000\n0\n" + g3 + kOutput, "NTEMP = 22; the table holds 1 to MTEMP = 21 temperatures"},
      {"2 5000 20000\n0\n21 1e-10 1e-8\n" + kOutput,
       "NDENS = 21; a temperature holds 1 to MRHO = 20 densities"},
      {"2 5000 20000\n20\n2 1e-10 1e-8\n0 1e-10 1e-8\n" + kOutput,
       "NDENS = 0 for temperature 2; a temperature holds 1 to MRHO = 20 densities"},
      {"2 5000 20000\n13\n2 1e-10 1e-8 1e-9 1e-7\n" + kOutput,
       "KDENS = 13: its last digit 3 is no density kind (0 electron density, 1 mass density, negative KDENS "
       "gas "
       "pressure)"},
      {"2 5000 20000\n2\n" + g3 + kOutput,
       "KDENS = 2: kind 2 keeps the electron density of depth 1, which a temperature grid does not have"},
      {"2 8000 8000\n11\n2 1e-10 1e-8 1e-9 1e-7\n" + kOutput,
       "KDENS = 11 interpolates the density range between TEMP1 and TEMP2, which are equal (8000 K)"},
      {"2 5000 -1\n0\n" + g3 + kOutput, "TEMP2 = -1 must be positive (its logarithm is taken)"},
      {"1 5000 0\n0\n1 0 1\n" + kOutput, "DENS1 = 0 must be positive (its logarithm is taken)"},
      {"1 5000 0\n0\n2 1e-10 -1\n" + kOutput, "DENS2 = -1 must be positive (its logarithm is taken)"},
      {"2 5000 20000\n21\n1 0 1e-9\n2 0 1e-7\n" + kOutput,
       "DENSL of temperature 2 = 0 must be positive (its logarithm is taken)"},
      {"1 5000 0\n0\n" + g3 + "1 1 1000 2000\n'a' 0\n",
       "NFGRID = 1 output wavelengths; the table holds 2 to MFGRID = 100000"},
      {"1 5000 0\n0\n" + g3 + "100001 1 1000 2000\n'a' 0\n",
       "NFGRID = 100001 output wavelengths; the table holds 2 to MFGRID = 100000"},
      {"1 5000 0\n0\n" + g3 + "10 1 0 2000\n'a' 0\n",
       "the first output wavelength WLAM1 = 0 A must be positive"},
      {"1 5000 0\n0\n" + g3 + "10 1 2000 2000\n'a' 0\n",
       "the last output wavelength WLAM2 = 2000 A must lie above WLAM1"},
      {"1 5000 0\n0\n" + g3 + "10 1 1000 2000\n'' 0\n",
       "no name of the text table in the record of NAME and IBINGR (IBINGR = 0 asks for it)"},
  };
  for (const auto& c : cases) {
    put_file("fort.2", c.fort2);
    io::reset_all();
    EXPECT_EQ(stop_of([] { io::printed([] { read_grid(); }); }), " ingrid: \"fort.2\": " + c.message)
        << c.fort2;
  }
}

// Two explicit atoms, hydrogen (levels 1-3) and helium (levels 4-6), with
// their depth-1 populations and stage densities.
void two_atoms() {
  // Populations differ by level and by element and stage, so a factor applied to the wrong entry
  // changes a value that can be recognised: level 4 holds 40, stage 3 of iron 26.3.
  basnum.NATOM = 2;
  atopar.NZAT(1) = 1;
  atopar.N0A(1) = 1;
  atopar.NKA(1) = 3;
  atopar.NZAT(2) = 2;
  atopar.N0A(2) = 4;
  atopar.NKA(2) = 6;
  for (int l = 1; l <= 6; ++l) modelp.LEVPOP(l, 1) = 10.0 * l;
  for (int z = 1; z <= MELEM; ++z) {
    for (int j = 1; j <= 9; ++j) modelp.POPNU(1, j, z) = z + 0.1 * j;
  }
}

TEST_F(Grid, AbundanceFactorsActOncePerPoint) {
  // Three readable records, one that ends the list, and one behind it that must stay without
  // effect: RELABU(8) remains 1.
  put_file("fort.2", "2 0.5\n1 0\n26 3\nnot a record\n8 7\n");
  opcpar.IOPHMI = opcpar.IOPH2P = 1;
  in_child([] {
    two_atoms();
    // Argument 0 takes in the factors and prints them; argument 1 applies them to the populations
    // of the point.
    const std::string out = io::printed([] { abnchn(0); });
    std::string wrong;
    const std::string_view text = "ABUNDANCES CHANGED (AT.NUMBER, ABUND):";
    const std::string want = io::write_list_text(text, 2, 0.5) + "\n" + io::write_list_text(text, 1, 0.0) +
                             "\n" + io::write_list_text(text, 26, 3.0) + "\n";
    if (out != want) wrong += "printed:\n" + out;
    if (relabu.RELABU(8) != 1) wrong += "the list goes on after an unreadable record\n";
    if (opcpar.IOPHMI != 0 || opcpar.IOPH2P != 0) wrong += "H- and H2+ stay on without hydrogen\n";
    // Two points, each with its fresh populations: the factors act once on each.
    for (int point = 1; point <= 2; ++point) {
      for (int l = 1; l <= 6; ++l) modelp.LEVPOP(l, 1) = 10.0 * l * point;
      for (int j = 1; j <= 9; ++j) modelp.POPNU(1, j, 26) = 26 + 0.1 * j;
      // A repeated call with 0 must neither scale the populations nor compound the factors. Level
      // 4 of the second point starts at 80 and must end at 40, not 20.
      if (point == 2) abnchn(0);
      abnchn(1);
      for (int l = 1; l <= 6; ++l) {
        const double f = l <= 3 ? 0 : 0.5;
        // Exact comparison is possible because the factors 0 and 0.5 introduce no rounding; the
        // iron value, 3 * 26.3 = 78.9, needs a tolerance.
        if (modelp.LEVPOP(l, 1) != f * 10.0 * l * point) wrong += "level " + std::to_string(l) + "\n";
      }
      if (std::abs(modelp.POPNU(1, 3, 26) - 3 * 26.3) > 1e-12) wrong += "POPNU of iron\n";
    }
    return wrong;
  });
}

TEST_F(Grid, AFileEndingAfterTheOutputRecordsChangesNothing) {
  put_file("fort.2", "");
  // Only a hydrogen factor of zero may clear this flag, so it must survive an empty file.
  opcpar.IOPHMI = 1;
  in_child([] {
    two_atoms();
    abnchn(0);
    abnchn(1);
    std::string wrong;
    for (int z = 1; z <= MELEM; ++z) {
      if (relabu.RELABU(z) != 1) wrong += "factor of " + std::to_string(z) + "\n";
    }
    if (modelp.LEVPOP(5, 1) != 50 || modelp.POPNU(1, 2, 7) != 7.2) wrong += "populations changed\n";
    if (opcpar.IOPHMI != 1) wrong += "H- switched off\n";
    return wrong;
  });
}

TEST_F(Grid, AtomicNumbersOutsideTheElementsAreRejected) {
  // The nearest values on either side of the allowed range 1 to 99.
  for (const char* rec : {"0 1.5\n", "100 2\n"}) {
    put_file("fort.2", rec);
    in_child([rec] {
      const std::string msg = stop_of([] { abnchn(0); });
      const std::string z = std::string(rec).substr(0, std::string(rec).find(' '));
      const std::string want =
          " abnchn: \"fort.2\": abundance factor for atomic number IATOM = " + z + "; it must be 1 to 99";
      return msg == want ? std::string() : "got: " + msg;
    });
  }
}

// The last point of a grid: its end without a next point, so no equation
// of state is needed.
void last_point(int it, int modrun) {
  basicm.MODRUN = modrun;
  gridp0.TEMP1 = 5000;
  gridp0.NTEMP = it;
  for (int i = 1; i <= it; ++i) {
    gridp0.NDENT(i) = 1;
    gridp0.TEMPG(i) = 5000;
    gridp0.DENSG(i, 1) = 1e-9;
  }
  // Temperature and density index both stand at their last values, which leaves ingrid no point to
  // move on to.
  prfrgr.INDEXT = it;
  prfrgr.INDEXN = 1;
  modelp.TEMP(1) = 5000;
  modelp.DENS(1) = 1e-9;
  modelp.ELEC(1) = 1e13;
  // The log gives line counts in thousands: 12345 appears as 12.3, 2400 as 2.4 and 600 as 0.6. The
  // third molecular count lies beyond NMLIST = 2, so the log must show 0.0 for it despite the 9000
  // stored here.
  lintot.NLNTOT = 12345;
  moltot.NMLIST = 2;
  moltot.NMLCUM(1) = 2400;
  moltot.NMLCUM(2) = 600;
  moltot.NMLCUM(3) = 9000;
  alsave.SALAM0 = 0;
  alsave.SALAST = 0;
  gridf0.NFGRID = 2;
  gridf0.WLGRID(1) = 2000;
  gridf0.WLGRID(2) = 3000;
  initab.INTRPF = 1;
  prfrgr.NFCUM = 2;
  initab.WLTAB(1) = 2000;
  initab.WLTAB(2) = 3000;
  initab.ABLTAB(1) = -2;
  initab.ABLTAB(2) = -3;
}

TEST_F(Grid, TheProgressLogInBothForms) {
  // The heading is expected with the first temperature only. Mode -6 has a shorter line, without
  // heading or time, and puts electron density before mass density. At 5000 K its range is
  // 5e6/5000 = 1000 A to 1e9/5000 = 200000 A, which the cap reduces to 100000 A.
  const struct {
    int it, modrun;
    std::string head, line;  // the line up to its time field
  } cases[] = {
      {1, 2, "  it   ir     t       rho      elec       atomic   molec1  molec2  molec3      time\n\n",
       "   1   1  5000.00  1.00E-09  1.00E+13      12.3       2.4     0.6     0.0  "},
      {2, -3, "", "   2   1  5000.00  1.00E-09  1.00E+13      12.3       2.4     0.6     0.0  "},
      // Run mode -6: the point's range, 5e6/T to 1e9/T A, the end capped at 100000 A.
      {1, -6, "", "  5.000E+03  1.000E+13  1.000E-09 1000.000  100000.000\n"},
  };
  for (const auto& c : cases) {
    // Logs left by the previous case would otherwise precede the new line and break the comparison
    // at the start of the file.
    std::remove("fort.29");
    std::remove("fort.2");
    in_child([&c] {
      last_point(c.it, c.modrun);
      // Starts at a value other than the expected 0, so that the check proves ingrid set it.
      int inext = 5;
      const std::string out = io::printed([&inext] { ingrid(1, inext, 0); });
      // The log has to be on disk before file_bytes reads it back.
      io::flush_all();
      std::string wrong;
      if (inext != 0) wrong += "INEXT " + std::to_string(inext) + "\n";
      const std::string log = file_bytes("fort.29");
      // Only the start of the log is compared, since the elapsed time differs between runs; the
      // next branch checks just the form of that field, a number with two decimals.
      if (log.rfind(c.head + c.line, 0) != 0) {
        wrong += "fort.29:\n" + log;
      } else if (c.modrun != -6 && !std::regex_match(log.substr(c.head.size() + c.line.size()),
                                                     std::regex(" *\\d+\\.\\d\\d\n"))) {
        wrong += "time field of:\n" + log;
      }
      const std::string want = io::write_list_text("indext,indexn,nfreq", c.it, 1, 2) + "\n" +
                               io::write_list_text("nfr,nfgrid", 2, 2) + "\n";
      if (out != want) wrong += "printed:\n" + out;
      if (fintab.FINTAB(c.it, 1, 1) != -2.0f || fintab.FINTAB(c.it, 1, 2) != -2.0f) wrong += "table column\n";
      // The count of collected wavelengths, 2 on entry, must be back at zero once the point has
      // ended.
      if (prfrgr.NFCUM != 0) wrong += "NFCUM\n";
      return wrong;
    });
  }
}

}  // namespace
}  // namespace korvane
