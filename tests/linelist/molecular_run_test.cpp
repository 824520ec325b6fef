// Whole runs of the cool example (the published solar model with molecules)
// in run mode 0, each in a child process: weak atomic lines lay the grid, a
// text list of CH lines and a binary list of CN lines add their lines. Each
// molecular line shows in the spectrum at its wavelength (air, or vacuum
// when the run asks), grows when carbon is raised, and a run whose list is
// read in portions gives the spectrum of one portion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/io/io.hpp"
#include "common/line_record.hpp"
#include "linelist/molecular_lines.hpp"
#include "tests/linelist/child_run.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;

const fs::path kExample = fs::path(KORVANE_EXAMPLES) / "sun_molecules";
const fs::path kData = fs::path(KORVANE_EXAMPLES).parent_path() / "data";

using testing::slurp;

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto k = text.find(what); k != std::string::npos; k = text.find(what, k + 1)) ++n;
  return n;
}

// A molecular line: air wavelength (A), code, log gf, lower energy (cm^-1).
struct Mline {
  double lam, code, loggf, excl;
};
const std::vector<Mline> kCH = {
    {4300.33, 106, -1.5, 1500}, {4302.17, 106, -2.0, 800}, {4304.51, 106, -1.0, 3000}};
const std::vector<Mline> kCN = {{4306.10, 607, -1.2, 2000}, {4307.85, 607, -1.0, 1000}};

// The (wavelength, flux) records of a spectrum file.
std::vector<std::pair<double, double>> spectrum(const fs::path& p) {
  std::vector<std::pair<double, double>> v;
  std::istringstream in(slurp(p));
  for (double w, f; in >> w >> f;) v.emplace_back(w, f);
  return v;
}

// Vacuum wavelength (A) of an air wavelength: Edlen 1953, standard air.
double vacuum(double air) {
  const double s2 = 1e8 / (air * air);
  return air * (1 + 1e-8 * (6432.8 + 2949810 / (146 - s2) + 25540 / (41 - s2)));
}

class CoolRun : public testing::ChildRuns {
 protected:
  void SetUp() override {
    if (!fs::exists(kData / "tsuji.molec_bc2")) GTEST_SKIP() << "no molecule table in " << kData;
    ChildRuns::SetUp();
  }

  struct Options {
    bool lists = true;    // the two molecular lists, or none
    bool vacuum = false;  // vacuum wavelengths
    double carbon = 0;    // dex added to carbon
    double cutoff = 10;   // A
    std::string keys;     // further keywords
    std::vector<Mline> ch = kCH;
  };

  // The cool example in run mode 0 over 4300-4310 A at print level 1, with
  // weak Fe I lines every 0.2 A from 4298 to 4312 A to lay the grid.
  fs::path folder(const std::string& name, const Options& o) const {
    const fs::path d = copy_of(kExample, name);
    fs::copy(kData, d / "data", fs::copy_options::recursive);
    char range[200];
    std::snprintf(range, sizeof range, "4300. %s4310. %g 0. 1e-4 0.01", o.vacuum ? "-" : "", o.cutoff);
    std::ofstream(d / "fort.55") << "0 28 1\n0 0 0 0\n0 0 0 0 0\n0 0 0 0 0\n0 0 0\n"
                                 << range << "\n"
                                 << (o.lists ? "2 20 21" : "0") << "\n1.\n0 1. 0\n";
    std::ofstream(d / "keys", std::ios::app) << o.keys << "\n";
    if (o.carbon != 0) {
      // Element records follow "99": carbon is the sixth.
      std::istringstream in(slurp(d / "input"));
      std::string out;
      int element = -1;
      for (std::string l; std::getline(in, l);) {
        if (element >= 0 && l[0] != '!') ++element;
        if (l == "99") element = 0;
        if (element == 6) {
          std::istringstream f(l);
          int ma, ch;
          double ab;
          f >> ma >> ab >> ch;
          char buf[80];
          std::snprintf(buf, sizeof buf, "%d %.6e %d", ma, ab * std::pow(10.0, o.carbon), ch);
          l = buf;
        }
        out += l + "\n";
      }
      std::ofstream(d / "input") << out;
    }
    {
      std::ofstream atoms(d / "atoms.txt");
      for (int k = 0; k <= 70; ++k) {
        char buf[200];
        std::snprintf(buf, sizeof buf,
                      "%10.4f  26.00  -3.000   40000.000  1.0   63000.000  2.0   8.00  -5.50  -7.50 0\n",
                      429.80 + 0.02 * k);
        atoms << buf;
      }
    }
    std::ofstream names(d / "fort.3");
    names << "'atoms.txt' 0\n";
    if (o.lists) {
      names << "'ch.txt' 0 9000.\n'cn.bin' 1 9000.\n";
      std::ofstream ch(d / "ch.txt");
      for (const Mline& l : o.ch) {
        char buf[200];
        std::snprintf(buf, sizeof buf, "%10.4f %6.2f %6.2f %9.2f 1.0e8 1.0e-5 1.0e-7\n", 0.1 * l.lam, l.code,
                      l.loggf, l.excl);
        ch << buf;
      }
      io::open(30, (d / "cn.bin").string(), "REPLACE", "UNFORMATTED");
      for (const Mline& l : kCN) {
        LineRecord r;
        r.NPR = 9;
        r.R = {0.1 * l.lam, l.code, l.loggf, l.excl, 1e8, 0.07, 0.5, 0.05, 0.5, 0};
        write_line_record(30, r);
      }
      io::close(30);
    }
    return d;
  }

  // Runs the folder; the report when it fails.
  static ::testing::AssertionResult ran(
      const fs::path& d, const std::function<void()>& before = [] {}) {
    if (run(d, before) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << slurp(d / "report.txt");
  }
};

// The lines' depths 1 - F/F0 against the run without molecular lines on the same grid.
struct Ratio {
  std::vector<double> lam, r;
};
Ratio ratio(const fs::path& with, const fs::path& without) {
  const auto a = spectrum(with / "fort.7"), b = spectrum(without / "fort.7");
  Ratio q;
  EXPECT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    EXPECT_EQ(a[i].first, b[i].first) << i;
    q.lam.push_back(a[i].first);
    q.r.push_back(a[i].second / b[i].second);
  }
  return q;
}

// Equivalent width (mA) within 0.5 A of LAM, and the wavelength of the
// deepest point within 0.3 A with the grid step there.
struct Measured {
  double W = 0, at = 0, step = 0;
};
Measured measure(const Ratio& q, double lam) {
  Measured m;
  double deepest = 2;
  for (std::size_t i = 1; i < q.lam.size(); ++i) {
    if (std::abs(q.lam[i] - lam) < 0.5) {
      m.W += 0.5 * ((1 - q.r[i]) + (1 - q.r[i - 1])) * (q.lam[i] - q.lam[i - 1]) * 1000;
    }
    if (std::abs(q.lam[i] - lam) < 0.3 && q.r[i] < deepest) {
      deepest = q.r[i];
      m.at = q.lam[i];
      m.step = std::max(q.lam[i] - q.lam[i - 1], i + 1 < q.lam.size() ? q.lam[i + 1] - q.lam[i] : 0.0);
    }
  }
  return m;
}

TEST_F(CoolRun, MolecularLinesShowAtTheirWavelengthsAndGrowWithCarbon) {
  std::map<std::string, Ratio> runs;
  Options carbon, vac;
  carbon.carbon = 0.3;
  vac.vacuum = true;
  for (const auto& [name, o] : std::vector<std::pair<std::string, Options>>{
           {"air", Options{}}, {"carbon", carbon}, {"vacuum", vac}}) {
    Options none = o;
    none.lists = false;
    const fs::path with = folder(name, o), without = folder(name + "-none", none);
    ASSERT_TRUE(ran(with));
    ASSERT_TRUE(ran(without));
    runs[name] = ratio(with, without);

    const std::string report = slurp(with / "report.txt");
    EXPECT_EQ(count_of(report, " MOLECULAR LINES - FROM UNIT  20, FILE  ch.txt:   0.000 M\n"), 1) << name;
    EXPECT_EQ(count_of(report, " MOLECULAR LINES - FROM UNIT  21, FILE  cn.bin:   0.000 M\n"), 1) << name;
    EXPECT_EQ(count_of(slurp(without / "report.txt"), "MOLECULAR LINES - FROM UNIT"), 0) << name;
    // The identification table names every line at its wavelength.
    std::vector<std::pair<double, std::string>> table;
    {
      std::istringstream in(slurp(with / "fort.15"));
      for (std::string l; std::getline(in, l);) {
        std::istringstream f(l);
        double w;
        std::string mol;
        if (f >> w >> mol) table.emplace_back(w, mol);
      }
    }
    for (const auto* list : {&kCH, &kCN}) {
      for (const Mline& l : *list) {
        const double w = o.vacuum ? vacuum(l.lam) : l.lam;
        const auto it = std::find_if(table.begin(), table.end(), [&](const auto& e) {
          return std::abs(e.first - w) < 2e-3 && e.second == (l.code == 106 ? "CH" : "CN");
        });
        EXPECT_NE(it, table.end()) << name << " " << w << "\n" << slurp(with / "fort.15");
      }
    }
  }
  for (const auto* list : {&kCH, &kCN}) {
    for (const Mline& l : *list) {
      const Measured air = measure(runs["air"], l.lam);
      const Measured vac = measure(runs["vacuum"], vacuum(l.lam));
      const Measured c = measure(runs["carbon"], l.lam);
      EXPECT_LE(std::abs(air.at - l.lam), air.step) << l.lam;
      EXPECT_LE(std::abs(vac.at - vacuum(l.lam)), vac.step) << l.lam;
      EXPECT_LT(air.step, 0.011) << l.lam;
      EXPECT_GT(air.W, 5) << l.lam;
      EXPECT_GT(c.W, 1.1 * air.W) << l.lam << ": " << air.W << " mA, with more carbon " << c.W << " mA";
      EXPECT_LT(c.W, 2.1 * air.W) << l.lam;
      EXPECT_NEAR(vac.W / air.W, 1, 0.02) << l.lam;
    }
  }
}

TEST_F(CoolRun, ListReadInPortionsGivesTheSpectrumOfOnePortion) {
  // Five CH lines; a cutoff of 0.5 A and sets of 100 points, so that a
  // portion of two lines ends within the run and the next one is read.
  Options o;
  o.cutoff = 0.5;
  o.keys = "NFREQS=100";
  o.ch = {{4300.6, 106, -1.5, 1500},
          {4302.2, 106, -2.0, 800},
          {4304.5, 106, -1.0, 3000},
          {4306.8, 106, -1.5, 1000},
          {4308.4, 106, -1.8, 500}};
  const fs::path one = folder("one", o), parts = folder("parts", o);
  ASSERT_TRUE(ran(one));
  ASSERT_TRUE(ran(parts, [] { mlinm0_portion = 2; }));
  // Each further portion starts CUTOFF before the end of the last set, so it
  // reads the previous portion's last line again: portions of lines 1-2, 2-3,
  // 3-4 and 4-5.
  const std::string report = slurp(parts / "report.txt");
  EXPECT_EQ(count_of(report, "0 **** MORE LINES THAN MLINM0, LINE LIST TRUNCATED "), 3) << report;
  EXPECT_EQ(count_of(report, " MOLECULAR LINES - FROM UNIT  20, FILE  ch.txt:   0.000 M"), 4);
  EXPECT_EQ(count_of(report, "FILE  cn.bin"), 1);
  EXPECT_EQ(count_of(slurp(one / "report.txt"), "MORE LINES THAN MLINM0"), 0);

  // The same spectrum, but for one point per reload: the set where a portion
  // ended is the last of its set loop and writes its last point, which the
  // first set of the next portion writes again.
  const auto s1 = spectrum(one / "fort.7"), s2 = spectrum(parts / "fort.7");
  ASSERT_GT(s1.size(), 900u);
  std::size_t i = 0, j = 0;
  int repeats = 0;
  while (i < s1.size() && j < s2.size()) {
    if (s1[i] == s2[j]) {
      ++i;
      ++j;
    } else {
      ASSERT_TRUE(j + 1 < s2.size() && s2[j + 1].first == s2[j].first && s2[j + 1] == s1[i]) << s2[j].first;
      ++repeats;
      ++j;
    }
  }
  EXPECT_EQ(i, s1.size());
  EXPECT_EQ(j, s2.size());
  EXPECT_EQ(repeats, 3);

  // That spectrum holds the lines of every portion.
  const auto none = [&] {
    Options n = o;
    n.lists = false;
    return folder("none", n);
  }();
  ASSERT_TRUE(ran(none));
  const Ratio q = ratio(one, none);
  for (const Mline& l : o.ch) EXPECT_GT(measure(q, l.lam).W, 5) << l.lam;
}

}  // namespace
}  // namespace korvane
