// He I tabulated Stark profiles: the reader, the normalisation of the
// interpolated profiles against Lorentzian tables, the far-wing
// extrapolation, the closed form of quadratic tables and the Voigt fall-back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"
#include "profiles/helium_tables.hpp"
#include "profiles/records.hpp"
#include "profiles/voigt.hpp"
#include "tests/common/io_test_util.hpp"
#include "tests/profiles/helium_files.hpp"
#include "tests/profiles/quadrature.hpp"

namespace korvane {
namespace {

using test_tables::He1Block;

constexpr double kC = 2.997925e18;  // Angstrom / s
constexpr double kWl[4] = {double(4471.5f), double(4387.93f), double(4026.2f), double(4921.93f)};
constexpr double kXt0[4] = {3.699, 4.0, 4.301, 4.602};
// Electron-impact widths at ne = 1e16 (Angstrom), per line and temperature.
constexpr double kW0[4][4] = {{1.460, 1.269, 1.079, 0.898},
                              {6.13, 5.15, 4.24, 3.45},
                              {4.04, 3.49, 2.96, 2.47},
                              {2.312, 1.963, 1.624, 1.315}};
constexpr double kAlph0[4][4] = {{0.107, 0.119, 0.134, 0.154},
                                 {0.206, 0.235, 0.272, 0.317},
                                 {0.172, 0.193, 0.218, 0.249},
                                 {0.121, 0.136, 0.157, 0.184}};

int densities(int ihe) { return ihe == 1 ? 7 : 8; }

class He1 : public io::InTempDir {
 protected:
  void SetUp() override {
    io::InTempDir::SetUp();
    std::filesystem::create_directory("data");
    inppar.AIRLIM = 2000;
    pretab();
    depth(1e4, 1e15);
  }
  static void depth(double t, double ne, double vturb2 = 0) {
    modelp.TEMP(1) = t;
    modelp.ELEC(1) = ne;
    modelp.VTURB2(1) = vturb2;
  }
  static void load(const std::function<He1Block(int, int)>& block) {
    put_file("data/he1prf.dat", test_tables::he1_file(block));
    he1ini();
  }
  // Doppler width (Angstrom) of line IHE at depth 1, as the routine forms it.
  static double dopl(int ihe) {
    const double t = modelp.TEMP(1) + 2.42e-8 * modelp.VTURB2(1);
    return kWl[ihe - 1] * std::sqrt(4.125e7 * t) / 2.997925e10;
  }
  // The profile at the offset DLAM (Angstrom) from the centre, per Angstrom.
  static double per_angstrom(int ihe, double dlam) {
    return phe1(1, kC / (kWl[ihe - 1] + dlam), ihe) / (dopl(ihe) * 1.772454);
  }
};

// ---- reader ---------------------------------------------------------------------

// A distinct value for every number of the file.
double tag(int ihe, int j, int i, int k) { return 1000.0 * ihe + 100.0 * j + 10.0 * i + k; }
const std::vector<double> kOffsets = {-2.5, -1.0, 0.5, 1.5, 3.0};

He1Block small_block(int ihe, int j) {
  const int n = 3 + (ihe + j) % 3;
  return {std::pow(10.0, 12 + j), std::vector<double>(kOffsets.begin(), kOffsets.begin() + n),
          [ihe, j](int i, int k) { return tag(ihe, j, i, k); }};
}

TEST_F(He1, EveryValueOfTheFileReachesItsMember) {
  load(small_block);
  for (int ihe = 1; ihe <= 4; ++ihe) {
    for (int j = 1; j <= densities(ihe); ++j) {
      const int n = 3 + (ihe + j) % 3;
      ASSERT_EQ(prohe1.NWLHE1(j, ihe), n) << ihe << " " << j;
      EXPECT_DOUBLE_EQ(ihe == 1 ? pro447.XNE447(j) : prohe1.XNEHE1(j), 12.0 + j);
      for (int i = 1; i <= n; ++i) {
        const double d = ihe == 1 ? pro447.DLM447(i, j) : prohe1.DLMHE1(i, j, ihe - 1);
        EXPECT_EQ(d, kOffsets[i - 1]);
        for (int k = 1; k <= 4; ++k) {
          const double p = ihe == 1 ? pro447.PRF447(i, k, j) : prohe1.PRFHE1(i, k, j, ihe - 1);
          EXPECT_EQ(p, tag(ihe, j, i, k)) << ihe << " " << j << " " << i << " " << k;
        }
      }
    }
  }
  // The file is closed: unit 67 is free for the next table.
  EXPECT_FALSE(io::is_connected(67));
}

TEST_F(He1, BadTablesStopWithAMessage) {
  struct Case {
    int ihe, j;
    std::function<void(He1Block&)> spoil;
    const char* message;
  } cases[] = {
      {1, 3, [](He1Block& b) { b.nwl = 81; },
       " he1ini: ./data/he1prf.dat: line 4471.50, density 3: 81 wavelength points, more than the limit 80\n"},
      {3, 2, [](He1Block& b) { b.nwl = 51; },
       " he1ini: ./data/he1prf.dat: line 4026.20, density 2: 51 wavelength points, more than the limit 50\n"},
      {2, 1, [](He1Block& b) { b.dlam = {0.5}; },
       " he1ini: ./data/he1prf.dat: line 4387.93, density 1: 1 wavelength points, at least 2 are needed\n"},
      {1, 7, [](He1Block& b) { b.value = [](int i, int k) { return i == 2 && k == 3 ? 0.0 : 1.0; }; },
       " he1ini: ./data/he1prf.dat: line 4471.50, density 7, data record 2: profile value 0 is not "
       "positive\n"},
      {4, 8,
       [](He1Block& b) {
         b.dlam = {-1.0, 0.5, 0.5};
       },
       " he1ini: ./data/he1prf.dat: line 4921.93, density 8, data record 3: the offsets do not increase\n"},
      {2, 4,
       [](He1Block& b) {
         b.dlam = {-1.0, 0.0};
       },
       " he1ini: ./data/he1prf.dat: line 4387.93, density 4: an end offset is 0\n"},
      {1, 1, [](He1Block& b) { b.ne = 0; },
       " he1ini: ./data/he1prf.dat: line 4471.50, density 1: electron density 0 is not positive\n"},
      {3, 4, [](He1Block& b) { b.ne = 1e15; },  // that of density 3
       " he1ini: ./data/he1prf.dat: line 4026.20, density 4: the electron densities do not increase\n"},
  };
  for (const Case& c : cases) {
    io::reset_all();
    put_file("data/he1prf.dat", test_tables::he1_file([&c](int ihe, int j) {
               He1Block b = small_block(ihe, j);
               if (ihe == c.ihe && j == c.j) c.spoil(b);
               return b;
             }));
    ::testing::internal::CaptureStdout();
    try {
      he1ini();
      ADD_FAILURE() << "no stop for " << c.message;
    } catch (const Stop& s) {
      EXPECT_NE(s.status, 0);
    }
    io::flush_all();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.message);
  }
}

TEST_F(He1, MissingFileStopsTheRun) { EXPECT_THROW(he1ini(), Stop); }

// ---- normalisation --------------------------------------------------------------

// Electron-impact half-width (Angstrom) of line IHE at temperature point K and density NE.
double width(int ihe, int k, double ne) { return kW0[ihe - 1][k - 1] * ne * 1e-16; }

double lorentz(double we, double x) { return we / std::numbers::pi / (x * x + we * we); }

// Densities 1e13, 1e14, ...; every table a Lorentzian per Angstrom with the
// width of its temperature and density, on 80 (50) equidistant offsets out
// to 12 widths of temperature REFK: 0.3 (0.49) widths apart.
constexpr int kRefK = 2;
std::function<He1Block(int, int)> lorentz_tables() {
  return [](int ihe, int j) {
    const double ne = std::pow(10.0, 12 + j);
    const int n = ihe == 1 ? 80 : 50;
    const double we = width(ihe, kRefK, ne);
    std::vector<double> d(n);
    for (int i = 0; i < n; ++i) d[i] = we * (-12.0 + 24.0 * i / (n - 1));
    return He1Block{ne, d, [ihe, ne, d](int i, int k) { return lorentz(width(ihe, k, ne), d[i - 1]); }};
  };
}

TEST_F(He1, LorentzianTablesGiveAProfileOfUnitArea) {
  load(lorentz_tables());
  for (int ihe = 1; ihe <= 4; ++ihe) {
    const int j = 4;  // ne = 1e16
    const double ne = 1e16;
    depth(std::pow(10.0, kXt0[kRefK - 1]), ne);
    const double we = width(ihe, kRefK, ne);
    // Over +-1000 widths in the variable atan(dlam / width), then the Lorentz tails.
    const double tmax = std::atan(1000.0);
    const double area = testing::integrate(
        [&](double th) { return per_angstrom(ihe, we * std::tan(th)) * we / (std::cos(th) * std::cos(th)); },
        -tmax, tmax, 4000);
    const double tails = 2 * (0.5 - std::atan(1000.0) / std::numbers::pi);
    EXPECT_NEAR(area + tails, 1.0, 5e-3) << "line " << ihe << " density " << j;
  }
}

TEST_F(He1, BeyondTheTableTheWingIsLorentzianAndJoinsTheEndValues) {
  load(lorentz_tables());
  for (int ihe = 1; ihe <= 4; ++ihe) {
    const double ne = 1e15;
    depth(std::pow(10.0, kXt0[kRefK - 1]), ne);
    const double we = width(ihe, kRefK, ne);
    const double end = 12 * we;
    for (double x : {-10 * end, -2 * end, 2 * end, 10 * end}) {
      EXPECT_NEAR(per_angstrom(ihe, x) / lorentz(we, x), 1.0, 1e-2) << ihe << " " << x;
    }
    // extprf meets the table value at the end points.
    for (int k = 1; k <= 4; ++k) {
      for (double d : {-end, end}) {
        const double p = lorentz(width(ihe, k, ne), d);
        EXPECT_NEAR(extprf(d, k, ihe, 15.0, d, p), p, 1e-12 * p) << ihe << " " << k;
      }
    }
  }
}

// ---- closed form --------------------------------------------------------------

// A profile constant in offset, quadratic in x = log T - 4 and y = log ne - 15
// with a cross term; its values on the grid are short decimals that the
// 10-column fields of 4471 hold exactly.
double quadratic(double x, double y) { return 2 + x + x * x + 0.1 * y + 0.01 * y * y + 0.01 * x * y; }
// Positive on the grid of densities up to 1e19 (4471) or 1e20, negative beyond.
double falling(double y, int ihe) { return (ihe == 1 ? 17.0 : 26.0) - y * y; }

TEST_F(He1, QuadraticTablesGiveTheirClosedFormAndNeverANegativeProfile) {
  for (const bool fall : {false, true}) {
    io::reset_all();
    load([fall](int ihe, int j) {
      const double y = j - 3.0;  // densities 1e12 + j
      return He1Block{std::pow(10.0, 12 + j), {-1.0, 1.0}, [=](int, int k) {
                        return fall ? falling(y, ihe) : quadratic(kXt0[k - 1] - 4, y);
                      }};
    });
    struct Point {
      double t, ne, dlam;
    } points[] = {{7000, 3e13, 0.3},  {30000, 2e18, -0.9}, {4000, 5e19, 0.0},
                  {50000, 1e13, 1.0}, {12000, 3e20, -0.2}, {6000, 2e20, 0.7}};
    for (int ihe = 1; ihe <= 4; ++ihe) {
      for (const Point& p : points) {
        depth(p.t, p.ne);
        const double x = std::log10(p.t) - 4;
        const double y = std::log10(p.ne) - 15;
        const double expect = fall ? std::max(falling(y, ihe), 0.0) : quadratic(x, y);
        EXPECT_NEAR(per_angstrom(ihe, p.dlam), expect, 1e-12 * std::max(expect, 1.0))
            << ihe << " T " << p.t << " ne " << p.ne << (fall ? " falling" : "");
      }
    }
  }
}

// ---- Voigt fall-back ----------------------------------------------------------

TEST_F(He1, FallBackIsAVoigtProfileWithTheTotalStarkWidth) {
  load(small_block);  // first densities 1e13
  modelp.ITLAG(1) = 4;
  modelp.TLAG0(1) = 1;  // the 40000 K grid point
  modelp.TLAG1(1) = 0;
  modelp.TLAG2(1) = 0;
  const auto area = [](int ihe) {
    const double d = dopl(ihe);
    return testing::integrate([&](double x) { return phe1(1, kC / (kWl[ihe - 1] + x), ihe); }, -400 * d,
                              400 * d, 8000);
  };
  for (int ihe = 1; ihe <= 4; ++ihe) {
    // The width at the grid temperature: the widths of that point alone.
    const double t = 60000, ne = 1e17;
    const double we = kW0[ihe - 1][3] * ne * 1e-16;
    const double alpha = std::pow(1e-13 * ne, 0.25) * kAlph0[ihe - 1][3];
    const double sig = std::pow(
        4.32e-5 * we / std::sqrt(t) * 1.884e19 / (kWl[ihe - 1] * kWl[ihe - 1]) / std::pow(ne, 0.3333),
        0.3333);
    EXPECT_NEAR(wtot(t, ne, 1, ihe), we * (1 + 1.36 * std::pow(alpha, 0.8889) / sig), 1e-13 * we) << ihe;

    // Above log T = 4.702: the Lorentz wing of half-width wtot (the T passed
    // in carries the turbulence) and, with the Lorentz tails beyond +-V
    // Doppler widths added, the area sqrt(pi) DOPL.
    for (const double dense : {1e16, 1e14}) {
      depth(t - 2.42e-8 * 1e12, dense, 1e12);
      const double w = wtot(t, dense, 1, ihe);
      const double d = dopl(ihe);
      if (dense > 1e15) {
        for (double v : {-3000.0, 2500.0}) {
          EXPECT_NEAR(phe1(1, kC / (kWl[ihe - 1] + v * d), ihe) * std::sqrt(std::numbers::pi) * v * v * d / w,
                      1.0, 1e-3)
              << ihe << " v " << v;
        }
      } else {
        const double tails = 2 * (w / d) / (std::numbers::pi * 400);
        EXPECT_NEAR(area(ihe) / (std::sqrt(std::numbers::pi) * d) + tails, 1.0, 2e-3) << ihe;
      }
    }

    // Below the first table density: the Doppler limit, a Gaussian of 1/e
    // half-width DOPL; 4471 with its component at 4471.682 A at one ninth.
    depth(20000, 1e9);
    const double dd = dopl(ihe);
    for (double x : {-1.5, -0.4, 0.0, 0.3, 0.9, 2.0}) {
      const double lam = kWl[ihe - 1] + x * dd;
      const double g = std::exp(-x * x);
      const double x1 = (lam - double(4471.682f)) / dd;
      const double expect = ihe == 1 ? (std::exp(-x1 * x1) + 8 * g) / 9 : g;
      EXPECT_NEAR(phe1(1, kC / lam, ihe), expect, 3e-3) << ihe << " x " << x;
    }
    EXPECT_NEAR(area(ihe) / (std::sqrt(std::numbers::pi) * dd), 1.0, 2e-3) << ihe;
  }
}

TEST_F(He1, VacuumRunsCentreTheProfilesOnVacuumWavelengths) {
  // The table centres are air wavelengths; the list lines of a vacuum run
  // are vacuum ones, about 1.3 A to the red.
  load([](int, int j) {
    return He1Block{std::pow(10.0, 12 + j), {-1.0, -0.1, 0.1, 1.0}, [](int i, int) {
                      return i == 1 || i == 4 ? 0.01 : 1.0;
                    }};
  });
  depth(20000, 1e15);
  for (int ihe = 1; ihe <= 4; ++ihe) {
    const double air = kWl[ihe - 1];
    const double s = 1e8 / (air * air);
    const double vac = air * (1 + 1e-6 * (64.328 + 29498.1 / (146 - s) + 255.4 / (41 - s)));
    EXPECT_GT(vac - air, 1.1);
    EXPECT_LT(vac - air, 1.4);
    inppar.AIRLIM = 2000;
    const double at_air = phe1(1, kC / air, ihe);
    inppar.AIRLIM = 1e18;
    EXPECT_NEAR(phe1(1, kC / vac, ihe), at_air, 1e-6 * at_air) << ihe;
    EXPECT_LT(phe1(1, kC / air, ihe), 0.2 * at_air) << ihe;
    inppar.AIRLIM = 2000;
  }
}

}  // namespace
}  // namespace korvane
