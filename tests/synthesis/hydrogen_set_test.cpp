// Which hydrogen and He II series and upper levels reach a set, as tables of
// set edges (standard mode) and of single points (wind mode).  The expected
// levels follow from the Rydberg formula: e.g. a set from 370 to 380 nm lies
// between the Balmer lines H9 (383.5 nm) and H16 (370.4 nm).
#include "synthesis/hydrogen_set.hpp"

#include <gtest/gtest.h>

#include <string>

#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "synthesis/records.hpp"
#include "tests/common/io_test_util.hpp"

namespace korvane {
namespace {

constexpr double C_NM = 2.997925e17;
constexpr int KEEP = -99;  // a value the routine must leave alone

void set_edges(double lam0, double lam1) {
  freqsy.FREQ(1) = C_NM / lam0;
  freqsy.FREQ(2) = C_NM / lam1;
}

TEST(HydrogenSet, SeriesAndUpperLevelsOfASet) {
  struct Case {
    double lam0, lam1;  // set edges, nm
    int iath;
    double airlim;
    int ihyl, iserh, mhlow, mhupp;
  };
  const Case cases[] = {
      {250, 300, 1, 2000, -1, KEEP, KEEP, KEEP},  // no hydrogen lines between Balmer limit and 200 nm
      {370, 380, 1, 2000, 1, 2, 9, 16},           // from H9 to H16
      {370, 380, 1, 1e18, 1, 2, 9, 16},           // vacuum wavelengths: the same levels
      {360, 370, 1, 2000, 1, 2, 16, 40},          // blue edge past the Balmer limit: MHUPP stays 40
      {500, 510, 1, 2000, 1, 2, 3, 3},            // between H beta and H alpha
      {100, 120, 1, 2000, 1, 1, 2, 3},            // Lyman alpha just beyond, Lyman beta inside
      {80, 90, 1, 2000, -1, KEEP, KEEP, KEEP},    // beyond the Lyman limit
      {565, 575, 1, 2000, -1, KEEP, KEEP, KEEP},  // window 560 to 580 nm
      {725, 815, 1, 2000, -1, KEEP, KEEP, KEEP},  // window 720 to 820.3 nm
      {370, 380, 0, 2000, -1, KEEP, KEEP, KEEP},  // hydrogen not explicit
      {1000, 1100, 1, 2000, 1, 3, KEEP, 40},      // Paschen: no lowest level worked out
  };
  for (const Case& c : cases) {
    auxind.IATH = c.iath;
    inppar.AIRLIM = c.airlim;
    hylpar = Hylpar{0, KEEP, KEEP, KEEP};
    set_edges(c.lam0, c.lam1);
    hylset();
    const std::string at = std::to_string(c.lam0) + " - " + std::to_string(c.lam1);
    EXPECT_EQ(hylpar.IHYL, c.ihyl) << at;
    EXPECT_EQ(hylpar.ISERH, c.iserh) << at;
    EXPECT_EQ(hylpar.MHLOW, c.mhlow) << at;
    EXPECT_EQ(hylpar.MHUPP, c.mhupp) << at;
  }
}

using HeIISet = io::InTempDir;

TEST_F(HeIISet, SeriesAndUpperLevelsOfASetAndTheNotice) {
  struct Case {
    double lam0, lam1, logg;
    int ifhe2;
    int ihe2l, iserhe, mhelow, mheupp;
  };
  const Case cases[] = {
      {242, 248, 4.0, 1, -1, KEEP, KEEP, KEEP},  // window 239 to 250.6 nm
      {242, 248, 6.5, 1, -1, KEEP, KEEP, KEEP},  // window 241 to 248.6 nm
      {242, 248, 7.5, 1, 1, 3, 7, 7},            // between He II 3-7 (251.1 nm) and 3-8 (238.5 nm)
      {242, 248, 7.5, 0, -1, KEEP, KEEP, KEEP},  // He II lines switched off
      {20, 24, 4.0, 1, 1, 1, 4, 60},             // He II 1-4 (24.3 nm) just beyond; blue edge past the limit
      {10, 20, 4.0, 1, -1, KEEP, KEEP, KEEP},    // beyond the He II Lyman limit
      {3300, 3400, 4.0, 1, 1, 12, 63, 154},      // the last series
  };
  for (const Case& c : cases) {
    inppar.LOGG = c.logg;
    he2par = He2par{c.ifhe2, 0, KEEP, KEEP, KEEP};
    set_edges(c.lam0, c.lam1);
    ::testing::internal::CaptureStdout();
    he2set();
    io::flush_all();
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string at = std::to_string(c.lam0) + " log g " + std::to_string(c.logg);
    EXPECT_EQ(he2par.IHE2L, c.ihe2l) << at;
    EXPECT_EQ(he2par.ISERHE, c.iserhe) << at;
    EXPECT_EQ(he2par.MHELOW, c.mhelow) << at;
    EXPECT_EQ(he2par.MHEUPP, c.mheupp) << at;
    if (c.ihe2l < 0) {
      EXPECT_EQ(out, "") << at;
    } else if (c.iserhe == 3) {
      EXPECT_EQ(out,
                "0\n *** HE II LINES CONTRIBUTE\n"
                "     THE NEAREST LINE ON THE SHORT-WAVELENGTH SIDE IS  3  TO   8\n\n");
    } else {
      EXPECT_NE(out.find(" *** HE II LINES CONTRIBUTE"), std::string::npos) << at;
    }
  }
}

TEST(HydrogenSet, WindPointsTakeTheirOwnSeries) {
  struct Case {
    double lam, logg;
    int ihylw, iserhw, mhloww;
  };
  const Case cases[] = {
      {400, 4.0, 1, 2, 6},          // between H delta (410.2 nm) and H epsilon (397.0 nm)
      {300, 4.0, 0, KEEP, KEEP},    // inside 160 to 364.6 nm
      {300, 6.5, 1, 1, 1},          // high gravity: Lyman wings reach it
      {820.2, 6.5, 0, KEEP, KEEP},  // inside 720 to 820.3 nm
      {820.35, 7.0, 1, 3, 40},      // just short of the Paschen limit: the highest level
      {1900, 4.0, 1, 4, 8},         // between Brackett 4-8 (1944.6 nm) and 4-9 (1817.9 nm)
      {5000, 4.0, 1, 7, 21},       {80, 4.0, 0, KEEP, KEEP},  // beyond the Lyman limit
  };
  auxind.IATH = 1;
  for (const Case& c : cases) {
    inppar.LOGG = c.logg;
    freqsy.FREQ(5) = C_NM / c.lam;
    hylpaw.ISERHW(5) = hylpaw.MHLOWW(5) = KEEP;
    hylsew(5);
    EXPECT_EQ(hylpaw.IHYLW(5), c.ihylw) << c.lam;
    EXPECT_EQ(hylpaw.ISERHW(5), c.iserhw) << c.lam;
    EXPECT_EQ(hylpaw.MHLOWW(5), c.mhloww) << c.lam;
    if (c.ihylw == 1) {
      EXPECT_EQ(hylpaw.MHUPPW(5), 40);
    }
  }
}

TEST(HydrogenSet, WindPointsOfHeII) {
  struct Case {
    double lam, logg;
    int ifhe2;
    int ihe2lw, iserhew, mheloww;
  };
  const Case cases[] = {
      {245, 7.5, 1, 1, 3, 7},
      {245, 4.0, 1, -1, KEEP, KEEP},  // inside 239 to 250.6 nm
      {20, 4.0, 1, 1, 1, 60},         // past the Lyman limit: series 1, level 60
      {245, 7.5, 0, -1, KEEP, KEEP},
  };
  for (const Case& c : cases) {
    inppar.LOGG = c.logg;
    he2par.IFHE2 = c.ifhe2;
    freqsy.FREQ(7) = C_NM / c.lam;
    he2paw.ISERHEW(7) = he2paw.MHELOWW(7) = KEEP;
    he2sew(7);
    EXPECT_EQ(he2paw.IHE2LW(7), c.ihe2lw) << c.lam;
    EXPECT_EQ(he2paw.ISERHEW(7), c.iserhew) << c.lam;
    EXPECT_EQ(he2paw.MHELOWW(7), c.mheloww) << c.lam;
  }
}

}  // namespace
}  // namespace korvane
