// Whole runs with C II lines in non-LTE, each in a child process: on a model
// with LTE populations the spectrum is the LTE one; with departure
// coefficients and as a two-level atom a weak line changes as its source
// function and opacity say; a list whose non-LTE lines need three portions
// gives the spectrum of portions cut by their line count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "linelist/atomic_lines.hpp"
#include "tests/linelist/child_run.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::replace_line;
using testing::slurp;

struct Point {
  double w, f;
};

std::vector<Point> spectrum(const fs::path& p) {
  std::vector<Point> v;
  std::istringstream in(slurp(p));
  for (Point q; in >> q.w >> q.f;) v.push_back(q);
  return v;
}

// Equivalent width (A) of the line at W0 A against the straight continuum
// through the flux 0.4 A on either side.
double equivalent_width(const std::vector<Point>& s, double w0) {
  const auto at = [&](double w) {
    return *std::min_element(s.begin(), s.end(), [w](const Point& a, const Point& b) {
      return std::abs(a.w - w) < std::abs(b.w - w);
    });
  };
  const Point a = at(w0 - 0.4), b = at(w0 + 0.4);
  const auto cont = [&](double w) { return a.f + (b.f - a.f) * (w - a.w) / (b.w - a.w); };
  double W = 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i - 1].w < a.w || s[i].w > b.w) continue;
    W += 0.5 * ((1 - s[i - 1].f / cont(s[i - 1].w)) + (1 - s[i].f / cont(s[i].w))) * (s[i].w - s[i - 1].w);
  }
  return W;
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto k = text.find(what); k != std::string::npos; k = text.find(what, k + 1)) ++n;
  return n;
}

// Record of the atomic list in the basic layout (wavelength in nm).
std::string line_record(double nm, double anum, double loggf, double excl, double ql, double excu,
                        double qu) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%10.4f %6.2f %7.3f %11.3f %4.1f %11.3f %4.1f   0.00   0.00   0.00 0\n", nm,
                anum, loggf, excl, ql, excu, qu);
  return buf;
}

// Two strong Fe II lines at each end of 2310-2345 A, so that the spectrum covers the range.
std::string anchors_before() {
  return line_record(231.1, 26.01, 0, 0, 4.5, 43271, 4.5) + line_record(231.2, 26.01, 0, 0, 4.5, 43252, 4.5);
}
std::string anchors_after() {
  return line_record(234.45, 26.01, 0, 0, 4.5, 42654, 4.5) +
         line_record(234.48, 26.01, 0, 0, 4.5, 42649, 4.5);
}

// Run folders of the fixture: hydrogen and C II explicit, a grey 15000 K
// model in the ostrel layout, the range 2310-2345 A.
class NonLteRun : public testing::ChildRuns {
 protected:
  fs::path folder(const std::string& name, int nltopt, const std::string& keys = "") const {
    const fs::path d = copy_of(fs::path(KORVANE_FIXTURES) / "nlte_run", name);
    const std::string control =
        replace_line(slurp(d / "fort.55"), 4, "0 " + std::to_string(nltopt) + " 0 0 0");
    std::ofstream(d / "fort.55") << control;
    std::ofstream(d / "keys", std::ios::app) << keys << "\n";
    return d;
  }
  // The model of the fixture with the departure coefficients BL, BU of the
  // two lowest C II levels at every depth (1 for all other levels), to be
  // read with the keyword IBFAC=1.
  static void departure_model(const fs::path& d, double bl, double bu) {
    std::istringstream in(slurp(d / "fort.8"));
    int nd = 0, numpar = 0;
    in >> nd >> numpar;
    std::ostringstream out;
    out << nd << " 14\n";
    for (int k = 0; k < nd; ++k) {
      std::string m;
      in >> m;
      out << m << "\n";
    }
    for (int k = 0; k < nd; ++k) {
      std::string t, ne, rho;
      in >> t >> ne >> rho;
      // H I 1-5, H II, C II 1-4, C III.
      out << t << " " << ne << " " << rho << " 1 1 1 1 1 1 " << bl << " " << bu << " 1 1 1\n";
    }
    std::ofstream(d / "fort.8") << out.str();
  }
  fs::path run_ok(const fs::path& d) {
    EXPECT_EQ(run(d), 0) << slurp(d / "report.txt");
    return d;
  }
};

TEST_F(NonLteRun, LtePopulationsGiveTheLteSpectrumAndTheMatchesAreLogged) {
  const fs::path lte = run_ok(folder("lte", 0));
  const fs::path nlte = run_ok(folder("nlte", 1));
  const auto s0 = spectrum(lte / "fort.7"), s1 = spectrum(nlte / "fort.7");
  ASSERT_EQ(s0.size(), s1.size());
  ASSERT_GT(s0.size(), 3000u);
  EXPECT_NEAR(s0.front().w, 2310.856, 0.01);
  EXPECT_NEAR(s0.back().w, 2344.356, 0.01);
  double deepest = 1, worst = 0;
  for (std::size_t i = 0; i < s0.size(); ++i) {
    ASSERT_EQ(s0[i].w, s1[i].w);
    deepest = std::min(deepest, s0[i].f / s0.front().f);
    worst = std::max(worst, std::abs(s1[i].f / s0[i].f - 1));
  }
  EXPECT_LT(deepest, 0.6) << "the C II lines are strong";
  // The model atom's LTE populations differ from the ionisation balance's
  // by about a per cent.
  EXPECT_LT(worst, 2e-3);
  EXPECT_GT(worst, 0) << "the non-LTE run uses the level populations";

  // Each C II line matched to levels 7 (2p 2P) and 8 (2p2 4P); the Fe II
  // lines are not searched. The LTE run logs no match.
  const std::string log = slurp(nlte / "fort.11");
  for (const char* record : {"           6  2       232.421      0.000  43025.300    7    8\n",
                             "           6  2       232.540      0.000  43003.300    7    8\n",
                             "           6  2       232.612     63.420  43053.600    7    8\n",
                             "           6  2       232.765     63.420  43025.300    7    8\n",
                             "           6  2       232.884     63.420  43003.300    7    8\n"}) {
    EXPECT_EQ(count_of(log, record), 1) << record << log;
  }
  EXPECT_EQ(count_of(log, "           6  2 "), 5);
  EXPECT_EQ(count_of(slurp(lte / "fort.11"), "NLTSET"), 0);
  EXPECT_NE(slurp(nlte / "report.txt")
                .find(" LINES - TOTAL        :         9\n LINES - NLTE         :         0\n"),
            std::string::npos);
}

TEST_F(NonLteRun, WeakLineChangesAsItsSourceFunctionAndOpacitySay) {
  // A weak C II line (2325.40 A, 0.8 per cent deep) between the anchors.
  const double w0 = 2325.403;
  const auto width = [&](const std::string& name, int nltopt, double ql, const std::string& keys) {
    const fs::path d = folder(name, nltopt, keys);
    std::ofstream(d / "lines.txt") << anchors_before() +
                                          line_record(232.5403, 6.01, -8, 0, ql, 43003.3, 0.5) +
                                          anchors_after();
    return d;
  };
  const auto measured = [&](const fs::path& d) {
    return equivalent_width(spectrum(run_ok(d) / "fort.7"), w0);
  };
  // Models with departure coefficients BL, BU of the line's two levels.
  const auto departures = [&](const std::string& name, double bl, double bu) {
    const fs::path d = width(name, 1, 0.5, "IBFAC=1");
    departure_model(d, bl, bu);
    return measured(d);
  };
  const double W = departures("b1", 1, 1);
  ASSERT_GT(W, 1e-4);
  ASSERT_LT(W, 1e-3) << "weak";
  // Both levels scaled alike: the source function stays the Planck
  // function and the line's opacity, so its width, scales.
  EXPECT_NEAR(departures("b05", 0.5, 0.5) / W, 0.5, 0.01);
  // The upper level alone raised: its emission grows with it and the
  // opacity falls by its stimulated part, both linearly in the upper
  // population, so the weak line's width is linear in it; here it turns
  // into an emission line.
  const double W2 = departures("bu2", 1, 2), W3 = departures("bu3", 1, 3);
  EXPECT_LT(W2, 0);
  EXPECT_NEAR((W - 2 * W2 + W3) / W, 0, 0.01) << W << " " << W2 << " " << W3;

  // The two-level atom (a negative J asks for it): its source function
  // lies between 0 and the Planck function, so the line lies between the
  // LTE line and the line of pure absorption, that of an empty upper level
  // (W - (W2 - W) by the linearity above).
  const double lte = measured(width("lte", 0, 0.5, ""));
  const double two = measured(width("two", 1, -0.5, ""));
  const double absorption = 2 * W - W2;
  EXPECT_GT(two, 1.2 * lte) << lte << " " << two;
  EXPECT_LT(two, 0.8 * absorption) << two << " " << absorption;
  EXPECT_NEAR(lte / W, 1, 0.03) << "populations of the balance and of the model atom";
}

TEST_F(NonLteRun, ThreePortionsOfNonLteLinesCoverTheRange) {
  // 4500 weak Fe II lines over the range, all two-level lines (option -4):
  // two cuts at MNLT. The same list in portions of 1500 lines is cut by
  // the line count instead, never by MNLT.
  std::string list = anchors_before();
  for (int k = 0; k < 4500; ++k) {
    list += line_record(231.3 + k * 0.0007, 26.01, -1.0, 0, 4.5, 43250 - k * 0.13, 4.5);
  }
  list += anchors_after();
  const fs::path cut = folder("mnlt", -4, "NFREQS=400");
  const fs::path count = folder("mlin0", -4, "NFREQS=400");
  for (const fs::path& d : {cut, count}) std::ofstream(d / "lines.txt") << list;
  ASSERT_EQ(run(cut), 0) << slurp(cut / "report.txt");
  ASSERT_EQ(run(count, [] { mlin0_portion = 1500; }), 0) << slurp(count / "report.txt");
  EXPECT_EQ(count_of(slurp(cut / "report.txt"), "MORE LINES IN NLTE OPTION THAN MNLT"), 2);
  EXPECT_EQ(count_of(slurp(count / "report.txt"), "MORE LINES IN NLTE OPTION THAN MNLT"), 0);
  EXPECT_GE(count_of(slurp(count / "report.txt"), "MORE LINES THAN MLIN0"), 2);

  const auto a = spectrum(cut / "fort.7"), b = spectrum(count / "fort.7");
  ASSERT_GT(a.size(), 1000u);
  EXPECT_NEAR(a.front().w, b.front().w, 1e-9);
  // The end lies 4 Doppler widths of the last portion's start before the
  // second-to-last line.
  EXPECT_NEAR(a.back().w, b.back().w, 1e-3);
  EXPECT_GT(a.back().w, 2344.3);
  for (std::size_t i = 1; i < a.size(); ++i) ASSERT_GE(a[i].w, a[i - 1].w);
  std::map<double, double> fb;
  for (const Point& p : b) fb[p.w] = p.f;
  int shared = 0;
  for (const Point& p : a) {
    const auto it = fb.find(p.w);
    if (it == fb.end()) continue;
    ++shared;
    EXPECT_NEAR(p.f / it->second, 1, 4e-3) << p.w;
  }
  EXPECT_GT(shared, 0.9 * a.size());
}

}  // namespace
}  // namespace korvane
