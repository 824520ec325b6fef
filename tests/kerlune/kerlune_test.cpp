// kerlune program logic: defaults, normalisation, grids and the file readers.
#include "tools/kerlune/kerlune.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/io/io.hpp"
#include "common/stop.hpp"

namespace korvane::kerlune {
namespace {

// Checks the computing steps and file readers of kerlune against numbers worked out by hand. The
// first tests call the functions directly on small structures: defaults for steps and rotation,
// division by the continuum, and the wavelength grid. The reader tests write text into a folder of
// their own, connect it to a unit and read it back through that unit. Bad input is expected to end
// in a thrown Stop, whose message and nonzero status are examined where the cause matters.
TEST(SetDefaults, RotationFloorStepsAndCharacteristicStep) {
  struct Case {
    const char* what;
    double vrot, chard, stepr, fwhm, stepi;  // as read, range 4990 .. 5010
    double want_vrot, want_chard, want_stepr, want_stepi;
  };
  // Worked for FWHM 10 and v = 20: a twentieth is 0.5 A, or 30 km/s at 5000 A, so v rises to 30.
  // STEPR is a fifth of the rotation shift, 0.5 / 5 = 0.1, but not less than CHARD, and STEPI a
  // tenth of the FWHM, 1.0, but not less than STEPR. A negative v skips the floor and loses its
  // sign.
  const Case cases[] = {
      // v = 0: rotation of a twentieth of the FWHM, 0.025 A = 1.5 km/s at 5000 A.
      {"v = 0 with an instrument", 0.0, 0.0, 0.0, 0.5, 0.0, 1.5, 0.01, 0.01, 0.05},
      {"v below the floor", 20.0, 0.02, 0.0, 10.0, 0.0, 30.0, 0.02, 0.1, 1.0},
      {"negative v: no floor", -20.0, 0.01, 0.0, 10.0, 0.0, 20.0, 0.01, 20.0 * 5000 / 300000 / 5, 1.0},
      {"v above the floor", 50.0, 0.01, 0.0, 0.1, 0.0, 50.0, 0.01, 50.0 * 5000 / 300000 / 5,
       50.0 * 5000 / 300000 / 5},
      {"no broadening at all", 0.0, -1.0, 0.0, 0.0, 0.0, 0.0, 0.01, 0.01, 0.01},
      {"small rotation: CHARD bounds the step", 1.0, 0.05, 0.0, 0.0, 0.0, 1.0, 0.05, 0.05, 0.05},
      {"given steps; STEPI raised to STEPR", 30.0, 0.01, 0.3, 0.2, 0.1, 30.0, 0.01, 0.3, 0.3},
      {"negative steps keep the grids", 30.0, 0.01, -1.0, 0.2, -2.0, 30.0, 0.01, -1.0, -1.0},
      {"negative STEPI after a given STEPR", 30.0, 0.01, 0.3, 0.2, -1.0, 30.0, 0.01, 0.3, 0.3},
  };
  for (const Case& c : cases) {
    // A fresh set for each case, since set_defaults changes its argument.
    Params p;
    p.VROT = c.vrot;
    p.CHARD = c.chard;
    p.STEPR = c.stepr;
    p.FWHM = c.fwhm;
    p.STEPI = c.stepi;
    p.ALAM0 = 4990.0;
    p.ALAM1 = 5010.0;
    set_defaults(p);
    EXPECT_NEAR(p.VROT, c.want_vrot, 1e-12) << c.what;
    EXPECT_DOUBLE_EQ(p.CHARD, c.want_chard) << c.what;
    EXPECT_NEAR(p.STEPR, c.want_stepr, 1e-12) << c.what;
    EXPECT_NEAR(p.STEPI, c.want_stepi, 1e-12) << c.what;
  }
}

TEST(Normalise, LinearContinuumAndASingleContinuumPoint) {
  Spectrum spectrum{{4995.0, 5000.0, 5000.0, 5012.0}, {1.0, 3.0, 3.0, 6.0}};
  // Continuum 2 + 0.1 (w - 4990): interpolated inside, extrapolated beyond 5010.
  const Spectrum con{{4990.0, 5000.0, 5010.0}, {2.0, 3.0, 4.0}};
  normalise(spectrum, con);
  // At 4995 the continuum is 2.5; at 5012 the last segment carried on gives 4 + 0.1 * 2 = 4.2.
  // Both points at 5000 are divided alike.
  const double want[] = {1.0 / 2.5, 1.0, 1.0, 6.0 / 4.2};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(spectrum.FLAM[i], want[i], 1e-14) << i;

  Spectrum one{{5000.0, 5001.0}, {2.0, 5.0}};
  // A single continuum point acts as a constant, here 4, even though its wavelength lies outside
  // the spectrum.
  normalise(one, Spectrum{{5003.0}, {4.0}});
  EXPECT_DOUBLE_EQ(one.FLAM[0], 0.5);
  EXPECT_DOUBLE_EQ(one.FLAM[1], 1.25);
}

TEST(Normalise, StopsWhereTheContinuumIsNotPositive) {
  Spectrum spectrum{{5000.0, 5030.0}, {1.0, 1.0}};
  // Extrapolated far beyond its end the falling continuum goes through zero.
  const Spectrum con{{4990.0, 5010.0}, {2.0, 1.0}};
  try {
    // The slope is -0.05 per A, so the first point still has a continuum of 1.5, while at 5030 it
    // comes to 2 - 0.05 * 40 = 0. Zero counts as not positive.
    normalise(spectrum, con);
    FAIL() << "no stop";
  } catch (const Stop& s) {
    EXPECT_NE(s.message.find("continuum not positive"), std::string::npos) << s.message;
    EXPECT_NE(s.status, 0);
  }
}

TEST(EquidistantGrid, PointsFromTheStartAndTheLimit) {
  // The range holds 4.2 steps, so the grid has five points and stops at 5001.0; the end of the
  // range is not added as a point.
  const auto g = equidistant_grid(5000.0, 5001.05, 0.25, "rotation");
  ASSERT_EQ(g.size(), 5u);
  EXPECT_DOUBLE_EQ(g.back(), 5001.0);
  EXPECT_THROW(equidistant_grid(5000.0, 5010.0, 1e-6, "rotation"), Stop);
  // MLAM - 1 steps make exactly MLAM points, which is still allowed. A step of 0.5 is exact in
  // binary, so rounding cannot drop the last point.
  EXPECT_EQ(equidistant_grid(5000.0, 5000.0 + 0.5 * (MLAM - 1), 0.5, "rotation").size(),
            static_cast<std::size_t>(MLAM));
}

// The readers on files written into a fresh folder.
class Readers : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name in the path keeps tests apart that run at the same time in separate processes.
    dir = std::filesystem::temp_directory_path() /
          ("kerlune_readers_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    // The readers may leave a unit connected, so the units are released before their files are
    // deleted.
    io::reset_all();
    std::filesystem::remove_all(dir);
  }
  // Writes the text to a file and connects it to the unit.
  void connect(int unit, const std::string& text) {
    const auto name = (dir / ("unit" + std::to_string(unit))).string();
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the file before it is opened again below.
    std::ofstream(name) << text;
    io::open(unit, name, "OLD");
  }
  std::filesystem::path dir;
};

TEST_F(Readers, SpectrumKeepsTheRangeRepeatedPointsAndEveryNumberForm) {
  connect(37,
          "    4999.50000    1.00000E+00\n"
          "    5000.00000    1.23456-130\n"
          "    5000.50000    2.50000E+00\n"
          "    5000.50000    2.50000E+00\n"  // set boundary written twice
          "    5001.00000    9.99995E-41\n"
          "    5001.50000    3.0D+02\n"
          "    5002.50000    1.00000E+00\n"
          "    5003.00000    1.00000E+00\n");
  // Of eight records five lie within 5000 to 5002, the lower limit included. The exponent may lack
  // its letter, as in 1.23456-130, or be written with D.
  const Spectrum s = read_spectrum(37, 5000.0, 5002.0);
  ASSERT_EQ(s.size(), 5);
  EXPECT_EQ(s.WLAM, (std::vector<double>{5000.0, 5000.5, 5000.5, 5001.0, 5001.5}));
  EXPECT_DOUBLE_EQ(s.FLAM[0], 1.23456e-130);
  EXPECT_DOUBLE_EQ(s.FLAM[3], 9.99995e-41);
  EXPECT_DOUBLE_EQ(s.FLAM[4], 300.0);
}

TEST_F(Readers, ContinuumKeepsTenAngstromMarginsAndTheFirstOfRepeatedPoints) {
  connect(47,
          "     4980.0000    1.00000E+00\n"
          "     4991.0000    2.00000E+00\n"
          "     5000.0000    3.00000E+00\n"
          "     5000.0000    3.50000E+00\n"
          "     4999.0000    4.00000E+00\n"
          "     5011.5000    5.00000E+00\n"
          "     5013.0000    6.00000E+00\n"
          "     5011.9000    7.00000E+00\n");
  // The margins widen the range to 4990 to 5012. The second point at 5000 and the step back to
  // 4999 are dropped, and 5011.9, though inside the margin, is not taken because it follows 5013.
  const Spectrum c = read_continuum(47, 5000.0, 5002.0);
  EXPECT_EQ(c.WLAM, (std::vector<double>{4991.0, 5000.0, 5011.5}));
  EXPECT_EQ(c.FLAM, (std::vector<double>{2.0, 3.0, 5.0}));
}

TEST_F(Readers, BadFilesStopWithAMessage) {
  struct Case {
    const char* what;
    bool spectrum;
    // Largest number of points the reader may keep; each over-limit case supplies one more.
    long limit;
    const char* text;
    const char* message;
  };
  // Records are counted from 1, so the step back to 5001 is reported at record 3.
  const Case cases[] = {
      {"spectrum over its limit", true, 3, "5000 1\n5001 1\n5002 1\n5003 1\n", "more than 3 spectrum points"},
      {"continuum over its limit", false, 2, "5000 1\n5001 1\n5002 1\n", "more than 2 continuum points"},
      {"spectrum going backwards", true, 10, "5000 1\n5002 1\n5001 1\n", "decrease at record 3"},
      {"unreadable flux", true, 10, "5000 1\n5001 x1\n", "record 2"},
  };
  for (const Case& c : cases) {
    connect(37, c.text);
    try {
      if (c.spectrum) {
        read_spectrum(37, 4000.0, 6000.0, c.limit);
      } else {
        read_continuum(37, 4000.0, 6000.0, c.limit);
      }
      ADD_FAILURE() << c.what << ": no stop";
    } catch (const Stop& s) {
      EXPECT_NE(s.message.find(c.message), std::string::npos) << c.what << ": " << s.message;
      EXPECT_NE(s.status, 0) << c.what;
    }
    // Closed after a stop as well, because every case connects unit 37 anew.
    io::close(37);
  }
}

}  // namespace
}  // namespace korvane::kerlune
