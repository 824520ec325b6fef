// korvane in wind mode on the model and atoms of examples/hot_star with the
// control file of tests/fixtures/wind: a thin beta-law wind (1e-9 solar
// masses a year, 1000 km/s, out to 20 stellar radii) over the continuum from
// 3500 to 5000 A.  The set-up must print the junction of the velocity law,
// the extended model with a constant mass flux, the radiation temperatures
// and write "NFTOT=".  The continuum of the wind, written on the first set,
// must lie within 5 % of the plane-parallel run of the same model, since the
// wind is thin, and the spectrum of the sets, with the hydrogen lines of the
// wind mode, must be positive.  With a list of three lines of
// tests/fixtures/wind_lines the spectrum shows them and H alpha and H beta
// at their wavelengths.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_util.hpp"

namespace {

namespace fs = std::filesystem;
using korvane::e2e::Point;
using korvane::e2e::read_points;

// Linear interpolation in a table of increasing wavelengths.
double at(const std::vector<Point>& t, double w) {
  for (std::size_t i = 1; i < t.size(); ++i) {
    if (t[i].wlam >= w) {
      const double x = (w - t[i - 1].wlam) / (t[i].wlam - t[i - 1].wlam);
      return t[i - 1].flux + x * (t[i].flux - t[i - 1].flux);
    }
  }
  return t.back().flux;
}

class WindRun : public korvane::e2e::RunFolder {
 protected:
  void SetUp() override {
    RunFolder::SetUp();
    keep_failed_ = true;
    copy_in(fs::path(KORVANE_EXAMPLES) / "hot_star");
  }
  korvane::e2e::RunResult run() const {
    return RunFolder::run("korvane", "input", korvane::e2e::Streams::merged);
  }
};

TEST_F(WindRun, ThinWindOverTheContinuum) {
  copy_in(fs::path(KORVANE_FIXTURES) / "wind" / "fort.55", "fort.55");
  const auto r = run();
  const std::string& out = r.out;

  // The junction of the beta law and the continuity velocity.
  const auto j = out.find("\nnumid,idc,rc,r0,v1,v2 ");
  ASSERT_NE(j, std::string::npos) << out;

  // The extended model: 90 points from 20 stellar radii down to the star;
  // r^2 rho v = AMDOT 1e5 / 1256600 to the digits printed where v >= 1 km/s.
  const auto h = out.find("    ID    M      TEMP       ELEC      DENS             R       Rrel     VEL\n\n");
  ASSERT_NE(h, std::string::npos) << out;
  std::istringstream table(out.substr(h));
  std::string line;
  std::getline(table, line);
  std::getline(table, line);
  const double flux = 6.3029e25 * 1e-9 * 1e5 / 1256600;
  int rows = 0, judged = 0;
  for (int i = 1; i <= 90 && std::getline(table, line); ++i) {
    std::istringstream f(line);
    int id;
    double cm, t, ne, rho, rad, rrel, v;
    ASSERT_TRUE(f >> id >> cm >> t >> ne >> rho >> rad >> rrel >> v) << line;
    EXPECT_EQ(id, i);
    ++rows;
    if (i == 1 || i == 90) {
      EXPECT_EQ(rrel, i == 1 ? 20.0 : 1.0);
    }
    if (v < 1) continue;
    ++judged;
    // Half a unit in the last printed digit of each factor.
    const auto mant = [](double x) { return x / std::pow(10.0, std::floor(std::log10(x))); };
    const double tol = 2 * 0.0005 / mant(rad) + 0.0005 / mant(rho) + 0.005 / v;
    EXPECT_NEAR(rad * rad * rho * v * 1e5 / flux, 1.0, tol) << line;
  }
  EXPECT_EQ(rows, 90);
  EXPECT_GT(judged, 20);

  // Radiation temperatures of the three explicit ions at every point; at the
  // stellar radius, undiluted and in LTE, the local temperature.
  const std::string heading = "\n radiation temperatures\n\n";
  const auto rt = out.find(heading);
  ASSERT_NE(rt, std::string::npos) << out;
  std::istringstream trad(out.substr(rt + heading.size()));
  std::vector<std::vector<double>> tr;
  for (int i = 1; i <= 90 && std::getline(trad, line); ++i) {
    std::istringstream f(line);
    int id;
    std::vector<double> v(4);
    ASSERT_TRUE(f >> id >> v[0] >> v[1] >> v[2] >> v[3]) << line;
    EXPECT_EQ(id, i);
    tr.push_back(v);
  }
  ASSERT_EQ(tr.size(), 90u);
  for (int s = 1; s <= 3; ++s) EXPECT_NEAR(tr[89][s], tr[89][0], 0.1);

  // Every ray point counted on "fort.10".
  std::istringstream f10(read("fort.10"));
  std::string label;
  long nftot = 0;
  f10 >> label >> nftot;
  EXPECT_EQ(label, "NFTOT=");
  EXPECT_EQ(nftot, 8999);  // 2 i - 1 points on non-core ray i = 2..90, 90 on each of 10 core rays

  // The continuum of the wind, written on the first set, against the
  // plane-parallel run of the same model.
  ASSERT_EQ(r.status, 0) << out;
  const auto wind = read_points(read("fort.17"));
  std::vector<Point> spectrum = read_points(read("fort.7"));
  EXPECT_EQ(wind.size(), 501u);  // 3500 to 5000 A in steps of about 3 A
  copy_in(fs::path(KORVANE_EXAMPLES) / "hot_star" / "fort.55", "fort.55");
  std::istringstream in(read("fort.55"));
  std::string control;
  int n = 0;
  for (std::string l; std::getline(in, l);) control += (++n == 6 ? "3500. 5000. 10. 0. 1e-4 20." : l) + "\n";
  write("fort.55", control);
  for (const char* f : {"fort.7", "fort.17"}) fs::remove(dir() / f);
  const auto pp_run = run();
  ASSERT_EQ(pp_run.status, 0) << pp_run.out;
  const auto pp = read_points(read("fort.17"));
  ASSERT_GE(pp.size(), 2u);
  for (const auto& p : pp) EXPECT_NEAR(at(wind, p.wlam) / p.flux, 1.0, 0.05) << p.wlam;

  // The spectrum: positive, above the floor of "fort.7".
  ASSERT_GT(spectrum.size(), 10u);
  for (const auto& p : spectrum) {
    EXPECT_GT(p.flux, 1e-30) << p.wlam;
    EXPECT_TRUE(std::isfinite(p.flux)) << p.wlam;
  }
}

// Mg II 4481, Si II 6347 and C II 6578 (air wavelengths, approximate atomic
// data) over 4400-6700 A in run mode 1, so that the sets run on from line to
// line, with the hydrogen lines.  Every list line centre is a grid point and
// the deepest point near it; H beta and H alpha have their deepest points
// within a grid step of their centres, their wings spread over tens of A.
TEST_F(WindRun, ThinWindWithHydrogenAndThreeListLines) {
  for (const char* f : {"fort.55", "fort.3", "lines.txt"})
    copy_in(fs::path(KORVANE_FIXTURES) / "wind_lines" / f, f);
  const auto r = run();
  ASSERT_EQ(r.status, 0) << r.out;
  const auto spectrum = read_points(read("fort.7"));
  ASSERT_GT(spectrum.size(), 500u);
  EXPECT_NEAR(spectrum.front().wlam, 4400, 10);
  EXPECT_NEAR(spectrum.back().wlam, 6700, 10);
  for (std::size_t i = 0; i < spectrum.size(); ++i) {
    ASSERT_TRUE(std::isfinite(spectrum[i].flux) && spectrum[i].flux > 0) << spectrum[i].wlam;
    if (i > 0) {
      ASSERT_GE(spectrum[i].wlam, spectrum[i - 1].wlam);
    }
  }

  struct Feature {
    const char* name;
    double centre;   // Angstrom, air
    double search;   // half-width searched for the deepest point
    double off;      // distance of the comparison points
    double at_most;  // deepest point below the comparison points by this factor
    double within;   // distance of the deepest point from the centre
  };
  const Feature features[] = {
      {"Mg II", 4481.126, 5, 5, 0.9, 0.01},     {"H beta", 4861.33, 30, 40, 0.85, 2.5},
      {"Si II", 6347.109, 5, 5, 0.9, 0.01},     {"H alpha", 6562.80, 12, 40, 0.92, 2.5},
      {"C II", 6578.052, 2.2, 2.2, 0.95, 0.01},
  };
  for (const Feature& f : features) {
    const Point* deepest = nullptr;
    for (const Point& p : spectrum) {
      if (std::abs(p.wlam - f.centre) <= f.search && (!deepest || p.flux < deepest->flux)) deepest = &p;
    }
    ASSERT_NE(deepest, nullptr) << f.name;
    EXPECT_NEAR(deepest->wlam, f.centre, f.within) << f.name;
    const double sides = 0.5 * (at(spectrum, f.centre - f.off) + at(spectrum, f.centre + f.off));
    EXPECT_LT(deepest->flux, f.at_most * sides) << f.name;
  }
}

}  // namespace
