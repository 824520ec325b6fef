// Explicit ions and model-atom files: level numbering, level records in both
// layouts, energy units, bound-free records, and the stops on bad files.
#include "control/model_atom.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "continuum/records.hpp"
#include "control/input.hpp"
#include "control/records.hpp"
#include "scratch_dir.hpp"

namespace korvane {
namespace {

using testing::model_atom;
using testing::ScratchDir;
using testing::stop_of;

constexpr double H_PLANCK = 6.625600372492502e-27;  // as the reader holds it
constexpr double C_ANGSTROM = 2.9979251057591583e18;

// Clears what the tests read of the level records for levels 1..n.
void clear_levels(int n = 40) {
  for (int i = 1; i <= n; ++i) {
    trapar.BFKIND(i) = 0;
    dissol.DISFRQ(i) = 0;
    dissol.DISFLAG(i) = 0;
    mrgpar.IMER(i) = 0;
    levpar.IEL(i) = 0;
    levpar.IAT(i) = 0;
  }
  auxind = {};
  crsavg.AVFLAG = 0;
  strpar = {};
  auxhyd.CUTLYM = 0;
  auxhyd.CUTBAL = 0;
}

// Ion 1 of atomic number IATI and charge IZION with NLEVS levels, the only
// ion of its atom, set up as the ion records would, with its model atom TEXT
// in "atom.dat".
void one_ion(const std::string& text, int iati, int izion, int nlevs, int ilimits = -1) {
  ScratchDir::write("atom.dat", text);
  clear_levels();
  iondat.NLEVS(1) = nlevs;
  ionpar.NFIRST(1) = 1;
  ionpar.NLAST(1) = nlevs;
  ionpar.NNEXT(1) = nlevs + 1;
  ionpar.IZ(1) = izion + 1;
  ionpar.ILIMITS(1) = ilimits;
  ionfil.FILEI(1) = "atom.dat";
  for (int i = 1; i <= nlevs; ++i) {
    levpar.IEL(i) = 1;
    levpar.IAT(i) = 1;
  }
  atopar.NZAT(1) = iati;
  atopar.NKA(1) = nlevs + 1;
  levpar.IMODAT(iati) = 0;
  qflags.ERANGE_ = 0.1;
  if (iati == 1 && izion == 0) {
    auxind.IELH = 1;
    auxind.N0H = 1;
    auxind.N1H = nlevs;
  }
}

TEST(Rdata, HydrogenLevelsAndDissolvedEdges) {
  ScratchDir dir;
  one_ion(model_atom("h1.dat"), 1, 0, 5);
  rdata(1);
  EXPECT_EQ(ionpar.ILIMITS(1), 0);
  EXPECT_DOUBLE_EQ(levpar.ENION(1), 1.9857e-16 * 109678.77);
  // Level 3 given as zeros: the Rydberg energy, 2 n^2 and n.
  EXPECT_DOUBLE_EQ(levpar.ENION(3), 2.17853041e-11 / 9);
  EXPECT_DOUBLE_EQ(levpar.G(3), 18.0);
  EXPECT_EQ(levpar.NQUANT(3), 3);
  EXPECT_EQ(printp.LEVLAB(2), "n=2");
  EXPECT_EQ(levpar.IFWOP(1), 1);
  EXPECT_EQ(levpar.IFWOP(5), 0);
  // The hydrogenic dissolution limit replaces the record's own wavelength,
  // with m = n + 3 for the lowest levels; a record without one (level 2)
  // gets the limit too, not a value carried over from level 1.
  for (int i = 1; i <= 5; ++i) {
    const double n = levpar.NQUANT(i), m = n + 3;
    EXPECT_DOUBLE_EQ(dissol.DISFRQ(i), (1 - n * n / (m * m)) * levpar.ENION(i) / H_PLANCK) << i;
    EXPECT_EQ(dissol.DISFLAG(i), 5) << i;
  }
  EXPECT_EQ(trapar.BFKIND(4), 1);
  EXPECT_EQ(trapar.BFKIND(5), 0);
  // The Lyman limit lies below the ionisation frequency, as a dissolved edge should.
  EXPECT_LT(dissol.DISFRQ(1), levpar.ENION(1) / H_PLANCK);
  // The model-level map numbers the five levels and the continuum level.
  EXPECT_EQ(quasex.LEVMOD(1), 1);
  EXPECT_EQ(quasex.LEVMOD(5), 5);
  EXPECT_EQ(quasex.LEVMOD(6), 6);
  EXPECT_EQ(quasex.MODLEV(6), 6);
}

TEST(Rdata, LymanAndBalmerCutKeywords) {
  ScratchDir dir;
  one_ion(model_atom("h1.dat"), 1, 0, 5);
  auxhyd.CUTLYM = 1300;
  auxhyd.CUTBAL = 4000;
  rdata(1);
  EXPECT_DOUBLE_EQ(dissol.DISFRQ(1), C_ANGSTROM / 1300);
  // Level 2 has no dissolution record, so the Balmer cut does not reach it.
  EXPECT_DOUBLE_EQ(dissol.DISFRQ(2), (1 - 4.0 / 25) * levpar.ENION(2) / H_PLANCK);
}

TEST(Rdata, MetalFitsTablesAndDissolution) {
  ScratchDir dir;
  one_ion(model_atom("c2.dat"), 6, 1, 4);
  rdata(1);
  EXPECT_DOUBLE_EQ(levpar.ENION(1), 1.6018e-12 * 24.383);
  EXPECT_EQ(trapar.BFKIND(1), 2);
  EXPECT_DOUBLE_EQ(trapar.BFPAR1(1), 1.5e-18);
  EXPECT_DOUBLE_EQ(trapar.BFPAR3(1), 3.0);
  EXPECT_EQ(dissol.DISFLAG(1), 1);
  EXPECT_DOUBLE_EQ(dissol.DISFRQ(1), 0.0);
  // Tabulated fit with a dissolution wavelength and a collision group of 12 temperatures.
  EXPECT_EQ(trapar.BFKIND(2), 103);
  EXPECT_DOUBLE_EQ(topcs.XFIT(3, 2), 0.6);
  EXPECT_DOUBLE_EQ(topcs.SFIT(1, 2), 1.0);
  EXPECT_DOUBLE_EQ(topcs.SFIT(3, 2), 0.2);
  EXPECT_DOUBLE_EQ(dissol.DISFRQ(2), C_ANGSTROM / 3647.0);
  EXPECT_EQ(dissol.DISFLAG(2), 15);
  // An averaged-level kind with mode 3 only raises the flag.
  EXPECT_EQ(crsavg.AVFLAG, 1);
  EXPECT_EQ(trapar.BFKIND(3), 0);
  // Nine items and a comment word; a dissolution value of 1e10 or more is a frequency.
  EXPECT_EQ(trapar.BFKIND(4), 4);
  EXPECT_DOUBLE_EQ(dissol.DISFRQ(4), 8.2e14);
  EXPECT_DOUBLE_EQ(trapar.BFPAR2(4), 2.5);
}

TEST(Rdata, RecordsAboveTheIonsLastLevelAreSkipped) {
  ScratchDir dir;
  // Two of the file's three levels are used; the last used one has mode 3, so
  // the record of level 3 is met and ends the section without being stored.
  one_ion(
      "t\n10. 2. 1 'a' 0\n9. 2. 2 'b' 0\n8. 2. 3 'c' 0\n*\n"
      "1 4 1 1 0 0 0 0. 0.\n2 4 3 51 0 0 0 0. 0.\n3 4 5 2 0 0 0 0. 0.\n3000.\n1e-18 1. 2. 0.\n*\n"
      "1 3 1 1 0 0 0 0.1 0.\n.true.\n1. 2. 3. 4. 5.\n",
      8, 0, 2);
  trapar.BFKIND(3) = 0;
  rdata(1);
  EXPECT_EQ(trapar.BFKIND(1), 1);
  EXPECT_EQ(crsavg.AVFLAG, 1);
  EXPECT_EQ(trapar.BFKIND(2), 0);
  EXPECT_EQ(trapar.BFKIND(3), 0);
  EXPECT_DOUBLE_EQ(dissol.DISFRQ(3), 0.0);
  EXPECT_EQ(dissol.DISFLAG(3), 0);
}

TEST(Rdata, ZeroDissolutionValueGivesNoLimit) {
  ScratchDir dir;
  one_ion("t\n10. 2. 1 'a' 0\n*\n1 2 5 2 0 0 0 0. 0.\n0.\n1e-18 1. 2. 0.\n*\n", 8, 0, 1);
  rdata(1);
  EXPECT_EQ(dissol.DISFLAG(1), 5);
  EXPECT_DOUBLE_EQ(dissol.DISFRQ(1), 0.0);
}

TEST(Rdata, EnergyUnitsByMagnitude) {
  struct Case {
    const char* value;
    double erg;
  };
  const Case cases[] = {
      {"1e-7", 1e-7},
      {"5e-8", 5e-8},
      {"99.9", 1.6018e-12 * 99.9},
      {"100", 100},
      {"100.1", 1.9857e-16 * 100.1},
      {"1e7", 1e7},
      {"2e7", 6.6256e-27 * 2e7},
      {"-13.6", -13.6 * 1.6018e-12},
  };
  std::string file = "energies\n";
  for (const Case& c : cases) file += std::string(c.value) + " 1. 1 'x' 0\n";
  file += "*\n0 0 0 0 0 0 0 0. 0.\n";
  ScratchDir dir;
  one_ion(file, 8, 0, 8);
  rdata(1);
  for (int i = 1; i <= 8; ++i) EXPECT_DOUBLE_EQ(levpar.ENION(i), cases[i - 1].erg) << cases[i - 1].value;
}

TEST(Rdata, LayoutDecidedByTheWordsOfTheFirstLevelLine) {
  struct Case {
    std::string line;
    int ilimits;
  };
  const Case cases[] = {
      {"10. 2. 1 'a' 0 0. 0 10. 9. 1 1 0 0\n", 0},       // 13 words: short layout
      {"10. 2. 1 'a' 0 0. 0 10. 9. 1 1 0 0 1\n1\n", 1},  // 14 words: limits (the 15th on the next line)
      {"10.\t2. 1 'a' 0 0. 0 10. 9. 1 1 0 0 1\n", 0},    // a tab does not separate words
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    one_ion("title\n" + c.line + "*\n0 0 0 0 0 0 0 0. 0.\n", 8, 0, 1);
    rdata(1);
    EXPECT_EQ(ionpar.ILIMITS(1), c.ilimits) << c.line;
  }
}

TEST(Rdata, LimitsLayoutWindows) {
  ScratchDir dir;
  one_ion(model_atom("c2lim.dat"), 6, 1, 2);
  rdata(1);
  EXPECT_EQ(ionpar.ILIMITS(1), 1);
  constexpr double ERG_TO_CM = 5034111303417856.0;
  const double e1 = 1.6018e-12 * 24.383, e2 = 1.6018e-12 * 19.09;
  // A lower window end equal to the level's energy takes the default window,
  // which puts its excitation energy below the level's own.
  EXPECT_DOUBLE_EQ(levlimits.ELIMLO(1), (e1 - e1 * 1.1) * ERG_TO_CM);
  EXPECT_DOUBLE_EQ(levlimits.ELIMHI(1), (e1 - 1.6018e-12 * 24.0) * ERG_TO_CM);
  EXPECT_DOUBLE_EQ(levlimits.ELIMLO(2), (e1 - 1.6018e-12 * 19.5) * ERG_TO_CM);
  EXPECT_DOUBLE_EQ(levlimits.ELIMHI(2), (e1 - 1.6018e-12 * 18.5) * ERG_TO_CM);
  EXPECT_LT(levlimits.ELIMLO(2), (e1 - e2) * ERG_TO_CM);
  EXPECT_GT(levlimits.ELIMHI(2), (e1 - e2) * ERG_TO_CM);
  EXPECT_EQ(levlimits.ISLO(2), 3);
  EXPECT_EQ(levlimits.ISHI(2), 4);
  EXPECT_EQ(levlimits.IPHI(1), 1);
  // The file ends its reading with a record of zeros.
  EXPECT_EQ(trapar.BFKIND(1), 0);
}

TEST(Rdata, LimitsLayoutLevelWithoutEnergyKeepsFiniteWindows) {
  ScratchDir dir;
  // Charge number 0: no hydrogenic energy.
  one_ion("H- with a zero energy\n0. 1. 1 'Hm' 0 0. 0 0. 0. 0 0 0 0 0 0\n*\n0 0 0 0 0 0 0 0. 0.\n", 1, -1, 1);
  rdata(1);
  EXPECT_DOUBLE_EQ(levpar.ENION(1), 0.0);
  EXPECT_DOUBLE_EQ(levlimits.ELIMLO(1), 0.0);
  EXPECT_DOUBLE_EQ(levlimits.ELIMHI(1), 0.0);
}

TEST(Rdata, MergedLevelsAreNumberedOverTheRun) {
  ScratchDir dir;
  one_ion("merged\n10. 2. 1 'a' 0\n0. 0. 0 'sum' -1\n*\n0 0 0 0 0 0 0 0. 0.\n", 8, 0, 2);
  rdata(1);
  EXPECT_DOUBLE_EQ(levpar.ENION(2), 0.0);
  EXPECT_EQ(mrgpar.IMER(2), 1);
  EXPECT_EQ(mrgpar.IMER(1), 0);
  EXPECT_EQ(strpar.NMERG, 1);
}

TEST(Rdata, BadFilesStopNamingFileAndRecord) {
  struct Case {
    std::string file;
    int nlevs;
    std::string message;
  };
  const std::string end = "*\n0 0 0 0 0 0 0 0. 0.\n";
  const Case cases[] = {
      {"t\n10. 2. 1 'a' -1\n9. 2. 1 'b' 0\n" + end, 2, "conflict in negative ifwop"},
      {"t\n10. 2. 1 'a' 0 0. 0 10. 9. 1 1 0 0 0 0\n0. 2. 1 'b' -1 0. 0 10. 9. 1 1 0 0 0 0\n" + end, 2,
       "RDATA:  IFWOP<0 and ILIMITS is not 0"},
      {"t\n10. 2. 1 'a' 0\n*\n1 2 1 1751 0 0 0 0. 0.\n", 1, "nfit too large (TOPBASE fits)"},
      {"t\n10. 2. 1 'a' 0\n*\n1 2 1 1\n", 1, "atom.dat, bound-free record 1 has fewer than nine items"},
      {"t\n10. 2. 1 'a' 0\n10. 2. 2 'b' 0\n*\n0 -2 0 0 0 0 0 0. 0.\n1 3 1 1 0 0 0 0. 0.\n*\n", 2,
       "atom.dat, bound-free record 2: lower level -2 lies outside the ion's levels 1..2"},
      {"t\n10. 2. -1 'a' 0\n*\n1 2 1 0 0 0 0 0. 0.\n*\n", 1,
       "atom.dat: level 1 has a hydrogenic cross-section"},
      {"t\n10. 2. 1 'a' 0\n", 1, "atom.dat"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    one_ion(c.file, 8, 0, c.nlevs);
    const auto [status, out] = stop_of([] { rdata(1); });
    EXPECT_EQ(status, 1) << c.message;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.message << "\n" << out;
  }
}

TEST(Rdata, ThirdMergedLevelExceedsTheRecord) {
  ScratchDir dir;
  one_ion("merged\n0. 0. 0 'sum' -1\n*\n0 0 0 0 0 0 0 0. 0.\n", 8, 0, 1);
  strpar.NMERG = 2;
  const auto [status, out] = stop_of([] { rdata(1); });
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("MMERG = 2"), std::string::npos) << out;
}

}  // namespace
}  // namespace korvane
