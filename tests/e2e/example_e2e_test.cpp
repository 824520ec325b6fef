// The README's example, run as a whole: korvane on the inputs of
// examples/hot_star in a fresh folder must finish normally with a continuum
// spectrum a physicist would accept: positive finite fluxes over the whole
// range, a Balmer jump at 3646 A, a total flux near sigma Teff^4 / (4 pi),
// and a continuum file of the set boundaries; and the Balmer lines, which a
// run with hydrogen explicit adds in the continuum run mode too.  Every
// routine of this path is built, so any stop fails the test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e_util.hpp"
#include "tests/profiles/helium_files.hpp"

namespace {

namespace fs = std::filesystem;
using korvane::e2e::last_line;
using korvane::e2e::Point;
using korvane::e2e::read_points;

constexpr double TEFF = 15000.0;       // of the example's model
constexpr double SIGMA = 5.670374e-5;  // Stefan-Boltzmann constant, cgs

class Example : public korvane::e2e::RunFolder {
 protected:
  void SetUp() override {
    RunFolder::SetUp();
    keep_failed_ = true;
    copy_in(fs::path(KORVANE_EXAMPLES) / "hot_star");
  }

  // Replaces line N of file NAME.
  void set_line(const std::string& name, int n, const std::string& text) const {
    std::istringstream in(read(name));
    std::string out;
    int k = 0;
    for (std::string line; std::getline(in, line);) out += (++k == n ? text : line) + "\n";
    write(name, out);
  }
  // Replaces line k of the control file.
  void set_record(int k, const std::string& record) const { set_line("fort.55", k, record); }

  // Replaces the record of the wavelength range (line 6) of the control file.
  void set_range(const std::string& record) const { set_record(6, record); }

  // Runs korvane on the example; the exit status and everything it printed.
  std::pair<int, std::string> run() const {
    const auto r = RunFolder::run("korvane", "input", korvane::e2e::Streams::merged);
    return {r.status, r.out};
  }
};

double mean_flux(const std::vector<Point>& s, double from, double to) {
  double sum = 0;
  int n = 0;
  for (const Point& p : s) {
    if (p.wlam >= from && p.wlam <= to) {
      sum += p.flux;
      ++n;
    }
  }
  EXPECT_GT(n, 5) << "too few points in " << from << " to " << to;
  return n > 0 ? sum / n : 0;
}

double max_flux(const std::vector<Point>& s, double from, double to) {
  double m = 0;
  for (const Point& p : s) {
    if (p.wlam > from && p.wlam <= to) m = std::max(m, p.flux);
  }
  return m;
}

TEST_F(Example, ContinuumSpectrumOfTheHotStar) {
  const auto [status, report] = run();
  ASSERT_EQ(status, 0) << "the end of the report: " << last_line(report) << "\nrun folder: " << dir();

  const auto spectrum = read_points(read("fort.7"));
  const auto continuum = read_points(read("fort.17"));
  ASSERT_GT(spectrum.size(), 1000u);
  ASSERT_GE(continuum.size(), 2u);

  // The whole range, each wavelength once and increasing, every flux positive and finite.
  EXPECT_NEAR(spectrum.front().wlam, 900.0, 1e-3);
  EXPECT_NEAR(spectrum.back().wlam, 40000.0, 1e-2);
  for (std::size_t i = 0; i < spectrum.size(); ++i) {
    ASSERT_TRUE(std::isfinite(spectrum[i].flux) && spectrum[i].flux > 0) << spectrum[i].text;
    if (i > 0) {
      ASSERT_GT(spectrum[i].wlam, spectrum[i - 1].wlam) << spectrum[i].text;
    }
  }

  // The continuum at every set start and at the end of the range, all on
  // points of the spectrum.
  EXPECT_NEAR(continuum.front().wlam, 900.0, 1e-3);
  EXPECT_NEAR(continuum.back().wlam, 40000.0, 1e-2);
  std::set<double> grid;
  for (const Point& p : spectrum) grid.insert(p.wlam);
  for (std::size_t i = 0; i < continuum.size(); ++i) {
    EXPECT_TRUE(std::isfinite(continuum[i].flux) && continuum[i].flux > 0) << continuum[i].text;
    EXPECT_TRUE(grid.count(continuum[i].wlam)) << continuum[i].text;
    if (i > 0) {
      EXPECT_GT(continuum[i].wlam, continuum[i - 1].wlam) << continuum[i].text;
    }
  }

  // Balmer jump: blueward of the series limit the Balmer continuum absorbs;
  // redward, between the converging lines, the flux is clearly higher.
  const double blue = mean_flux(spectrum, 3500.0, 3640.0);
  const double red = max_flux(spectrum, 3650.0, 4000.0);
  EXPECT_GT(red, 1.1 * blue) << "blue " << blue << ", red " << red;

  // Total flux: the integral of H_lambda over the range against sigma Teff^4 / (4 pi);
  // the grey model is not in radiative equilibrium with these opacities.
  double total = 0;
  for (std::size_t i = 1; i < spectrum.size(); ++i) {
    total += 0.5 * (spectrum[i].flux + spectrum[i - 1].flux) * (spectrum[i].wlam - spectrum[i - 1].wlam);
  }
  const double expected = SIGMA * std::pow(TEFF, 4) / (4 * std::numbers::pi);
  EXPECT_NEAR(total / expected, 1.0, 0.3) << "integral " << total << ", sigma Teff^4 / 4 pi " << expected;

  // Print level 0: no table of equivalent widths.
  EXPECT_FALSE(fs::exists(dir() / "fort.16"));
}

// Equivalent width (A) and the deepest normalised point of a line, against a
// straight continuum through the fluxes at centre -/+ 80 A.
struct LineMeasure {
  double ew, depth_min, at;
};
LineMeasure measure_line(const std::vector<Point>& s, double centre) {
  const auto flux_at = [&s](double w) {
    const Point* best = &s.front();
    for (const Point& p : s) {
      if (std::abs(p.wlam - w) < std::abs(best->wlam - w)) best = &p;
    }
    return *best;
  };
  const Point c1 = flux_at(centre - 80.0), c2 = flux_at(centre + 80.0);
  const auto cont = [&](double w) {
    return c1.flux + (c2.flux - c1.flux) * (w - c1.wlam) / (c2.wlam - c1.wlam);
  };
  LineMeasure m{0.0, 1e30, 0.0};
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i - 1].wlam < c1.wlam || s[i].wlam > c2.wlam) continue;
    const double r0 = s[i - 1].flux / cont(s[i - 1].wlam), r1 = s[i].flux / cont(s[i].wlam);
    m.ew += 0.5 * ((1.0 - r0) + (1.0 - r1)) * (s[i].wlam - s[i - 1].wlam);
    if (r0 < m.depth_min) m = {m.ew, r0, s[i - 1].wlam};
  }
  return m;
}

// The hydrogen lines of a run with hydrogen explicit: H alpha, H beta and
// H gamma in absorption at their air wavelengths, Stark-broadened so that
// they are stronger at higher gravity (larger electron density).
TEST_F(Example, BalmerLinesAtTheirWavelengthsGrowWithGravity) {
  struct Line {
    const char* name;
    double air;  // A
  };
  const Line lines[] = {{"H gamma", 4340.47}, {"H beta", 4861.33}, {"H alpha", 6562.80}};
  std::vector<LineMeasure> g4, g3;
  for (const char* model : {"", "hot_star_logg3"}) {
    if (*model) copy_in(fs::path(KORVANE_FIXTURES) / model / "fort.8");
    set_range("4200. 6700. 10. 0. 1e-4 1.");
    const auto [status, report] = run();
    ASSERT_EQ(status, 0) << last_line(report);
    const auto spectrum = read_points(read("fort.7"));
    ASSERT_GT(spectrum.size(), 1000u);
    for (const Line& l : lines) (*model ? g3 : g4).push_back(measure_line(spectrum, l.air));
  }
  for (std::size_t k = 0; k < std::size(lines); ++k) {
    const Line& l = lines[k];
    for (const LineMeasure& m : {g4[k], g3[k]}) {
      EXPECT_NEAR(m.at, l.air, 1.5) << l.name << ": deepest point";
      EXPECT_LT(m.depth_min, 0.9) << l.name;
      EXPECT_GT(m.ew, 1.0) << l.name;
      EXPECT_LT(m.ew, 15.0) << l.name;
    }
    EXPECT_GT(g4[k].ew, 1.3 * g3[k].ew) << l.name << ": log g 4 against log g 3";
  }
}

// The example with transfer option 11 (record B1), which selects the
// Feautrier solver with the scattering solved at every point, against the
// default solver, which solves it at the set edges only.  Both solve it
// exactly at the edges: the continuum files agree to the differencing.  At
// the other points the default solver interpolates the scattering term
// between the edges, which are continuum points: beyond the Lyman series the
// spectra agree within 2 %; in the Lyman wings, where electron scattering
// dominates the continuum, the line's own mean intensity lies well below the
// continuum's and the default solver, which gives the wings the continuum's
// scattered light, is brighter there at any set width.
TEST_F(Example, FeautrierSolverAgreesWithTheDefaultSolver) {
  std::vector<Point> spectrum[2];
  std::vector<Point> continuum[2];
  for (int k = 0; k < 2; ++k) {
    if (k == 1) {
      set_record(4, "11 0 0 0 0");
      for (const char* f : {"fort.7", "fort.17"}) fs::remove(dir() / f);
    }
    const auto [status, report] = run();
    ASSERT_EQ(status, 0) << last_line(report);
    spectrum[k] = read_points(read("fort.7"));
    continuum[k] = read_points(read("fort.17"));
  }
  ASSERT_GT(spectrum[0].size(), 1000u);
  ASSERT_EQ(spectrum[1].size(), spectrum[0].size());
  ASSERT_EQ(continuum[1].size(), continuum[0].size());
  for (std::size_t i = 0; i < continuum[0].size(); ++i) {
    const Point &a = continuum[0][i], &b = continuum[1][i];
    ASSERT_EQ(a.wlam, b.wlam);
    EXPECT_NEAR(b.flux / a.flux, 1.0, 5e-3) << a.text << " | " << b.text;
  }
  int beyond = 0;
  int differ = 0;  // records the option changed: the other solver ran
  for (std::size_t i = 0; i < spectrum[0].size(); ++i) {
    const Point &a = spectrum[0][i], &b = spectrum[1][i];
    ASSERT_EQ(a.wlam, b.wlam);
    differ += a.text != b.text;
    ASSERT_TRUE(std::isfinite(b.flux) && b.flux > 0) << b.text;
    if (a.wlam >= 1300.0) {
      EXPECT_NEAR(b.flux / a.flux, 1.0, 0.02) << a.text << " | " << b.text;
      ++beyond;
    } else {
      EXPECT_LT(b.flux / a.flux, 1.005) << a.text << " | " << b.text;
    }
  }
  EXPECT_GT(beyond, 1000);
  EXPECT_GT(differ, 1000);
}

// A standard depth below 1 lays out a continuum grid for the line selection
// and computes the continuum on it at every depth. A continuum run selects
// no lines, so its spectrum is that of the run with a standard depth.
TEST_F(Example, ContinuumGridOfTheLineSelectionLeavesTheSpectrum) {
  set_range("4200. 6700. 10. 0. 1e-4 1.");
  const auto [status, report] = run();
  ASSERT_EQ(status, 0) << last_line(report);
  EXPECT_NE(report.find("IDSTD, NDSTEP =    46    0"), std::string::npos);
  const std::string spectrum = read("fort.7");
  ASSERT_FALSE(spectrum.empty());

  set_record(1, "2 -1 0");
  const auto [status_grid, report_grid] = run();
  ASSERT_EQ(status_grid, 0) << last_line(report_grid);
  EXPECT_NE(report_grid.find("IDSTD, NDSTEP =    46    1"), std::string::npos);
  EXPECT_EQ(read("fort.7"), spectrum);
}

// The example with its effective temperature given as negative: the
// ionisation balance takes the Opacity Project fractions of the fixture
// "ioniz.dat" (Saha fractions on a small grid around 12000 K and 1e13
// cm^-3) and prints them at the standard depth, here depth 33 (12194 K,
// 1.5e13 cm^-3, inside the grid of every element), without a NaN; the run
// goes on to its spectrum.
TEST_F(Example, OpacityProjectFractions) {
  copy_in(fs::path(KORVANE_FIXTURES) / "op_fractions" / "ioniz.dat");
  set_line("input", 3, "-15000. 4.0");
  set_record(1, "2 33 0");
  const auto [status, report] = run();
  ASSERT_EQ(status, 0) << last_line(report) << "\nrun folder: " << dir();
  const auto head =
      report.find(" N/U  AT THE STANDARD DEPTH  - OP DATA  (ID = 33 ; T,Ne =  12193.9   1.510E+13 )");
  ASSERT_NE(head, std::string::npos) << report;
  EXPECT_EQ(report.find("NaN"), std::string::npos);
  EXPECT_EQ(report.find("Inf"), std::string::npos);
  // Hydrogen per hydrogen nucleus: the atom over its weight 2 and the proton.
  std::istringstream table(report.substr(head));
  std::string line;
  while (std::getline(table, line) && line.rfind("  H  ", 0) != 0) {
  }
  std::istringstream values(line.substr(5));
  double h1 = 0, h2 = 0;
  values >> h1 >> h2;
  EXPECT_NEAR(2 * h1 + h2, 1, 5e-3) << line;
  EXPECT_GT(h1, 1e-4) << line;
  // Fractions replace the balance of every element with data; the others keep theirs.
  EXPECT_NE(report.find(" OP data for element no.   3 do not exist"), std::string::npos);
  EXPECT_GT(read_points(read("fort.7")).size(), 1000u);
}

// The He II lines of an O star (44000 K, log g 4.5): 4686 and 5411 from the
// level populations in the continuum run mode, with the approximate Stark
// profile and with tables of profiles; absent without the He II switch.
class OStar : public Example {
 protected:
  void SetUp() override {
    Example::SetUp();
    const fs::path model = fs::path(KORVANE_SHARED_DATA) / "models" / "atlas12-t44000g4.50.mod";
    if (!fs::exists(model)) GTEST_SKIP() << "no model " << model;
    copy_in(model, "fort.8");
    set_line("input", 3, "44000. 4.5");
    set_line("keys", 1, "ND=80 IFMOL=0 IIRWIN=0 IPFEXO=0");
  }
  // Runs with the He II switch and the profile-table switches over the
  // range around CENTRE; the spectrum, or nothing when the run stopped.
  std::vector<Point> spectrum(int ifhe2, const std::string& tables, double centre) {
    set_record(4, "0 0 0 0 " + std::to_string(ifhe2));
    set_record(5, tables);
    set_range(std::to_string(centre - 85) + " " + std::to_string(centre + 85) + " 10. 0. 1e-4 0.1");
    const auto [status, report] = run();
    status_ = status;
    report_ = report;
    if (status != 0) return {};
    return read_points(read("fort.7"));
  }
  int status_ = 0;
  std::string report_;
};

constexpr double kHe4686 = 4685.7, kHe5411 = 5411.5;  // air wavelengths, A

TEST_F(OStar, HeIILinesFromTheLevelPopulations) {
  for (const double centre : {kHe4686, kHe5411}) {
    const auto with = spectrum(1, "0 0 0", centre);
    ASSERT_EQ(status_, 0) << last_line(report_);
    const LineMeasure m = measure_line(with, centre);
    EXPECT_NEAR(m.at, centre, 1.5) << centre;
    EXPECT_LT(m.depth_min, 0.9) << centre;
    // Without the switch the line is absent: no dip at the centre, and the
    // equivalent width against that spectrum is the line's alone.
    const auto without = spectrum(0, "0 0 0", centre);
    ASSERT_EQ(status_, 0) << last_line(report_);
    ASSERT_EQ(without.size(), with.size());
    EXPECT_GT(measure_line(without, centre).depth_min, 0.99) << centre;
    double ew = 0;
    for (std::size_t i = 1; i < with.size(); ++i) {
      const double r0 = with[i - 1].flux / without[i - 1].flux, r1 = with[i].flux / without[i].flux;
      ew += 0.5 * ((1 - r0) + (1 - r1)) * (with[i].wlam - with[i - 1].wlam);
    }
    EXPECT_GT(ew, 0.3) << centre;
    EXPECT_LT(ew, 10.0) << centre;
  }
}

TEST_F(OStar, HeIILinesWithTabulatedProfiles) {
  // Every table line a Lorentzian of half-width 1 A, per Hz, over the
  // temperatures and densities of the model.
  fs::create_directories(dir() / "data");
  std::vector<korvane::test_tables::He2Block> blocks;
  for (const auto& [i, j] : korvane::test_tables::kHe2Lines) {
    const double wl0 = (i > 2 ? 227.7776 : 227.838) / (1.0 / (i * i) - 1.0 / (j * j));
    const std::vector<double> offsets = {0, 0.1, 0.3, 1, 2, 5, 10, 30, 100};
    blocks.push_back({i,
                      j,
                      offsets,
                      {4.3, 4.8, 5.3},
                      {9, 10, 11, 12, 13, 14, 15, 16, 17},
                      [offsets, wl0](int k, int, int) {
                        const double d = offsets[k - 1];
                        return std::log10(1 / std::numbers::pi / (d * d + 1) * wl0 * wl0 / 2.997925e18);
                      }});
  }
  write("data/he2prf.dat", korvane::test_tables::he2_file(blocks));
  const auto approximate = spectrum(1, "0 0 0", kHe4686);
  ASSERT_EQ(status_, 0) << last_line(report_);
  const auto tabulated = spectrum(1, "0 0 1", kHe4686);
  ASSERT_EQ(status_, 0) << last_line(report_);
  const LineMeasure a = measure_line(approximate, kHe4686);
  const LineMeasure t = measure_line(tabulated, kHe4686);
  EXPECT_NEAR(t.at, kHe4686, 1.5);
  EXPECT_LT(t.depth_min, 0.9);
  EXPECT_GT(std::abs(t.ew - a.ew), 0.01 * a.ew) << "tabulated " << t.ew << ", approximate " << a.ew;
}

TEST_F(OStar, MissingProfileTablesStopTheRun) {
  for (const auto& [tables, file] :
       {std::pair{"0 1 0", "./data/he1prf.dat"}, {"0 0 1", "./data/he2prf.dat"}}) {
    (void)spectrum(1, tables, kHe4686);
    EXPECT_NE(status_, 0) << tables;
    EXPECT_NE(report_.find(file), std::string::npos) << tables << ": " << last_line(report_);
  }
}

}  // namespace
