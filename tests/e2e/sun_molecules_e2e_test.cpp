// The cool example as a whole: korvane on examples/sun_molecules (the
// published solar model with molecules on) with the project's data tables
// must finish normally with a positive finite continuum over its range, list
// the molecules at its standard depth with H2 the most abundant, and find
// the model's own electron densities in the cool layers; without the data
// tables it stops with one line naming the missing file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_util.hpp"

namespace {

namespace fs = std::filesystem;
using korvane::e2e::slurp;

const fs::path kExample = fs::path(KORVANE_EXAMPLES) / "sun_molecules";
const fs::path kData = fs::path(KORVANE_EXAMPLES).parent_path() / "data";

class SunMolecules : public korvane::e2e::RunFolder {
 protected:
  void SetUp() override {
    RunFolder::SetUp();
    keep_failed_ = true;
    copy_in(kExample);
  }
};

// The numbers of each line of a file that holds only numbers.
std::vector<std::vector<double>> table(const std::string& text) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    std::vector<double> v;
    for (double x; f >> x;) v.push_back(x);
    if (!v.empty()) rows.push_back(v);
  }
  return rows;
}

TEST_F(SunMolecules, ContinuumMoleculesAndElectronDensities) {
  fs::copy(kData, dir() / "data", fs::copy_options::recursive);
  const auto r = run("korvane", "input", korvane::e2e::Streams::merged);
  ASSERT_EQ(r.status, 0) << korvane::e2e::last_line(r.out) << "\nrun folder: " << dir();

  for (const char* file : {"fort.7", "fort.17"}) {
    const auto points = table(read(file));
    ASSERT_GE(points.size(), 2u) << file;
    EXPECT_NEAR(points.front()[0], 3000, 1e-3) << file;
    EXPECT_NEAR(points.back()[0], 10000, 1e-2) << file;
    for (const auto& p : points) {
      ASSERT_EQ(p.size(), 2u) << file;
      EXPECT_TRUE(std::isfinite(p[1]) && p[1] > 0) << file << " at " << p[0];
    }
  }

  // The list at the standard depth (28, at 4409 K): every molecule of the
  // table, H2 with the largest N/U.
  const auto at = r.out.find("Molecular number densities at the standard depth");
  ASSERT_NE(at, std::string::npos);
  std::istringstream list(r.out.substr(at));
  std::string line;
  std::getline(list, line);
  std::map<double, std::string> by_value;
  int n = 0;
  while (std::getline(list, line) && n < 454) {
    std::istringstream f(line);
    int i;
    std::string name;
    double nu, rel;
    if (!(f >> i >> name >> nu >> rel)) continue;
    EXPECT_EQ(i, ++n);
    by_value[nu] = name;
  }
  EXPECT_EQ(n, 454);
  ASSERT_FALSE(by_value.empty());
  EXPECT_EQ(by_value.rbegin()->second, "H2");

  // The converted model holds the equilibrium's electron densities; the
  // model's own are on its depth records (the first is not read).
  std::vector<std::vector<double>> model;
  {
    std::istringstream in(read("fort.8"));
    bool deck = false;
    for (std::string l; std::getline(in, l);) {
      const auto v = table(l);
      if (l.rfind("READ DECK6", 0) == 0) {
        deck = true;
      } else if (deck && !v.empty()) {
        model.push_back(v[0]);
      } else {
        deck = false;
      }
    }
  }
  ASSERT_EQ(model.size(), 72u);
  const auto converted = table(read("fort.77"));
  ASSERT_EQ(converted.size(), 1u + 12u + 71u);  // count, 71 masses six to a line, 71 depths
  int cool = 0;
  for (int d = 1; d <= 71; ++d) {
    const auto& rec = converted[static_cast<std::size_t>(12 + d)];
    const auto& m = model[static_cast<std::size_t>(d)];
    ASSERT_NEAR(rec[0], m[1], 0.01) << d;
    if (rec[0] >= 5100) continue;
    EXPECT_NEAR(rec[1] / m[3], 1, 0.10) << "depth " << d << " at " << rec[0] << " K";
    ++cool;
  }
  EXPECT_GT(cool, 40);
}

TEST_F(SunMolecules, RunFolderWithoutDataStopsNamingTheFile) {
  const auto r = run("korvane", "input");
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.err, "open: file \"data/tsuji.molec_bc2\" does not exist (unit 26, status OLD)\n") << r.err;
}

// With IFEOS = -1 the run writes the equation-of-state tables of every
// depth: "fort.51" and "fort.52" a header and a row per depth, "fort.53"
// and "fort.54" a header and a row per depth at or below TMOLIM (9000 K);
// the report carries a summary per depth. Helium, which forms no
// molecules, keeps its abundance at the cool depths.
TEST_F(SunMolecules, EquationOfStateTables) {
  fs::copy(kData, dir() / "data", fs::copy_options::recursive);
  std::string keys = read("keys");
  keys.insert(keys.find('\n'), " IFEOS=-1");
  write("keys", keys);
  const auto r = run("korvane", "input", korvane::e2e::Streams::merged);
  ASSERT_EQ(r.status, 0) << korvane::e2e::last_line(r.out) << "\nrun folder: " << dir();

  const auto lines = [&](const char* f) {
    std::vector<std::string> v;
    std::istringstream in(read(f));
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  };
  const auto t51 = lines("fort.51"), t52 = lines("fort.52"), t53 = lines("fort.53"), t54 = lines("fort.54");
  ASSERT_EQ(t51.size(), 2u + 71u);
  ASSERT_EQ(t52.size(), 2u + 71u);
  EXPECT_EQ(t51[0].substr(0, 30), "    T      rho     w_mol      ");
  EXPECT_EQ(t52[0].substr(0, 33), "    T      rho     w_mol    Ne/Nt");
  EXPECT_EQ(t53[0], " log10(N/U)");
  EXPECT_EQ(t54[0], " log10[N/n(H)]");
  EXPECT_EQ(t53[1].substr(0, 21), "   T     rho   H2    ");
  int cool = 0;
  for (std::size_t d = 0; d < 71; ++d) {
    const auto row = table(t51[2 + d]).at(0);
    ASSERT_EQ(row.size(), 12u) << t51[2 + d];
    const auto row52 = table(t52[2 + d]).at(0);
    ASSERT_EQ(row52.size(), 14u) << t52[2 + d];
    EXPECT_EQ(row52[0], row[0]);
    if (row[0] <= 9000) {
      // Rows of the cool depths in order, headed by their temperature.
      ASSERT_LT(3u + cool, t53.size());
      EXPECT_EQ(table(t53[3u + cool]).at(0)[0], row[0]);
      EXPECT_EQ(table(t54[3u + cool]).at(0)[0], row[0]);
      EXPECT_NEAR(row52[7], 1, 1e-4) << "a(He) at " << row[0] << " K";
      ++cool;
    }
  }
  EXPECT_GT(cool, 60);
  EXPECT_LT(cool, 71);
  EXPECT_EQ(t53.size(), 3u + cool);
  EXPECT_EQ(t54.size(), 3u + cool);
  std::size_t n = 0;
  for (auto at = r.out.find("EOS useful"); at != std::string::npos; at = r.out.find("EOS useful", at + 1))
    ++n;
  EXPECT_EQ(n, 71u);
}

}  // namespace
