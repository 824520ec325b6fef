// korvane's opacity-table mode as a whole, on the hot-star example's
// hydrogen-helium atoms: a 3 x 2 grid of run mode -4 writes the table in
// both forms, the continuum table and the progress log; run mode -3 adds
// the lines of a list at every point; the table's mean opacities against
// those of the collected points; the density scaling of a fully ionised
// gas; a one-point grid and the equation-of-state walk; a model grid of
// more depths than the table holds.  Every routine of these runs is built,
// so any stop fails.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_util.hpp"

namespace {

namespace fs = std::filesystem;
using korvane::e2e::RunResult;

const double C_F = static_cast<double>(2.997925e18f);  // c, A/s, as the table takes it

const char* kKeys =
    "IFMOL=0 IIRWIN=0 IPFEXO=0\n"
    "IOPH2M=0 IOH2H2=0 IOH2HE=0 IOH2H1=0 IOHHE=0\n"
    "IOPCH=0 IOPOH=0 IRSCH2=0\n";

// The control file of a table run: run mode, print level and record B3
// (range, cutoff, continuum points, ratio, spacing).
std::string control(int mode, int iprntr, const std::string& b3) {
  std::string c = std::to_string(mode) + " 1 " + std::to_string(iprntr) +
                  "\n-1 0 0 0\n0 0 0 0 0\n0 0 0 0 0\n0 0 0\n" + b3 + "\n";
  if (mode == -3) c += "0\n";  // no molecular lists
  return c + "2.\n0 1. 0\n";
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// The records of an unformatted file, each checked for its framing.
std::vector<std::string> records(const std::string& bytes) {
  std::vector<std::string> v;
  std::size_t p = 0;
  while (p + 8 <= bytes.size()) {
    std::uint32_t n = 0, m = 0;
    std::memcpy(&n, bytes.data() + p, 4);
    if (p + 8 + n > bytes.size()) break;
    std::memcpy(&m, bytes.data() + p + 4 + n, 4);
    if (m != n) break;
    v.push_back(bytes.substr(p + 4, n));
    p += 8 + n;
  }
  EXPECT_EQ(p, bytes.size()) << "framing of the unformatted table";
  return v;
}

template <class T>
std::vector<T> values(const std::string& rec) {
  std::vector<T> v(rec.size() / sizeof(T));
  std::memcpy(v.data(), rec.data(), v.size() * sizeof(T));
  return v;
}

// The table of "fort.63" for KDENS <= 9: the output wavelengths and, per
// wavelength, FINTAB(i, j) as [j][i].
struct Table {
  int nfgrid = 0, ntemp = 0, ndens = 0;
  std::vector<double> lnt, lnrho, lnne, wl;
  std::vector<std::vector<std::vector<float>>> kappa;  // [k][j][i]
};

Table read_table(const std::string& bytes) {
  Table t;
  const auto r = records(bytes);
  if (r.size() < 98) return t;
  const auto head = values<std::int32_t>(r[94]);
  t.nfgrid = head[0];
  t.ntemp = head[1];
  t.ndens = head[2];
  t.lnt = values<double>(r[95]);
  t.lnrho = values<double>(r[96]);
  t.lnne = values<double>(r[97]);
  EXPECT_EQ(r.size(), 98u + static_cast<std::size_t>(t.nfgrid) * (1 + t.ndens));
  std::size_t p = 98;
  for (int k = 0; k < t.nfgrid && p < r.size(); ++k) {
    t.wl.push_back(C_F / values<double>(r[p++])[0]);
    std::vector<std::vector<float>> col;
    for (int j = 0; j < t.ndens && p < r.size(); ++j) col.push_back(values<float>(r[p++]));
    t.kappa.push_back(col);
  }
  return t;
}

class TableRun : public korvane::e2e::RunFolder {
 protected:
  void SetUp() override {
    RunFolder::SetUp();
    for (const char* f : {"h1.dat", "he1.dat", "he2.dat", "input"}) {
      copy_in(fs::path(KORVANE_EXAMPLES) / "hot_star" / f);
    }
    write("keys", kKeys);
  }

  // Runs korvane with the control file and the grid file given.
  RunResult run_table(const std::string& fort55, const std::string& fort2) {
    write("fort.55", fort55);
    write("fort.2", fort2);
    return run("korvane", "input");
  }
};

TEST_F(TableRun, AThreeByTwoGridWritesEveryFile) {
  const RunResult r = run_table(control(-4, 0, "3000. 6000. 0. 20 1e-4 2."),
                                "3 6000 24000\n1\n2 1e-10 1e-8\n50 0 3000 6000\n'table.txt' 0\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;

  // Six points, densities innermost.
  EXPECT_EQ(count(r.out, " GRID POINT OF THE OPACITY TABLE WITH:"), 6u);
  const auto log = lines_of(read("fort.29"));
  ASSERT_EQ(log.size(), 8u) << read("fort.29");
  EXPECT_EQ(log[0], "  it   ir     t       rho      elec       atomic   molec1  molec2  molec3      time");
  EXPECT_EQ(log[1], "");
  const char* points[] = {"   1   1  6000.00  1.00E-10", "   1   2  6000.00  1.00E-08",
                          "   2   1 12000.00  1.00E-10", "   2   2 12000.00  1.00E-08",
                          "   3   1 24000.00  1.00E-10", "   3   2 24000.00  1.00E-08"};
  for (int p = 0; p < 6; ++p) EXPECT_EQ(log[static_cast<std::size_t>(p) + 2].substr(0, 27), points[p]) << p;

  // The unformatted table: its grid, and electron densities that grow with
  // the density at every temperature.
  const Table t = read_table(read("fort.63"));
  ASSERT_EQ(t.nfgrid, 50);
  ASSERT_EQ(t.ntemp, 3);
  ASSERT_EQ(t.ndens, 2);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(t.lnt[static_cast<std::size_t>(i)], std::log(6000.0 * (1 << i)), 1e-12);
  EXPECT_NEAR(t.lnrho[0], std::log(1e-10), 1e-12);
  EXPECT_NEAR(t.lnrho[1], std::log(1e-8), 1e-12);
  ASSERT_EQ(t.lnne.size(), 6u);
  for (int i = 0; i < 3; ++i)
    EXPECT_GT(t.lnne[2 * static_cast<std::size_t>(i) + 1], t.lnne[2 * static_cast<std::size_t>(i)]);
  EXPECT_NEAR(t.wl.front(), 3000, 1e-6);
  EXPECT_NEAR(t.wl.back(), 6000, 1e-6);

  // The text table holds the same numbers.
  const std::string text = read("table.txt");
  EXPECT_EQ(count(text, " *** frequency # : "), 50u);
  EXPECT_NE(text.find("number of frequencies, temperatures, densities:\n" + std::string(10, ' ') +
                      "        50         3         2\n"),
            std::string::npos);
  const auto tl = lines_of(text);
  for (std::size_t n = 0; n + 3 < tl.size(); ++n) {
    if (tl[n].rfind(" *** frequency # :        7", 0) != 0) continue;
    for (int j = 0; j < 2; ++j) {
      std::istringstream row(tl[n + 2 + static_cast<std::size_t>(j)]);
      for (int i = 0; i < 3; ++i) {
        double v = 0;
        row >> v;
        EXPECT_NEAR(v, t.kappa[6][static_cast<std::size_t>(j)][static_cast<std::size_t>(i)],
                    1e-6 * std::abs(v) + 1e-12);
      }
    }
  }

  // The continuum table: 18 inner continuum points per grid point, appended
  // in grid order, over the same range at every point.
  const auto cont = lines_of(read("fort.26"));
  ASSERT_EQ(cont.size(), 6u * 18);
  for (int p = 1; p < 6; ++p)
    EXPECT_EQ(cont[18 * static_cast<std::size_t>(p)].substr(0, 11), cont[0].substr(0, 11));
  EXPECT_NE(cont[0], cont[18]);
}

// Lines of Si II, Fe II and Mg II in the range (wavelengths in nm), and the
// strong Fe II lines that keep the range's ends: one at its start, and two
// within the cutoff beyond its end, before the second of which a portion's
// range ends.
const char* kInner =
    "  412.8074  14.01   0.359   79338.500  2.5  103556.030  3.5   9.00 -5.00 -7.00 0\n"
    "  423.3172  26.01  -1.947   20830.550  2.5   44446.880  2.5   8.48 -6.53 -7.88 0\n"
    "  448.1126  12.01   0.740   71490.190  2.5   93799.750  3.5   8.70 -4.90 -7.60 0\n";
std::string list(const char* inner) {
  return std::string("  399.9500  26.01   1.000   20000.000  2.5   45000.000  3.5   8.50 -6.60 -7.90 0\n") +
         inner +
         "  500.3000  26.01   1.000   20000.000  2.5   40000.000  3.5   8.50 -6.60 -7.90 0\n"
         "  500.6000  26.01   1.000   20000.000  2.5   40000.000  3.5   8.50 -6.60 -7.90 0\n";
}

TEST_F(TableRun, RunMode3AddsTheLinesOfAListAtEveryPoint) {
  // The same grid with the list and with the list of its end lines only.
  const std::string grid = "2 8000 16000\n1\n1 1e-9 0\n1000 0 4000 5000\n'x' 1\n";
  const std::string b3 = "4000. 5000. 10. 0 1e-4 0.5";
  write("fort.19", list(kInner));
  const RunResult with = run_table(control(-3, 0, b3), grid);
  ASSERT_EQ(with.status, 0) << with.out << with.err;
  const Table lines = read_table(read("fort.63"));
  EXPECT_EQ(lines_of(read("fort.29")).size(), 4u);
  // Every line kept at both points.
  const std::regex kept(R"(\n ATOMIC LINES        : +(\d+)\n)");
  int points = 0;
  for (std::sregex_iterator m(with.out.begin(), with.out.end(), kept), end; m != end; ++m, ++points) {
    EXPECT_EQ(std::stoi((*m)[1]), 6) << m->str();
  }
  EXPECT_EQ(points, 2);

  write("fort.19", list(""));
  const RunResult without = run_table(control(-3, 0, b3), grid);
  ASSERT_EQ(without.status, 0) << without.out << without.err;
  const Table plain = read_table(read("fort.63"));
  ASSERT_EQ(lines.nfgrid, 1000);
  ASSERT_EQ(plain.nfgrid, 1000);

  // At both points the Mg II line at 4481.1 A stands far above the
  // continuum; away from every line the tables agree.
  for (int i = 0; i < 2; ++i) {
    float peak = -1e30f, peak_plain = 0;
    for (int k = 0; k < 999; ++k) {
      const double wl = lines.wl[static_cast<std::size_t>(k)];
      const float a = lines.kappa[static_cast<std::size_t>(k)][0][static_cast<std::size_t>(i)];
      const float b = plain.kappa[static_cast<std::size_t>(k)][0][static_cast<std::size_t>(i)];
      if (std::abs(wl - 4481.1) < 1.0 && a > peak) {
        peak = a;
        peak_plain = b;
      }
      if (std::abs(wl - 4650) < 20) {
        EXPECT_NEAR(a, b, 0.01) << i << " " << wl;
      }
    }
    EXPECT_GT(peak - peak_plain, 2.0) << i;  // ln: more than 7 times the continuum
  }
}

// Planck and Rosseland weights of B_lambda(T) at wavelength WL (A), up to
// factors common to every wavelength.
double planck(double wl, double t) {
  const double x = 1.4387769e8 / (wl * t);
  return 1 / (std::pow(wl, 5) * std::expm1(x));
}
double rosseland(double wl, double t) {
  const double x = 1.4387769e8 / (wl * t);
  return std::exp(x) * x / (std::pow(wl, 5) * std::expm1(x) * std::expm1(x));
}

struct Means {
  double planck, rosseland;
};

// Trapezoid means over the points (wl, ln kappa).
Means means(const std::vector<double>& wl, const std::vector<double>& lnk, double t) {
  double p = 0, pw = 0, r = 0, rw = 0;
  for (std::size_t n = 0; n + 1 < wl.size(); ++n) {
    const double h = 0.5 * (wl[n + 1] - wl[n]);
    for (std::size_t m : {n, n + 1}) {
      const double bp = planck(wl[m], t) * h, br = rosseland(wl[m], t) * h;
      p += std::exp(lnk[m]) * bp;
      pw += bp;
      r += br / std::exp(lnk[m]);
      rw += br;
    }
  }
  return {p / pw, rw / r};
}

// The collected points of every grid point in "fort.27" (print level 4).
std::vector<std::pair<std::vector<double>, std::vector<double>>> collected(const std::string& fort27) {
  std::vector<std::pair<std::vector<double>, std::vector<double>>> v;
  std::istringstream in(fort27);
  long n = 0;
  double wl = 0, lnk = 0;
  while (in >> n >> wl >> lnk) {
    if (n == 1) v.emplace_back();
    v.back().first.push_back(wl);
    v.back().second.push_back(lnk);
  }
  return v;
}

TEST_F(TableRun, TheTablesMeanOpacitiesAgreeWithThoseOfTheCollectedPoints) {
  // 2 T x 2 rho from 300 A to 20 um, where less than 2e-4 of either weight
  // lies outside at both temperatures; 2000 output wavelengths, averaged.
  const std::string b3 = "300. 200000. 0. 0 1e-4 30.";
  const std::string grid = "2 10000 20000\n1\n2 1e-11 1e-9\n2000 0 300 200000\n'x' 1\n";
  for (const bool hydrogen : {true, false}) {
    const RunResult r = run_table(control(-4, 4, b3), grid + (hydrogen ? "" : "1 0\n"));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const Table t = read_table(read("fort.63"));
    const auto points = collected(read("fort.27"));
    ASSERT_EQ(points.size(), 4u);
    ASSERT_EQ(t.nfgrid, 2000);
    for (int i = 0; i < 2; ++i) {
      for (int j = 0; j < 2; ++j) {
        const double temp = 10000.0 * (1 + i);
        const auto& pt = points[static_cast<std::size_t>(2 * i + j)];
        EXPECT_GT(pt.first.size(), 10000u);
        const Means fine = means(pt.first, pt.second, temp);
        std::vector<double> lnk;
        for (int k = 0; k < 2000; ++k) {
          lnk.push_back(
              t.kappa[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)][static_cast<std::size_t>(i)]);
        }
        const Means tab = means(t.wl, lnk, temp);
        EXPECT_NEAR(tab.planck / fine.planck, 1, 0.01) << "Planck " << i << j << " hydrogen " << hydrogen;
        if (hydrogen) {
          EXPECT_GT(tab.rosseland / fine.rosseland, 0.999) << "Rosseland " << i << j;
        } else {
          EXPECT_NEAR(tab.rosseland / fine.rosseland, 1, 0.01) << "Rosseland " << i << j;
        }
      }
    }
    if (!hydrogen) {
      EXPECT_NE(r.out.find(" ABUNDANCES CHANGED (AT.NUMBER, ABUND):           1"), std::string::npos);
    }
  }
}

TEST_F(TableRun, AFullyIonisedGasScalesWithTheDensity) {
  // At 1e6 K every absorption goes with ne n+, so kappa/rho with rho, over
  // two decades; away from the lines and edges of H and He II.
  const RunResult r =
      run_table(control(-4, 0, "0. 0. 0. 0 1e-4 0.1"), "1 1e6 0\n1\n3 1e-10 1e-8\n400 1 20 900\n'x' 1\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const Table t = read_table(read("fort.63"));
  ASSERT_EQ(t.ndens, 3);
  int checked = 0;
  for (int k = 0; k < t.nfgrid - 1; ++k) {
    const double wl = t.wl[static_cast<std::size_t>(k)];
    if (!((wl > 20 && wl < 200) || (wl > 330 && wl < 880))) continue;
    const auto& col = t.kappa[static_cast<std::size_t>(k)];
    const double slope = (col[2][0] - col[0][0]) / std::log(100.0);
    EXPECT_NEAR(slope, 1, 0.01) << wl;
    ++checked;
  }
  EXPECT_GT(checked, 300);
}

TEST_F(TableRun, AOnePointGridAndTheEquationOfStateWalk) {
  const RunResult one =
      run_table(control(-4, 0, "3000. 4000. 0. 0 1e-4 2."), "1 8000 0\n1\n1 1e-9 0\n20 1 3000 4000\n'x' 1\n");
  ASSERT_EQ(one.status, 0) << one.out << one.err;
  EXPECT_EQ(count(one.out, " GRID POINT OF THE OPACITY TABLE WITH:"), 1u);
  const Table t = read_table(read("fort.63"));
  EXPECT_EQ(t.ntemp, 1);
  EXPECT_EQ(t.ndens, 1);
  EXPECT_EQ(lines_of(read("fort.29")).size(), 3u);

  // The equation-of-state mode: no output records in "fort.2", the
  // abundance factors right after the densities, a walk over 2 x 3 points
  // without a table or a progress log.
  fs::remove(dir() / "fort.63");
  fs::remove(dir() / "fort.29");
  write("keys", std::string(kKeys) + "IFEOS=1\n");
  const RunResult eos =
      run_table("-3 1 0\n-1 0 0 0\n0 0 0 0 0\n0\n2.\n", "2 8000 16000\n0\n3 1e12 1e14 0\n2 0.5\n");
  ASSERT_EQ(eos.status, 0) << eos.out << eos.err;
  EXPECT_EQ(count(eos.out, " GRID POINT OF THE OPACITY TABLE WITH:"), 6u);
  EXPECT_EQ(count(eos.out, "ABUNDANCES CHANGED (AT.NUMBER, ABUND):"), 1u);
  EXPECT_EQ(count(eos.out, "indext,indexn,nfreq"), 0u);
  EXPECT_FALSE(fs::exists(dir() / "fort.63"));
  EXPECT_FALSE(fs::exists(dir() / "fort.29"));
}

TEST_F(TableRun, AModelGridOfMoreDepthsThanTheTableHoldsStops) {
  std::string model = "22 3\n";
  for (int d = 0; d < 22; ++d) model += " " + std::to_string(1e-4 * std::pow(1.5, d));
  model += "\n";
  for (int d = 0; d < 22; ++d) {
    char rec[100];
    std::snprintf(rec, sizeof rec, "%.1f %.6e %.6e\n", 20000.0 + 1000 * d, 1e12 * (d + 1), 2e-12 * (d + 1));
    model += rec;
  }
  write("fort.8", model);
  const RunResult r =
      run_table(control(-4, 0, "3000. 4000. 0. 0 1e-4 2."), "1 0 0\n0\n1 1 1\n20 1 3000 4000\n'x' 1\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(
      korvane::e2e::last_line(r.out + r.err),
      " ingrid: the model of \"fort.8\" has ND = 22 depths; a grid of model depths holds 1 to MTEMP = 21");
}

}  // namespace
