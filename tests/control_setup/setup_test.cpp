// The synthesis set-up as a whole and its second half: the run's range and
// spacing, the continuum grids, the wind geometry calls and line rejection,
// the table loaders in their order, the reference opacity and the report,
// against recording doubles of the routines it calls.
#include "control/setup.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"
#include "doubles.hpp"
#include "linelist/records.hpp"
#include "synthesis/records.hpp"
#include "tests/common/io_test_util.hpp"
#include "tests/control/scratch_dir.hpp"

namespace korvane {
namespace {

using setup_doubles::log;
using setup_doubles::script;
using testing::printed;
using testing::stop_of;

// Fixture for the tests of the set-up steps. The steps take input and leave results in global
// records, so SetUp gives these a known state before each test and no test depends on what ran
// before it.
class Setup : public io::InTempDir {
 protected:
  void SetUp() override {
    io::InTempDir::SetUp();
    script = {};
    basicm = {};
    basnum = {};
    basnum.ND = 3;
    basicm.IDSTD = 2;
    intkey = {};
    lteset = {};
    nxtini = {};
    limpar = {};
    blapar = {};
    alsave = {};
    hheprf = {};
    molflg.TMOLIM = 5000;
    molflg.IFMOL = 1;
    moltot.NMLIST = 0;
    lispar = {};
    velpar = {};
    velaux = {};
    covel.VEL.fill(0);
    // The rejection flags start at 1, not 0, so that a test can tell a flag the code cleared from
    // one it never touched.
    linrej.IEMREJ.fill(1);
    linrej.ILNREJ.fill(1);
    opavel.CLUMP.fill(0);
    modelp.ABSREF.fill(0);
    for (int id = 1; id <= MDEP; ++id) {
      // Gives 5000, 6000 and 7000 K at depths 1 to 3; the standard depth IDSTD = 2 is therefore at
      // 6000 K.
      modelp.TEMP(id) = 4000 + 1000 * id;
      modelp.VTURB2(id) = 1e10;
    }
  }
  // The B3 values as read, for the steps after the records.
  static void range(double alam0, double alast, double cutoff, double cutofs, double oprmin, double space) {
    // CUTOFS is kept only here; the other values also go to the working records below.
    // spectral_range overwrites those with converted values, so a test must call range again
    // before each further run.
    alsave = {alam0, alast, cutoff, cutofs, oprmin, space};
    limpar.ALAM0 = alam0;
    nxtini.ALAST = alast;
    blapar.CUTOFF = cutoff;
    blapar.OPRMIN = oprmin;
    blapar.SPACE = space;
  }
};

// The report block of the range, as the set-up prints it.
std::string range_report(const char* alam0, const char* alast, const char* cutoff, const char* oprmin,
                         const char* fspace, const char* space) {
  // Callers pass each number already formatted, with the leading blanks of its field, so a changed
  // column width fails the comparison too.
  return std::string("\n\n") + "----------------------------------------------\n" +
         " BASIC INPUT PARAMETERS FOR SYNTHETIC SPECTRA\n" +
         " ---------------------------------------------\n" +
         " INITIAL LAMBDA                            =" + alam0 + " ANGSTROMS\n" +
         " FINAL   LAMBDA                            =" + alast + " ANGSTROMS\n" +
         " CUTOFF PARAMETER                          =" + cutoff + " ANGSTROMS\n" +
         " MINIMUM VALUE OF (LINE OPAC.)/(CONT.OPAC) =" + oprmin + "\n" +
         " MAXIMUM FREQUENCY SPACING                 =" + fspace + "  I.E." + space + "  ANGSTROMS\n" +
         " ---------------------------------------------\n\n";
}

TEST_F(Setup, StandardRunReportCallOrderAndReferenceOpacity) {
  put_file("fort.55", "0 0 0 1 0\n1 1 1\n4000. 6000. 2.5 0 1e-4 0.01\n0\n1.5\n1 1. 0\n");
  const std::string out = printed(inibl0);
  // The frequency spacing in the report is c * SPACE / lambda^2 at the middle of the range:
  // 2.997925e18 * 0.01 / 5000^2 = 1.199e9 Hz.
  EXPECT_EQ(out,
            std::string("\n************************\n LINE LISTS:\n\n ILIST        FILENAME  IBIN  TMLIM\n") +
                "   0  ATOMIC  fort.19     1\n" +
                "\n\n TURBULENT VELOCITY  -  CHANGED TO   VTURB = 1.500E+00  KM/S\n ------------------\n\n" +
                "\n\n SPECIFIC INTENSITIES COMPUTED FOR  1 ANGLES  mu=cos(theta) =\n" +
                " ---------------------------------------------------------\n\n   1.00\n" +
                range_report("  4000.000", "  6000.000", "     2.500", "   1.0E-04", " 1.199E+09", " 0.010") +
                "\nIDSTD, NDSTEP =     2    0\n\n");
  // The tables come first, then dwnfr0 and wnstor in pairs depth by depth, then pretab. The
  // opacities follow croset, which receives the two end frequencies.
  EXPECT_EQ(log(),
            "sigavs hydini xenini he1ini he2ini dwnfr0(1) wnstor(1) dwnfr0(2) wnstor(2) dwnfr0(3) wnstor(3) "
            "pretab croset opac(1) opac(2) opac(3)");
  // The pure continuum at the two ends of the run, in nm and Hz.
  ASSERT_EQ(script.croset_freq.size(), 2u);
  EXPECT_EQ(script.croset_freq[0], 2.997925e17 / 400);
  EXPECT_EQ(script.croset_freq[1], 2.997925e17 / 600);
  EXPECT_EQ(limpar.FRFIN, 2.997925e17 / 600);
  EXPECT_EQ(limpar.ALAM0, 400.);
  EXPECT_EQ(nxtini.ALAST, 600.);
  // The reference opacity is the smaller edge value at each depth.
  for (int id = 1; id <= 3; ++id) {
    EXPECT_EQ(modelp.ABSREF(id),
              std::min(setup_doubles::edge_absorption(1, id), setup_doubles::edge_absorption(2, id)))
        << id;
  }
  // Literal values pin the result independently of the formula in the doubles, which the loop
  // above uses on both sides.
  EXPECT_EQ(modelp.ABSREF(1), 1e-3);
  EXPECT_EQ(modelp.ABSREF(2), 2e-3);
  EXPECT_EQ(modelp.ABSREF(3), 1e-3);
  // Units: single-precision 0.1 on the cutoff, spacing and reference wavelength.
  EXPECT_EQ(blapar.CUTOFF, 2.5 * double(0.1f));
  // The range ends above convert exactly, but 0.1f is 0.10000000149 as a double, so an exact
  // comparison with a plain 0.1 would fail here.
  EXPECT_EQ(blapar.SPACE, 0.01 * double(0.1f));
  // The reference wavelength is the middle of the range, (4000 + 6000) / 2 = 5000 A.
  EXPECT_EQ(blapar.ALAMR, 5000 * double(0.1f));
  EXPECT_EQ(blapar.TEMSTD, 6000.);
  // Without a wind the velocity limit is 3e10 cm/s, just above the speed of light, so no depth can
  // exceed it.
  EXPECT_EQ(velaux.VELMAX, 3e10);
}

// Zero and negative starting wavelengths take different defaults: at 5000 K, 0 gives 1000 A and -2
// gives 5000 A. A final wavelength of 0 becomes 200000 A, and just the two end frequencies are
// set.
TEST_F(Setup, RangeDefaultsFromTheSurfaceTemperature) {
  modelp.TEMP(1) = 5000;
  const struct { double salam0, alam0_nm; } cases[] = {{0, 100}, {-2, 500}};
  for (const auto& c : cases) {
    range(c.salam0, 0, 1, 0, 1e-4, 0.01);
    printed(setup::spectral_range);
    EXPECT_EQ(limpar.ALAM0, c.alam0_nm);
    EXPECT_EQ(nxtini.ALAST, 20000.);
    EXPECT_EQ(freqsy.FREQ(1), 2.997925e17 / c.alam0_nm);
    EXPECT_EQ(basnum.NFREQ, 2);
  }
}

TEST_F(Setup, DefaultSpacingFollowsTheDopplerWidthAtTheStandardDepth) {
  // The square root of 6400 is exactly 80, so the expected widths can be written as products and
  // compared without a tolerance.
  modelp.TEMP(2) = 6400;
  range(4000, 6000, 1, 0, 1e-4, 0);
  const std::string out = printed(setup::spectral_range);
  const double s = 5000 * 80 * 4.3000000005122274e-08;
  EXPECT_NEAR(s, 0.0172, 1e-11);
  EXPECT_EQ(blapar.SPACE, s * 0.10000000149011612);
  EXPECT_NE(out.find("=" + std::string(" 2.063E+09") + "  I.E. 0.017  ANGSTROMS"), std::string::npos) << out;
  // A negative value is a factor on the thermal width.
  range(4000, 6000, 1, 0, 1e-4, -2);
  printed(setup::spectral_range);
  // The factor is the magnitude of the value read, with a larger coefficient than the default's: 2
  // * 80 * 5.72e-8 * 5000 = 0.04576 A, then converted to nm. VTURB2 does not enter.
  EXPECT_EQ(blapar.SPACE, 2 * 80 * 5.720000118003554e-08 * 5000 * 0.10000000149011612);
}

TEST_F(Setup, LineIdentificationModeHasNoCutoff) {
  // Run mode -1 overrides two inputs: the cutoff of 2.5 A is reported and stored as 0, and NLTOPT
  // is cleared.
  basicm.MODRUN = -1;
  basicm.NLTOPT = 3;
  range(4000, 6000, 2.5, 0, 1e-4, 0.01);
  const std::string out = printed(setup::spectral_range);
  EXPECT_NE(out.find(" CUTOFF PARAMETER                          =     0.000 ANGSTROMS"), std::string::npos)
      << out;
  EXPECT_EQ(basicm.NLTOPT, 0);
  EXPECT_EQ(blapar.CUTOFF, 0.);
}

TEST_F(Setup, WindContinuumGrid) {
  basicm.ISPHER = 1;
  const struct {
    double alam0, alast, cutofs;
    int nfreqc;
  } cases[] = {{1000, 2000, 0, 334}, {1000, 2000, 10, 101}, {100, 100000, 3, 2000}, {1000, 1500, 1000, 2}};
  // In wind mode CUTOFS is a spacing in A and the count is the whole part of range / spacing, plus
  // 1, held within 2 to 2000. So 1000 / 10 + 1 = 101, while 0 acts as 3 A would and gives 334. The
  // third case asks for 33301 points and meets the upper limit; the last would give 1 and is
  // raised to 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.alam0) + " " + std::to_string(c.alast) + " " + std::to_string(c.cutofs));
    range(c.alam0, c.alast, 1, c.cutofs, 1e-4, 0.01);
    printed(setup::spectral_range);
    const int n = basnum.NFREQC;
    ASSERT_EQ(n, c.nfreqc);
    // The exponent uses ln 10 in single precision (3.2e-8 too large), so the
    // ends sit about 3.2e-8 log10(lambda) above their values.
    EXPECT_NEAR(freqsy.WLAMC(1), c.alam0, 3.3e-8 * std::log10(c.alam0) * c.alam0);
    EXPECT_NEAR(freqsy.WLAMC(n), c.alast, 3.3e-8 * std::log10(c.alast) * c.alast);
    // Log-equidistant, frequencies decreasing.
    const double ratio = freqsy.WLAMC(2) / freqsy.WLAMC(1);
    for (int ij = 2; ij <= n; ++ij) {
      EXPECT_NEAR(freqsy.WLAMC(ij) / freqsy.WLAMC(ij - 1), ratio, 1e-12);
      // The numerator is the speed of light in A/s rounded to single precision; the wind grid
      // stays in A, unlike the standard grid, which is in nm.
      EXPECT_EQ(freqsy.FREQC(ij), 2.9979251057591583e18 / freqsy.WLAMC(ij));
    }
  }
  // The wind spacing is taken as read.
  range(1000, 2000, 1, 0, 1e-4, -0.05);
  printed(setup::spectral_range);
  EXPECT_EQ(blapar.SPACE, -0.05 * double(0.1f));
}

// The wind mode has no defaults for the range: a zero or negative end that the standard mode would
// replace stops the run here with status 1.
TEST_F(Setup, WindRangeMustBePositive) {
  basicm.ISPHER = 1;
  for (const auto& [alam0, alast] :
       {std::pair{0.0, 2000.0}, std::pair{-5.0, 2000.0}, std::pair{1000.0, 0.0}}) {
    range(alam0, alast, 1, 0, 1e-4, 0.01);
    const auto [status, out] = stop_of(setup::spectral_range);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("inibl0: control-file record B3 gives ALAM0 = "), std::string::npos) << out;
    EXPECT_NE(out.find("the wind mode needs both positive"), std::string::npos) << out;
  }
}

TEST_F(Setup, WindGeometryAndLineRejection) {
  basicm.ISPHER = 1;
  // A negative VELMAX builds no wind and rejects nothing.
  velaux.VELMAX = -1;
  // The flags are cleared and VELMAX becomes the unreachable limit even though no wind routine is
  // called.
  setup::wind_geometry();
  EXPECT_EQ(log(), "");
  EXPECT_EQ(velaux.VELMAX, 3e10);
  for (int id = 1; id <= 3; ++id) EXPECT_EQ(linrej.ILNREJ(id) + linrej.IEMREJ(id), 0) << id;

  // Otherwise the wind model comes first and extends the depth grid.
  script.velset = [] {
    basnum.ND = 4;
    // Against a limit of 1e8 cm/s, depth 1 is too fast and depth 2 is not; depths 3 and 4 keep the
    // zero velocity from SetUp.
    covel.VEL(1) = 2e8;
    covel.VEL(2) = 5e7;
  };
  const struct {
    int iemoff, nltoff;
    int ilnrej1, iemrej1;
  } cases[] = {{0, 0, 1, 0}, {0, 1, 1, 0}, {1, 1, 0, 1}, {1, 0, 0, 0}};
  // With IEMOFF = 0 a fast depth sets ILNREJ whatever NLTOFF is. With IEMOFF = 1 it sets IEMREJ
  // instead, and only if NLTOFF is 1 as well.
  for (const auto& c : cases) {
    SCOPED_TRACE("IEMOFF " + std::to_string(c.iemoff) + " NLTOFF " + std::to_string(c.nltoff));
    script.calls.clear();
    // The velset hook raised ND to 4 in the previous case, so the grid must be put back for its
    // extension to be tested again.
    basnum.ND = 3;
    // The members are in the order VELMAX, IEMOFF, NLTOFF, then the radiation switch, which
    // differs from the order in the report. VELMAX is given in km/s, and 1000 becomes 1e8 cm/s.
    velaux = {1000, c.iemoff, c.nltoff, 1};
    linrej.IEMREJ.fill(1);
    linrej.ILNREJ.fill(1);
    setup::wind_geometry();
    EXPECT_EQ(log(), "velset radtem setray wgtjh1");
    EXPECT_EQ(velaux.VELMAX, 1e8);
    EXPECT_EQ(linrej.ILNREJ(1), c.ilnrej1);
    EXPECT_EQ(linrej.IEMREJ(1), c.iemrej1);
    for (int id = 2; id <= 4; ++id) EXPECT_EQ(linrej.ILNREJ(id) + linrej.IEMREJ(id), 0) << id;
    EXPECT_EQ(linrej.ILNREJ(5), 1);  // beyond the extended grid: untouched
  }
}

TEST_F(Setup, TableLoadersFollowTheirSwitches) {
  const struct {
    int ihydpr, ihe1pr, ihe2pr;
    const char* calls;
  } cases[] = {
      {0, 0, 0, "sigavs dwnfr0(1) wnstor(1) pretab"},
      {-1, -1, 0, "sigavs hydini xenini dwnfr0(1) wnstor(1) pretab"},
      {0, 0, 2, "sigavs he2ini dwnfr0(1) wnstor(1) pretab"},
      {21, 1, 1, "sigavs hydini xenini he1ini he2ini dwnfr0(1) wnstor(1) pretab"},
  };
  basnum.ND = 1;
  for (const auto& c : cases) {
    script.calls.clear();
    hheprf = {c.ihydpr, c.ihe1pr, c.ihe2pr};
    setup::load_tables();
    EXPECT_EQ(log(), c.calls);
  }
}

TEST_F(Setup, PseudoContinuumSwitchIsReportedAsNotRead) {
  basnum.ND = 1;
  hheprf = {0, 0, 0};
  for (const int ihgom : {0, 2}) {
    gompar.IHGOM = ihgom;
    ::testing::internal::CaptureStdout();
    setup::load_tables();
    // Output still held in the program's own buffers would otherwise be missing from the captured
    // text.
    io::flush_all();
    EXPECT_EQ(
        ::testing::internal::GetCapturedStdout(),
        ihgom == 0
            ? ""
            : " IHGOM =  2: the hydrogen pseudo-continuum table is not read; hydrogen lines are kept\n");
  }
  // SetUp does not reset gompar, so the switch is put back by hand; otherwise later tests would
  // print the message too.
  gompar.IHGOM = 0;
}

TEST_F(Setup, ContinuumGridOfTheStandardModeWithADepthStep) {
  basnum.NDSTEP = 3;
  const struct {
    double cutofs;
    int nfreqc;
  } cases[] = {{500.7, 500}, {0, 2000}, {0.5, 2000}, {1, 2}, {-4, 2}, {1e9, 2000}};
  // Here CUTOFS is a number of points, not a spacing. It is truncated first, so 500.7 gives 500
  // and 0.5 counts as 0, which selects 2000. Other values are held within 2 to 2000: 1 and -4 give
  // 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cutofs);
    script.calls.clear();
    alsave.SCUTFS = c.cutofs;
    limpar.ALAM0 = 400;
    nxtini.ALAST = 700;
    setup::reference_opacity();
    const int n = basnum.NFREQC;
    ASSERT_EQ(n, c.nfreqc);
    // crosew must already see the final number of points, so the grid has to be laid out before
    // the call.
    EXPECT_EQ(script.crosew_nfreqc, n);
    EXPECT_EQ(log(), "crosew opacon(1) opacon(2) opacon(3)");
    EXPECT_NEAR(freqsy.WLAMC(1), 400, 1e-10);
    EXPECT_NEAR(freqsy.WLAMC(n), 700, 1e-10);
    EXPECT_EQ(freqsy.FREQC(n), 2.997924968320205e17 / freqsy.WLAMC(n));
    for (int id = 1; id <= 3; ++id) {
      EXPECT_EQ(modelp.ABSCON(1, id), setup_doubles::continuum_absorption(1, id));
      EXPECT_EQ(modelp.ABSCON(n, id), setup_doubles::continuum_absorption(n, id));
    }
  }
}

TEST_F(Setup, WindContinuumOpacity) {
  basicm.ISPHER = 1;
  // The wind branch uses the grid size it finds and lays out no grid of its own; in a full run
  // spectral_range has set it earlier.
  basnum.NFREQC = 7;
  setup::reference_opacity();
  EXPECT_EQ(log(), "crosew opacw(1,0) opacw(2,0) opacw(3,0)");
  for (int id = 1; id <= 3; ++id) {
    EXPECT_EQ(opavel.CLUMP(id), 1.);
    for (int ij = 1; ij <= 7; ++ij)
      EXPECT_EQ(modelp.ABSCON(ij, id), setup_doubles::continuum_absorption(ij, id));
  }
}

TEST_F(Setup, NoReferenceOpacityAboveRunModeTwo) {
  basicm.MODRUN = 3;
  setup::reference_opacity();
  EXPECT_EQ(log(), "");
}

TEST_F(Setup, WindRunReport) {
  basicm.ISPHER = 1;
  // IDSTD = 0 asks for defaults: with 30 depths the report gives standard depth 20, two thirds of
  // the way in, and a depth step of 10.
  basicm.IDSTD = 0;
  basnum.ND = 30;
  put_file("fort.55", "0 0 0 0 0\n0 0 0\n1000. 2000. 0.5 0 1e-3 -0.1\n0\n2.\n-1 1 0 0\n");
  const std::string out = printed(inibl0);
  EXPECT_EQ(out,
            std::string("\n************************\n LINE LISTS:\n\n ILIST        FILENAME  IBIN  TMLIM\n") +
                "   0  ATOMIC  fort.19     0\n" +
                "\n\n velmax (velocity for line rejection) itrad,nltoff,iemoff      -1.0  1  0  0\n" +
                range_report("  1000.000", "  2000.000", "     0.500", "   1.0E-03", "-1.332E+11", "-0.100") +
                "\nIDSTD, NDSTEP =    20   10\n\n");
  EXPECT_EQ(basnum.NFREQC, 334);
  EXPECT_EQ(log().substr(0, 20), "sigavs dwnfr0(1) wns");
  EXPECT_NE(log().find("pretab crosew opacw(1,0) opacw(2,0)"), std::string::npos);
  // The continuum is computed down to the last depth, 30, and the depth step of 10 does not thin
  // the calls, as depths 1 and 2 follow each other above.
  EXPECT_EQ(script.calls.back(), "opacw(30,0)");
}

}  // namespace
}  // namespace korvane
