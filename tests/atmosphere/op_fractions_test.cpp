// Opacity Project ionisation fractions on a fixture whose fractions follow
// the Saha balance with the ground-state weights as partition functions
// (tests/fixtures/op_fractions/make_ioniz.py): at the table points the
// effective partition functions are those weights again; between them the
// interpolation is bilinear in the logarithms, linear where a corner is 0;
// malformed files stop with the element and the record named.

#include "atmosphere/op_fractions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "atmosphere/ionisation.hpp"
#include "population_fixture.hpp"

namespace korvane {
namespace {

using namespace poptest;

const std::filesystem::path kFixture = std::filesystem::path(KORVANE_FIXTURES) / "op_fractions" / "ioniz.dat";
const std::vector<int> kWithData = {1, 2, 6, 7, 8, 10, 11, 12, 13, 14, 16, 18, 20, 24, 25, 26, 28};

// The fractions of one density record of the fixture: index K = ION0..ION1.
struct Record {
  int ion0 = 0, ion1 = 0;
  std::vector<double> f;
  double frac(int K) const { return f[std::size_t(K - ion0)]; }
};

// Reads the fixture as its layout describes it: (Z, ITT, IEE) -> record.
std::map<std::tuple<int, int, int>, Record> read_fixture() {
  std::ifstream in(kFixture);
  std::map<std::tuple<int, int, int>, Record> out;
  std::string line;
  const auto pairs = [](const std::string& l, int n, std::vector<double>& f) {
    for (int p = 0; p < n; ++p) f.push_back(std::stod(l.substr(14 + 14 * std::size_t(p) + 5, 9)));
  };
  for (int z : kWithData) {
    std::getline(in, line);
    int it0, it1, itstp;
    in >> it0 >> it1 >> itstp;
    for (int it = it0; it <= it1; it += itstp) {
      int itt, ie0, ie1, iestp;
      in >> itt >> ie0 >> ie1 >> iestp;
      std::getline(in, line);
      for (int iee = ie0; iee <= ie1; iee += iestp) {
        std::getline(in, line);
        Record r;
        r.ion0 = std::stoi(line.substr(4, 4));
        r.ion1 = std::stoi(line.substr(8, 4));
        const int n = r.ion1 - r.ion0 + 1;
        pairs(line, std::min(n, 4), r.f);
        for (int k = 4; k < n; k += 4) {
          std::getline(in, line);
          pairs(line, std::min(n - k, 4), r.f);
        }
        out[{z, itt, iee}] = r;
      }
    }
  }
  return out;
}

// Ground weights g(J) and ionisation energies (1000 cm^-1) of helium and carbon.
double ground_weight(int Z, int J) {
  static const std::map<int, std::vector<double>> gg = {{2, {2, 1}}, {6, {2, 1, 2, 1, 6, 9}}};
  return J <= Z ? gg.at(Z)[std::size_t(Z - J)] : 1.0;
}
double opione(int Z, int J) {
  static const std::map<int, std::vector<float>> e = {
      {2, {198.3108f, 438.9089f}}, {6, {90.82f, 196.665f, 386.241f, 520.178f, 3162.395f, 3952.061f}}};
  return double(e.at(Z)[std::size_t(J - 1)]);
}

// The Saha factor of the table point (ITT, IEE) times exp(-chi_J / kT),
// with the table's temperature and density as the program forms them.
double saha_step(int ITT, int IEE, int Z, int J) {
  const double T = std::exp(float(ITT) * 0.057564627f);
  const double ne = std::exp(float(IEE) * 0.5756463f);
  return T * std::sqrt(T) / 2.07e-16 / ne * std::exp(-1000 * opione(Z, J) / (0.6949599981307983 * T));
}

constexpr double kDens = 1e-9, kWmm = 2e-24, kYtot = 1.1;
constexpr double kNuclei = kDens / kWmm / kYtot;  // nuclei of every element (abundance 1)

class OpFractions : public PopulationTest {
 protected:
  void SetUp() override {
    PopulationTest::SetUp();
    fractn_reset();
    std::filesystem::copy_file(kFixture, "ioniz.dat");
    set_light_elements(8);
    for (int id = 1; id <= MDEP; ++id) {
      modelp.DENS(id) = kDens;
      inppar.WMM(id) = kWmm;
      inppar.YTOT(id) = kYtot;
      for (int z = 1; z <= 30; ++z) atobln.ABNDEP(z, id) = 1;
    }
  }
  void TearDown() override {
    fractn_reset();
    PopulationTest::TearDown();
  }
  // Depths at the table coordinates (ITT, IEE): log T = 0.025 ITT as the
  // program forms it in 32-bit arithmetic, so that a table point has the
  // interpolation weight 0, and log ne = IEE / 4 (just above, so that the
  // slot search finds the point itself).
  static void depths(const std::vector<std::pair<double, double>>& itt_iee) {
    basnum.ND = int(itt_iee.size());
    for (int id = 1; id <= basnum.ND; ++id) {
      modelp.TEMP(id) = std::pow(10.0, double(0.025f * float(itt_iee[id - 1].first)));
      modelp.ELEC(id) = std::pow(10.0, itt_iee[id - 1].second / 4) * (1 + 1e-12);
    }
  }
  // The weights in temperature and density of depth ID within the slot
  // whose lower corner is (ITT, IEE).
  static std::pair<double, double> weights(int id, int itt, int iee) {
    return {(std::log10(modelp.TEMP(id)) - double(0.025f * float(itt))) / 0.05000000074505806,
            (std::log10(modelp.ELEC(id)) - iee / 4.0) / 0.5};
  }
  // N/U that the table of element Z holds at slot (IT, IE) for stage J.
  static double corner(int Z, int IT, int IE, int J) {
    int z = Z;
    fractn(z);
    return kNuclei * fracop.OPFRAC(IT, IE, J);
  }
  static std::string run() {
    return printed([] { frac1(); });
  }
};

// At a table point: N/U of each stage is the nuclei times the Saha chain
// started at the highest stage with a fraction, and so the nuclei times
// the file's fraction over the ground weight (three digits in the file).
TEST_F(OpFractions, TablePointsGiveTheGroundWeights) {
  const auto fixture = read_fixture();
  // The first temperature index, whose 32-bit log T (0.025 x 162) is not
  // below 162 / 40: there the interpolation weight is 0 (elsewhere the
  // 32-bit product puts a table point up to 4e-6 of a slot off).
  const std::vector<std::pair<double, double>> points = {{162, 52}, {162, 54}, {162, 56}};
  depths(points);
  run();
  int checked = 0;
  for (int Z : {2, 6}) {
    for (int id = 1; id <= basnum.ND; ++id) {
      const auto [itt, iee] = points[std::size_t(id - 1)];
      const Record& r = fixture.at({Z, int(itt), int(iee)});
      double C = 0;
      bool started = false;
      for (int K = r.ion0; K < Z; ++K) {
        const int J = Z - K;
        if (started) {
          C /= saha_step(int(itt), int(iee), Z, J);
        } else if (r.frac(K) != 0) {
          C = r.frac(K) / ground_weight(Z, J);
          started = true;
        }
        const double P = modelp.POPNU(id, J, Z);
        if (r.frac(K) == 0) continue;
        EXPECT_NEAR(P / (kNuclei * C), 1, 1e-6) << "Z " << Z << " J " << J << " depth " << id;
        EXPECT_NEAR(P / (kNuclei * r.frac(K) / ground_weight(Z, J)), 1, 1e-2) << "Z " << Z << " J " << J;
        ++checked;
      }
      for (int J = Z + 2; J <= 30; ++J) EXPECT_EQ(modelp.POPNU(id, J, Z), 0);
    }
  }
  EXPECT_GT(checked, 15);
}

// Where all fractions of a record are non-zero, fraction over the product
// of Saha factors (the effective partition function) is what the table
// holds; zeros above the first non-zero fraction give zero entries and
// leave the stages below it finite.
TEST_F(OpFractions, EffectivePartitionFunctions) {
  const auto fixture = read_fixture();
  depths({{162, 52}});
  run();
  struct Case {
    int Z, ITT, IEE, IT, IE;
  };
  for (const Case c : {Case{2, 162, 52, 1, 26}, Case{2, 164, 56, 2, 28}, Case{6, 166, 54, 3, 27}}) {
    int Z = c.Z;
    fractn(Z);
    const Record& r = fixture.at({c.Z, c.ITT, c.IEE});
    double P = 0, Fprev = 0;
    for (int K = r.ion0; K < c.Z; ++K) {
      const int J = c.Z - K;
      const double F = r.frac(K);
      const double got = fracop.OPFRAC(c.IT, c.IE, J);
      ASSERT_TRUE(std::isfinite(got));
      if (F == 0) {
        EXPECT_EQ(got, 0);
        continue;
      }
      P = Fprev == 0 ? ground_weight(c.Z, J) : P * F / Fprev * saha_step(c.ITT, c.IEE, c.Z, J);
      EXPECT_NEAR(got / (F / P), 1, 1e-12) << "Z " << c.Z << " J " << J;
      Fprev = F;
    }
  }
}

// Between the table points: bilinear in log10 when the four corners are
// non-zero, linear otherwise, and never a NaN.
TEST_F(OpFractions, InterpolationBetweenSlots) {
  // The middle of the first slot and a point a quarter of the way in
  // temperature and three quarters in density.
  depths({{163, 53}, {162.5, 53.5}});
  run();
  const auto [at1, an1] = weights(1, 162, 52);
  const auto [at2, an2] = weights(2, 162, 52);
  ASSERT_NEAR(at1, 0.5, 1e-5);
  ASSERT_NEAR(an2, 0.75, 1e-9);
  const struct {
    int id;
    double at, an;
  } inner[] = {{1, at1, an1}, {2, at2, an2}};
  int logs = 0, linear = 0;
  for (int Z : kWithData) {
    for (int J = 1; J <= Z + 1; ++J) {
      const double x11 = corner(Z, 1, 26, J), x21 = corner(Z, 2, 26, J);
      const double x12 = corner(Z, 1, 27, J), x22 = corner(Z, 2, 27, J);
      const bool all = x11 != 0 && x21 != 0 && x12 != 0 && x22 != 0;
      const bool none = x11 == 0 && x21 == 0 && x12 == 0 && x22 == 0;
      for (const auto& p : inner) {
        const double got = modelp.POPNU(p.id, J, Z);
        ASSERT_TRUE(std::isfinite(got)) << "Z " << Z << " J " << J;
        const auto bilinear = [&](double a, double b, double c, double d) {
          return (1 - p.at) * (1 - p.an) * a + p.at * (1 - p.an) * b + (1 - p.at) * p.an * c +
                 p.at * p.an * d;
        };
        if (all) {
          const double e =
              std::pow(10.0, bilinear(std::log10(x11), std::log10(x21), std::log10(x12), std::log10(x22)));
          EXPECT_NEAR(got / e, 1, 1e-6) << "Z " << Z << " J " << J << " depth " << p.id;
          ++logs;
        } else if (!none) {
          EXPECT_NEAR(got, bilinear(x11, x21, x12, x22), 1e-6 * std::max({x11, x21, x12, x22}))
              << "Z " << Z << " J " << J << " depth " << p.id;
          ++linear;
        } else {
          EXPECT_EQ(got, 0);
        }
      }
    }
  }
  EXPECT_GT(logs, 20);
  EXPECT_GT(linear, 0);
}

// Beyond the table the outermost interval serves, with a message per
// element and depth; below the first density slot without one.
TEST_F(OpFractions, Extrapolation) {
  // Helium has the temperature indices 162 and 164, hydrogen 162 to 166.
  depths({{162, 52}, {165, 52}, {166, 52}, {169, 52}, {150, 52}, {162, 260}, {162, -4}});
  const std::string out = run();
  std::vector<std::string> lines;
  std::istringstream s(out);
  for (std::string l; std::getline(s, l);) lines.push_back(l);
  // Each element with data: depth 3 at or above its last temperature index
  // (and depth 2 where that is 164), 4 (hot), 5 (cool) and 6 (dense); none
  // for depth 7 below the first density slot.
  std::vector<std::string> expected;
  for (int Z = 1, i = -1; Z <= 30; ++Z) {
    if (std::find(kWithData.begin(), kWithData.end(), Z) == kWithData.end()) {
      char b[80];
      std::snprintf(b, sizeof b, " OP data for element no. %3d do not exist", Z);
      expected.push_back(b);
      continue;
    }
    // Every other block has the temperature indices 162 and 164 only.
    if (++i % 2 == 1) expected.push_back(" (FRACOP) Extrapol. in T (high)   2      13335.");
    expected.push_back(" (FRACOP) Extrapol. in T (high)   3      14125.");
    expected.push_back(" (FRACOP) Extrapol. in T (high)   4      16788.");
    expected.push_back(" (FRACOP) Extrapol. in T (low)   5  5623.");
    expected.push_back(" (FRACOP) Extrapol. in Ne (high)   6  65.0000");
  }
  EXPECT_EQ(lines, expected);

  // The hot depth extends the last interval in log10: hydrogen from its
  // slots 2 and 3 (164 and 166), helium from 1 and 2 (162 and 164).
  for (const auto& [Z, lo, itt] : {std::tuple{1, 2, 164}, std::tuple{2, 1, 162}}) {
    for (int J = 1; J <= 2; ++J) {
      const double a = std::log10(corner(Z, lo, 26, J)), b = std::log10(corner(Z, lo + 1, 26, J));
      const double at = weights(4, itt, 52).first;
      ASSERT_GT(at, 2);
      EXPECT_NEAR(std::log10(modelp.POPNU(4, J, Z)), a + at * (b - a), 1e-6) << "Z " << Z << " J " << J;
    }
  }
}

// Elements without data keep their LTE values; a second call (the file is
// read to its end by then) gives the same values again.
TEST_F(OpFractions, SecondCallAndElementsWithoutData) {
  depths({{163, 53}, {165, 55}});
  for (int J = 1; J <= 30; ++J) modelp.POPNU(1, J, 3) = 42.0 + J;
  run();
  std::vector<double> first;
  for (int Z : kWithData) {
    for (int J = 1; J <= 30; ++J) first.push_back(modelp.POPNU(2, J, Z));
  }
  for (int Z : kWithData) {
    for (int J = 1; J <= 30; ++J) modelp.POPNU(2, J, Z) = -1;
  }
  const std::string out = run();
  EXPECT_NE(out.find(" OP data for element no.  29 do not exist"), std::string::npos) << out;
  std::size_t k = 0;
  for (int Z : kWithData) {
    for (int J = 1; J <= 30; ++J) EXPECT_EQ(modelp.POPNU(2, J, Z), first[k++]) << Z << " " << J;
  }
  for (int J = 1; J <= 30; ++J) EXPECT_EQ(modelp.POPNU(1, J, 3), 42.0 + J);
}

// The balance with a negative effective temperature: the fractions
// replace the LTE values, the standard depth is printed per hydrogen
// nucleus, and every element then has all its stages up to the bare
// nucleus, as far as the stage arrays reach.
TEST_F(OpFractions, IonisationBalanceWithOpacityProjectData) {
  depths({{163, 53}});
  basicm.IDSTD = 1;
  inppar.TEFF = -15000;
  for (int z = 1; z <= 8; ++z) atobln.ABNDEP(z, 1) = z == 1 ? 1 : 1e-4;
  const std::string out = printed([] { inimod(); });
  const auto at =
      out.find(" N/U  AT THE STANDARD DEPTH  - OP DATA  (ID =  1 ; T,Ne =  11885.0   1.778E+13 )");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.find("NaN", at), std::string::npos);
  EXPECT_EQ(out.find("Inf", at), std::string::npos);
  // Hydrogen per hydrogen nucleus: fraction over ground weight (2 and 1)
  // of the atom and the proton, whose fractions add up to 1.
  const double h = kDens / kWmm / kYtot;
  EXPECT_NEAR(2 * modelp.POPNU(1, 1, 1) / h + modelp.POPNU(1, 2, 1) / h, 1, 5e-3);
  char line[100];
  std::snprintf(line, sizeof line, "\n  H  %9.2E%9.2E%9.2E", modelp.POPNU(1, 1, 1) / h,
                modelp.POPNU(1, 2, 1) / h, 0.0);
  EXPECT_NE(out.find(line, at), std::string::npos) << line << out;
  EXPECT_EQ(atoini.NSTAGE(1), 2);
  EXPECT_EQ(atoini.NSTAGE(26), 27);
  EXPECT_EQ(atoini.NSTAGE(89), 90);
  EXPECT_EQ(atoini.NSTAGE(99), 90);
}

// Malformed files stop with the element and the record named.
TEST_F(OpFractions, MalformedFilesStop) {
  std::ifstream in(kFixture);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string good = ss.str();
  const auto edit = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    const auto at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return t.replace(at, from.size(), to);
  };
  const struct {
    std::string text, message;
  } cases[] = {
      {edit("\n162 166 2\n", "\n162 166 0\n"),
       "fractn: \"ioniz.dat\": element 1 (H): temperature step 0 in '162 166 0'"},
      {edit("\n162 166 2\n", "\n162 400 2\n"),
       "fractn: \"ioniz.dat\": element 1 (H): 120 temperatures, outside 2..100"},
      {edit("\n162 166 2\n", "\n162 162 2\n"), "element 1 (H): 1 temperatures, outside 2..100"},
      {edit("\n  54  -1   0  ", "\n 122  -1   0  "),
       "element 1 (H), temperature block 1, density record 2: density slot IEE / 2 = 61 outside 1..60"},
      {edit("\n  52  -1   0  ", "\n  52  -3   0  "),
       "element 1 (H), temperature block 1, density record 1: index -3 gives stage 4, outside 1..2"},
      {edit("\n162 52 54 2\n", "\n162 52 54 0\n"), "element 1 (H), temperature block 1: density step 0"},
      {edit("\n164 52 54 2\n", "\n165 52 54 2\n"),
       "frac1: \"ioniz.dat\": element 1 (H) has no temperature slot of index 164 (depth 1); its temperature "
       "indices must include every even value from 162 to 166"},
  };
  for (const auto& c : cases) {
    fractn_reset();
    io::reset_all();
    put_file("ioniz.dat", c.text);
    depths({{165, 53}});
    const std::string msg = stop_message([] { run(); });
    EXPECT_NE(msg.find(c.message), std::string::npos) << c.message << "\n" << msg;
  }
  fractn_reset();
  io::reset_all();
  std::filesystem::remove("ioniz.dat");
  EXPECT_NE(stop_message([] { run(); }), "");
}

}  // namespace
}  // namespace korvane
