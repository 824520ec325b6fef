#include "synthesis/hydrogen_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"
#include "profiles/stark.hpp"
#include "synthesis/depth_quantities.hpp"
#include "synthesis/records.hpp"
#include "tests/common/io_test_util.hpp"

namespace korvane {
namespace {

class HydrogenTable : public io::InTempDir {
 protected:
  void SetUp() override {
    io::InTempDir::SetUp();
    iprntr.IPRNTR = 0;
    basicm.IDSTD = 2;
    basnum.ND = 3;
    inppar.LOGG = 4.0;
    inppar.AIRLIM = 2000;
    atobln.AMAS(1) = 1.008;
    atobln.TYPAT(1) = " H  ";
    for (int id = 1; id <= 3; ++id) {
      modelp.TEMP(id) = 10000;
      modelp.VTURB2(id) = 0;
      modelp.POPNU(id, 1, 1) = 1e12;
      modelp.ABSREF(id) = 1e-6;
      lindep.STIMS(id) = -1;
      prfqua.DOPINV(1, id) = -1;
    }
  }
  // A set from lam0 to lam1 Angstrom of the given series.
  static void set(double lam0, double lam1, int iserh, int mhlow, int mhupp) {
    basnum.NFREQ = 10;
    freqsy.FREQ(1) = 2.997925e18 / lam0;
    freqsy.FREQ(2) = 2.997925e18 / lam1;
    hylpar = Hylpar{1, iserh, mhlow, mhupp};
  }
  static std::vector<std::string> rows() {
    io::flush_all();
    std::ifstream in("fort.14");
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  // Lower and upper levels of each row (the last two I3 fields).
  static std::vector<std::pair<int, int>> levels(const std::vector<std::string>& r) {
    std::vector<std::pair<int, int>> out;
    for (const auto& l : r)
      out.emplace_back(std::stoi(l.substr(l.size() - 6, 3)), std::stoi(l.substr(l.size() - 3)));
    return out;
  }
  static double wavelength(const std::string& row) { return std::stod(row.substr(0, 13)); }
};

TEST_F(HydrogenTable, NothingIsWrittenAtLowPrintLevelOrWithoutHydrogenLines) {
  set(3800, 4000, 2, 6, 9);
  iprntr.IPRNTR = -2;
  iniblh();
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(lindep.STIMS(2), -1);
  iprntr.IPRNTR = -1;
  hylpar.IHYL = -1;
  iniblh();
  EXPECT_TRUE(rows().empty());
}

TEST_F(HydrogenTable, BalmerSetListsItsLinesInIncreasingWavelength) {
  set(3800, 4000, 2, 6, 9);
  iniblh();
  const auto r = rows();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(levels(r), (std::vector<std::pair<int, int>>{{2, 9}, {2, 8}, {2, 7}}));
  EXPECT_LT(wavelength(r[0]), wavelength(r[1]));
  EXPECT_LT(wavelength(r[1]), wavelength(r[2]));
  // H epsilon (air wavelength) at 10000 K against a continuum of 1e-6 cm^-1.
  EXPECT_EQ(r[2], "     3970.070   H   I    -1.04   82259.250   2.93E-01    37.8   **  2  7");
  // The standard depth's quantities are set on the way, at the set's mean
  // frequency, to the precision of the program's rounded constants.
  const double nu = 0.5 * (freqsy.FREQ(1) + freqsy.FREQ(2));
  const double planck = 2 * 6.62607015e-27 * nu * nu * nu / (2.99792458e10 * 2.99792458e10) /
                        std::expm1(6.62607015e-27 * nu / (1.380649e-16 * 1e4));
  EXPECT_NEAR(lindep.PLANKS(2) / planck, 1.0, 5e-4);
  EXPECT_DOUBLE_EQ(lindep.STIMS(2), 1.0 - lindep.BOLTS(2));
  const double doppler = nu / 2.99792458e10 * std::sqrt(2 * 1.380649e-16 * 1e4 / (1.008 * 1.66053907e-24));
  EXPECT_NEAR(prfqua.DOPINV(1, 2) * doppler, 1.0, 5e-3);
  EXPECT_EQ(lindep.STIMS(1), -1);
  EXPECT_EQ(prfqua.DOPINV(1, 3), -1);
}

// The standard depth's factors are those the per-set depth quantities give,
// to the last bit, over sets all along the spectrum.
TEST_F(HydrogenTable, StandardDepthFactorsEqualThoseOfTheSet) {
  auxind.IATH = 0;
  lintot.NLNSET = 1;
  for (double lam0 = 3000; lam0 < 30000; lam0 *= 1.07) {
    set(lam0, 1.01 * lam0, 2, 6, 9);
    inibla();
    const double planks = lindep.PLANKS(2), stims = lindep.STIMS(2), bolts = lindep.BOLTS(2);
    const double dopinv = prfqua.DOPINV(1, 2);
    lindep.PLANKS(2) = lindep.STIMS(2) = lindep.BOLTS(2) = prfqua.DOPINV(1, 2) = -1;
    iniblh();
    EXPECT_EQ(lindep.PLANKS(2), planks) << lam0;
    EXPECT_EQ(lindep.STIMS(2), stims) << lam0;
    EXPECT_EQ(lindep.BOLTS(2), bolts) << lam0;
    EXPECT_EQ(prfqua.DOPINV(1, 2), dopinv) << lam0;
  }
}

TEST_F(HydrogenTable, UpperLevelNeverExceedsTwenty) {
  set(3600, 3700, 2, 16, 40);  // the blue edge lies beyond the Balmer limit
  iniblh();
  const auto r = rows();
  EXPECT_EQ(levels(r), (std::vector<std::pair<int, int>>{{2, 20}, {2, 19}, {2, 18}, {2, 17}}));
  for (std::size_t k = 1; k < r.size(); ++k) EXPECT_LT(wavelength(r[k - 1]), wavelength(r[k]));
}

// Between 17000 and 21000 A the Paschen and Brackett lines are listed; a
// lowest upper level left over from an earlier set does not cut Paschen alpha.
TEST_F(HydrogenTable, InfraredSetListsPaschenAndBrackettLines) {
  set(18000, 19500, 3, 12, 40);
  iniblh();
  const auto r = rows();
  EXPECT_EQ(levels(r), (std::vector<std::pair<int, int>>{{3, 4}, {4, 9}, {4, 8}}));
  EXPECT_NEAR(wavelength(r[0]), 18751.0, 1.0);
}

TEST_F(HydrogenTable, LineExactlyAtTheRedEdgeIsNotListed) {
  double xkij = 0, h8 = 0, fij = 0, fij0 = 0;
  stark0(2, 8, 1, xkij, h8, fij, fij0);
  set(3800, h8, 2, 6, 9);
  // The red edge frequency whose wavelength is exactly that of H8.
  for (int step = 0; step < 8 && 2.997925e18 / freqsy.FREQ(2) != h8; ++step) {
    freqsy.FREQ(2) = std::nextafter(freqsy.FREQ(2), 2.997925e18 / freqsy.FREQ(2) > h8 ? 1e300 : 0.0);
  }
  ASSERT_EQ(2.997925e18 / freqsy.FREQ(2), h8);
  iniblh();
  EXPECT_EQ(levels(rows()), (std::vector<std::pair<int, int>>{{2, 9}}));
}

}  // namespace
}  // namespace korvane
