// The README's example, run as a whole: korvane on the inputs of
// examples/hot_star in a fresh folder must finish normally with a continuum
// spectrum a physicist would accept: positive finite fluxes over the whole
// range, a Balmer jump at 3646 A, a total flux near sigma Teff^4 / (4 pi),
// and a continuum file of the set boundaries.
//
// While a phase of the run is not in this build, korvane stops with
// "<name>: not available in this build"; the test then skips, and it checks
// the result by itself once the whole pipeline is there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double TEFF = 15000.0;       // of the example's model
constexpr double SIGMA = 5.670374e-5;  // Stefan-Boltzmann constant, cgs

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Point {
  double wlam, flux;
  std::string text;  // the record as written
};

// The (wavelength, flux) records of a spectrum or continuum file.
std::vector<Point> read_points(const fs::path& p) {
  std::vector<Point> out;
  std::istringstream in(slurp(p));
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    Point pt{0, 0, line};
    // Fluxes below 1e-99 are written without the exponent letter ("1.23456-130").
    std::string f;
    if (!(fields >> pt.wlam >> f)) {
      ADD_FAILURE() << p << ": unreadable record '" << line << "'";
      continue;
    }
    const auto sign = f.find_first_of("+-", 1);
    if (f.find('E') == std::string::npos && sign != std::string::npos) f.insert(sign, "E");
    pt.flux = std::strtod(f.c_str(), nullptr);
    out.push_back(pt);
  }
  return out;
}

class Example : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("korvane_example_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const auto& f : fs::directory_iterator(fs::path(KORVANE_EXAMPLES) / "hot_star")) {
      fs::copy_file(f.path(), dir_ / f.path().filename());
    }
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // Runs korvane on the example; the exit status and everything it printed.
  std::pair<int, std::string> run() const {
    const std::string cmd = "cd '" + dir_.string() + "' && '" + std::string(KORVANE_BIN_DIR) +
                            "/korvane' < input > report.txt 2>&1";
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir_ / "report.txt")};
  }

  fs::path dir_;
};

// The last non-empty line of a text.
std::string last_line(const std::string& text) {
  std::istringstream in(text);
  std::string last;
  for (std::string line; std::getline(in, line);) {
    if (line.find_first_not_of(' ') != std::string::npos) last = line;
  }
  return last;
}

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
  std::smatch unbuilt;
  const std::string last = last_line(report);
  if (status != 0 &&
      std::regex_search(last, unbuilt, std::regex(R"(^ ?(\w+): not available in this build$)"))) {
    GTEST_SKIP() << "needs the full pipeline (stopped in " << unbuilt[1] << ")";
  }
  ASSERT_EQ(status, 0) << "the end of the report: " << last << "\nrun folder: " << dir_;

  const auto spectrum = read_points(dir_ / "fort.7");
  const auto continuum = read_points(dir_ / "fort.17");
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
  EXPECT_FALSE(fs::exists(dir_ / "fort.16"));
}

}  // namespace
