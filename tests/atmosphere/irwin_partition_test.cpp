// Irwin's fits: the reader's record order, the polynomial, the temperature
// limits, and the published values of the converted file when installed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "atmosphere/partition_functions.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "partition_test_util.hpp"

namespace korvane {
namespace {

class Irwin : public pftest::ScratchDir {};

double irw(int iat, int izi, double T) {
  double U = -1;
  irwpf(iat, izi, 0, T, U);
  return U;
}

std::string stop_message(const std::function<void()>& f) {
  try {
    f();
  } catch (const Stop& s) {
    EXPECT_NE(s.status, 0);
    return s.message;
  }
  return "no stop";
}

TEST_F(Irwin, ReadsTheRecordsInElementAndStageOrder) {
  for (int z : {1, 2, 20, 26, 56, 92}) {
    for (int s = 1; s <= 3; ++s) {
      if (z == 1 && s >= 2) continue;
      EXPECT_NEAR(irw(z, s, 6000), z + 0.1 * s, 1e-9 * z) << z << " " << s;
    }
  }
  EXPECT_NEAR(irw(11, 1, 7300), pftest::fixture_u(11, 1, 7300), 1e-12 * pftest::fixture_u(11, 1, 7300));
  EXPECT_EQ(irw(1, 2, 9000), 1.0);  // H II: zero coefficients
}

// B III (lithium-like) gets its ground weight whatever the file says.
TEST_F(Irwin, BoronThreeIsItsGroundWeight) { EXPECT_EQ(irw(5, 3, 8000), 2.0); }

TEST_F(Irwin, TemperatureLimits) {
  EXPECT_NO_THROW(irw(26, 1, 1000));
  EXPECT_NO_THROW(irw(26, 1, 16000));
  EXPECT_EQ(stop_message([] { irw(26, 1, 999.9); }), "partf; temp<1000 K");
  EXPECT_EQ(stop_message([] { irw(26, 1, 16000.1); }), "partf; temp>16000 K");
  // The dispatch hands T >= 16000 K to the level groups instead.
  molflg.IIRWIN = 1;
  EXPECT_NO_THROW(pftest::pf(26, 1, 16000, 1e13));
  EXPECT_EQ(stop_message([] { pftest::pf(26, 1, 900, 1e13); }), "partf; temp<1000 K");
}

TEST_F(Irwin, MissingFileStopsTheRun) {
  std::filesystem::remove(dir_ / "data" / "irwin_bc.dat");
  EXPECT_THROW(irw(26, 1, 5000), Stop);
}

// Published values (Irwin 1981) through the dispatch with the converted file.
TEST_F(Irwin, PublishedValuesWithTheInstalledFile) {
  const std::string dir = pftest::shared_partition_dir();
  if (dir.empty()) GTEST_SKIP() << "irwin_bc.dat not installed (KORVANE_SHARED_DATA)";
  std::filesystem::copy_file(dir + "/irwin_bc.dat", dir_ / "data" / "irwin_bc.dat",
                             std::filesystem::copy_options::overwrite_existing);
  molflg.IIRWIN = 1;
  const double ne = 1e13;
  EXPECT_NEAR(pftest::pf(26, 1, 5000, ne), 27.80, 0.01);   // Fe I
  EXPECT_NEAR(pftest::pf(26, 2, 5000, ne), 42.8, 0.05);    // Fe II
  EXPECT_NEAR(pftest::pf(20, 2, 5000, ne), 2.2, 0.1);      // Ca II
  EXPECT_NEAR(pftest::pf(11, 1, 5000, ne), 2.06, 0.05);    // Na I
  EXPECT_NEAR(pftest::pf(1, 1, 5000, ne), 2.002, 0.001);   // H I
  EXPECT_NEAR(pftest::pf(2, 1, 10000, ne), 1.000, 0.001);  // He I
  EXPECT_EQ(pftest::pf(1, 2, 10000, ne), 1.0);
}

}  // namespace
}  // namespace korvane
