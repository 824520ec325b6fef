// Extra tabulated cross-sections: the "fort.57" cases over three sets, a
// restart and the continuum grid against an independent interpolation of
// the tables; the populations they absorb from; Kirchhoff's law for them and
// for the averaged-level and non-explicit-set tables; and the faults of the
// control file and its tables.
#include "continuum/extra_cross_sections.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "continuum/records.hpp"
#include "tests/continuum/continuum_fixture.hpp"

namespace korvane {
namespace {

using test::kCang;

constexpr double kMbF = double(1e-18f);
constexpr double kT = 8000;

// A table file: increasing wavelengths and, per record, one value per case.
struct Table {
  int unit;
  std::vector<double> wl;
  std::vector<std::vector<double>> v;  // v[record][case of the file]

  std::string text() const {
    std::string s;
    for (std::size_t r = 0; r < wl.size(); ++r) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.17g", wl[r]);
      s += buf;
      for (double x : v[r]) {
        std::snprintf(buf, sizeof buf, " %.17g", x);
        s += buf;
      }
      s += "\n";
    }
    return s;
  }
  // The independent interpolation of case c at lam (cm^2): linear between
  // the records around it, 0 beyond the last one.
  double at(std::size_t c, double lam) const {
    for (std::size_t r = 1; r < wl.size(); ++r) {
      if (wl[r - 1] < lam && lam <= wl[r]) {
        return kMbF * (v[r][c] * (lam - wl[r - 1]) + v[r - 1][c] * (wl[r] - lam)) / (wl[r] - wl[r - 1]);
      }
    }
    return lam == wl.front() ? kMbF * v[0][c] : 0.0;
  }
};

// Unit 60 holds cases 1, 2 and 4 from 900 to 4900 A; unit 62 case 3 from
// 950 to 2450 A, so that it ends inside the second set.
Table unit60() {
  Table t{60, {}, {}};
  for (int r = 0; r <= 40; ++r) {
    t.wl.push_back(900 + 100 * r);
    t.v.push_back({1.0 + r % 3, 5.0 - 2 * (r % 2), 0.5 * r});
  }
  return t;
}
Table unit62() {
  Table t{62, {}, {}};
  for (int r = 0; r <= 15; ++r) {
    t.wl.push_back(950 + 100 * r);
    t.v.push_back({2 + std::sin(double(r))});
  }
  return t;
}

// The table and column of each case 1..4.
struct Source {
  const Table& table;
  std::size_t column;
};

// The three sets: 1005-1995, 2005-2995 and 3005-3995 A; records of the
// tables lie between them.
std::vector<double> set_wavelengths(int set) {
  return test::log_grid(1000.0 * set + 5, 1000.0 * set + 995, 31);
}

class ExtraTables : public test::InScratchDir {
 protected:
  void SetUp() override {
    InScratchDir::SetUp();
    readph_unload();
    test::AtomBuilder b;
    b.atom(1, {{1, 1, test::hydrogenic(1, 1, 2)}}, 1);
    lblank.ISETNO = 0;
    // Cases 1-3 absorb from the LTE populations of Fe I, Fe II and C IV,
    // case 4 from explicit level 2 (its species code is not used).
    put_file("fort.57", "4\n60 60 62 60\n26.00 26.01 6.03 99.99\n0. 1000. 500. 0.\n9. 10. 2. 1.\n0 0 -1 2\n");
    put_file("fort.60", a_.text());
    put_file("fort.62", b_.text());
    modelp.TEMP(1) = kT;
    for (int Z : {6, 26}) {
      for (int J = 1; J <= 8; ++J) modelp.POPNU(1, J, Z) = 1e20;  // wrong stages show
    }
    modelp.POPNU(1, 1, 26) = 1e5;
    modelp.POPNU(1, 2, 26) = 2e7;
    modelp.POPNU(1, 4, 6) = 3e3;
    modelp.LEVPOP(2, 1) = 3e10;
  }

  // Set number s of a pass (ISETNO) on the set grid of the given wavelengths.
  static void next_set(int s, const std::vector<double>& wl) {
    lblank.ISETNO = s;
    test::set_grid(wl);
    readph();
  }

  // The absorbing population of case k at depth 1.
  static double population(int k) {
    const double boltz[] = {9 * 1e5, 10 * 2e7 * std::exp(-double(1.4387887f) * 1000 / kT),
                            2 * 3e3 * std::exp(-double(1.4387887f) * 500 / kT), 3e10};
    return boltz[k - 1];
  }

  // Every case's CSPH on the current set grid against the tables.
  void expect_set_values(const char* what) const {
    const int N = basnum.NFREQ;
    for (int k = 1; k <= 4; ++k) {
      const Source& s = cases_[k - 1];
      for (int ij = 3; ij <= N; ++ij) {
        const double expected = s.table.at(s.column, freqsy.WLAM(ij));
        EXPECT_NEAR(photcs.CSPH(ij, k), expected, 1e-9 * kMbF) << what << " case " << k << " point " << ij;
      }
      EXPECT_EQ(photcs.CSPH(1, k), photcs.CSPH(3, k)) << what << " case " << k;
      EXPECT_EQ(photcs.CSPH(2, k), photcs.CSPH(N, k)) << what << " case " << k;
    }
  }

  const Table a_ = unit60(), b_ = unit62();
  const Source cases_[4] = {{a_, 0}, {a_, 1}, {b_, 0}, {a_, 2}};
};

TEST_F(ExtraTables, ThreeSetsAgainstTheTables) {
  for (int s = 1; s <= 3; ++s) {
    next_set(s, set_wavelengths(s));
    expect_set_values(("set " + std::to_string(s)).c_str());
    if (s == 2) {
      // Case 3's table ends at 2450 A, inside this set: zeros beyond it.
      int before = 0, beyond = 0;
      for (int ij = 3; ij <= basnum.NFREQ; ++ij) {
        if (freqsy.WLAM(ij) > 2450) {
          EXPECT_EQ(photcs.CSPH(ij, 3), 0.0) << ij;
          ++beyond;
        } else {
          before += photcs.CSPH(ij, 3) > 0;
        }
      }
      EXPECT_GT(before, 10);
      EXPECT_GT(beyond, 10);
    }
  }
  EXPECT_EQ(photcs.NPHT, 4);
  // and zeros in the whole of the third set.
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) EXPECT_EQ(photcs.CSPH(ij, 3), 0.0);
}

TEST_F(ExtraTables, SetsWhoseEdgesMeet) {
  // Set 2 begins where set 1 ends, just past a record of both tables.
  next_set(1, test::log_grid(1005, 1450, 20));
  const double last = photcs.CSPH(basnum.NFREQ, 1), last3 = photcs.CSPH(basnum.NFREQ, 3);
  next_set(2, test::log_grid(1450, 1990, 20));
  EXPECT_NEAR(photcs.CSPH(3, 1), last, 1e-12 * kMbF);
  EXPECT_NEAR(photcs.CSPH(3, 3), last3, 1e-12 * kMbF);
  expect_set_values("set 2");
}

TEST_F(ExtraTables, RestartKeepsTheCasesAndStartsTheTablesAgain) {
  for (int s = 1; s <= 3; ++s) next_set(s, set_wavelengths(s));
  // The control file and the tables are read once: a restart needs neither.
  std::filesystem::remove("fort.57");
  std::filesystem::remove("fort.60");
  std::filesystem::remove("fort.62");
  // A new grid point starts again at the short-wavelength end ...
  for (int s = 1; s <= 3; ++s) {
    next_set(s, set_wavelengths(s));
    expect_set_values(("after the restart, set " + std::to_string(s)).c_str());
  }
  // ... and a new line-list portion goes on from where the last one ended.
  next_set(1, set_wavelengths(2));
  expect_set_values("new portion");
  EXPECT_FALSE(std::filesystem::exists("fort.57"));
}

TEST_F(ExtraTables, AbsorptionFromTheCasesPopulations) {
  next_set(1, set_wavelengths(1));
  Array1<double, MFRQ> ABSO, EMIS;
  ABSO.fill(1e-9);
  phtion(1, ABSO, EMIS, freqsy.FREQ, basnum.NFREQ);
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
    const double nu = freqsy.FREQ(ij);
    const double SE = 1 - std::exp(-4.79928144e-11 * nu / kT);
    double expected = 1e-9;
    for (int k = 1; k <= 4; ++k) expected += SE * photcs.CSPH(ij, k) * population(k);
    EXPECT_NEAR(ABSO(ij), expected, 1e-12 * expected) << ij;
  }
}

TEST_F(ExtraTables, ContinuumGridTakesTheWholeTables) {
  next_set(1, set_wavelengths(2));  // the set grid lies elsewhere
  basnum.NFREQC = 200;
  const std::vector<double> wl = test::log_grid(800, 5200, basnum.NFREQC);
  for (int ij = 1; ij <= basnum.NFREQC; ++ij) freqsy.FREQC(ij) = kCang / wl[ij - 1];
  Array1<double, MFRQ> ABSO, EMIS;
  phtion(1, ABSO, EMIS, freqsy.FREQC, basnum.NFREQC);
  int inside = 0;
  for (int ij = 1; ij <= basnum.NFREQC; ++ij) {
    const double nu = freqsy.FREQC(ij);
    const double SE = 1 - std::exp(-4.79928144e-11 * nu / kT);
    double expected = 0;
    for (int k = 1; k <= 4; ++k) {
      const Source& s = cases_[k - 1];
      const double lam = kCang / nu;
      expected += SE * s.table.at(s.column, lam) * population(k);
    }
    EXPECT_NEAR(ABSO(ij), expected, 1e-9 * expected + 1e-300) << wl[ij - 1];
    inside += ABSO(ij) > 0;
  }
  EXPECT_GT(inside, 150);
}

// Emission over absorption of the tabulated sources in the routines' form of
// the Planck function, and the Planck function of CODATA constants.
void expect_kirchhoff(const Array1<double, MFRQ>& FR, const Array1<double, MFRQ>& ABSO,
                      const Array1<double, MFRQ>& EMIS, int ij1, int n, double T, const char* what) {
  int checked = 0;
  for (int ij = ij1; ij <= n; ++ij) {
    if (ABSO(ij) == 0) continue;
    const double nu = FR(ij), F = double(1e-15f) * nu;
    const double B = 0.014743 * F * F * F / (std::exp(4.79928144e-11 * nu / T) - 1);
    EXPECT_NEAR(EMIS(ij) / ABSO(ij), B, 1e-12 * B) << what << " " << ij;
    // 2 h nu^3 / c^2 / (exp(h nu / k T) - 1) of CODATA constants: 0.014743
    // stands for 2 h / c^2 x 1e45 = 0.0147450 (1.4e-4 apart), and h / k for
    // 4.799243e-11 (8e-6 apart, which the exponent multiplies by h nu / k T).
    const double h = 6.62607015e-27, c = 2.99792458e10, k = 1.380649e-16;
    const double x = h * nu / (k * T);
    const double planck = 2 * h * nu * nu * nu / (c * c) / std::expm1(x);
    EXPECT_NEAR(EMIS(ij) / ABSO(ij) / planck, 1, 1.5e-4 + 1e-5 * x) << what << " " << ij;
    ++checked;
  }
  EXPECT_GT(checked, 10) << what;
}

TEST_F(ExtraTables, KirchhoffForTheCases) {
  next_set(1, set_wavelengths(1));
  Array1<double, MFRQ> ABSO, EMIS;
  phtion(1, ABSO, EMIS, freqsy.FREQ, basnum.NFREQ);
  expect_kirchhoff(freqsy.FREQ, ABSO, EMIS, 1, basnum.NFREQ, kT, "phtion");
}

// The one test of the tabulated sources that restates a formula: the
// Planck function is 0.014743 times the cube of 1e-15 nu, over E - 1, in
// that grouping, so that spectra computed before are reproduced to the last
// digit; another grouping changes the last bits at some of these points.
TEST_F(ExtraTables, PlanckFunctionInTheOrderOfItsFormula) {
  next_set(1, set_wavelengths(1));
  photcs.NPHT = 1;  // case 1 alone, so that EMIS is its absorption times the Planck function
  Array1<double, MFRQ> ABSO, EMIS;
  ABSO.fill(0);
  EMIS.fill(0);
  phtion(1, ABSO, EMIS, freqsy.FREQ, basnum.NFREQ);
  int regrouped = 0;
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
    const double E = std::exp(4.79928144e-11 * freqsy.FREQ(ij) / kT);
    const double F = double(1e-15f) * freqsy.FREQ(ij);
    ASSERT_GT(ABSO(ij), 0) << ij;
    EXPECT_EQ(EMIS(ij), ABSO(ij) * (0.014743 * (F * F * F) / (E - 1))) << ij;
    regrouped += 0.014743 * F * F * F / (E - 1) != 0.014743 * (F * F * F) / (E - 1);
  }
  EXPECT_GT(regrouped, 0);  // the grouping shows on this grid
}

TEST_F(ExtraTables, WindGridInterpolatesEveryPoint) {
  basicm.ISPHER = 1;
  lblank.ISETNO = 1;
  const std::vector<double> wl = set_wavelengths(1);
  basnum.NFREQ = static_cast<int>(wl.size());
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) freqsy.FREQ(ij) = kCang / wl[ij - 1];
  readph();
  for (int k = 1; k <= 4; ++k) {
    const Source& s = cases_[k - 1];
    for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
      EXPECT_NEAR(photcs.CSPH(ij, k), s.table.at(s.column, wl[ij - 1]), 1e-9 * kMbF) << k << " " << ij;
    }
  }
}

TEST_F(ExtraTables, ControlFileFaults) {
  struct Case {
    const char* what;
    std::string fort57, fort60;
    std::string stop;   // empty: no stop
    int cases;          // NPHT after the reading
    bool part = false;  // the stop message holds stop (the I/O layer's own)
  };
  const std::string tab = "900 1\n5000 2\n";
  const std::string ok = "1\n60\n26.00\n0.\n1.\n0\n";
  const Case cases[] = {
      {"no cases", "0\n", tab, "", 0},
      {"record 4 missing", "1\n60\n26.00\n", tab, "", 0},
      {"eleven cases", "11\n", tab, "readph: \"fort.57\" asks for 11 cases, more than 10", 0},
      {"level beyond", "1\n60\n26.00\n0.\n1.\n4\n", tab,
       "readph: \"fort.57\" case 1 absorbs from level 4, beyond the 3 explicit levels", 0},
      {"no element", "1\n60\n0.5\n0.\n1.\n0\n", tab,
       "readph: \"fort.57\" case 1 has the species code 0.50, which names no element 1 to 99", 0},
      {"element 120", "1\n60\n120.01\n0.\n1.\n0\n", tab,
       "readph: \"fort.57\" case 1 has the species code 120.01, which names no element 1 to 99", 0},
      {"stage beyond", "1\n60\n2.05\n0.\n1.\n0\n", tab,
       "readph: \"fort.57\" case 1 has the species code 2.05: stage 6 of element 2, which has 3", 0},
      {"standard output", "1\n6\n26.00\n0.\n1.\n0\n", tab,
       "readph: \"fort.57\" case 1 names unit 6, which the program uses for standard output", 0},
      {"its own unit", "2\n60 57\n26.00 26.00\n0. 0.\n1. 1.\n0 0\n", tab,
       "readph: \"fort.57\" case 2 names unit 57, which the program uses for the photoionisation control "
       "file "
       "\"fort.57\"",
       0},
      {"spectrum unit", "1\n7\n26.00\n0.\n1.\n0\n", tab,
       "readph: \"fort.57\" case 1 names unit 7, which the program uses for the spectrum \"fort.7\"", 0},
      {"table starts late", ok, "1006 1\n5000 2\n",
       "readph: the table of unit 60 (\"fort.60\") starts at 1006.0000 A, not below the set's first "
       "wavelength "
       "1005.0000 A",
       1},
      {"table missing", ok, "", "", 1},
      {"bad value", "1\n60\nFe\n", tab, "unit 57 (file \"fort.57\"), record 3", 0, true},
      {"bad table record", ok, "900 1\n1000 x\n", "unit 60 (file \"fort.60\"), record 2", 1, true},
  };
  for (const Case& c : cases) {
    io::reset_all();
    readph_unload();
    std::filesystem::remove("fort.60");
    put_file("fort.57", c.fort57);
    if (!c.fort60.empty()) put_file("fort.60", c.fort60);
    lblank.ISETNO = 1;
    test::set_grid(set_wavelengths(1));
    std::string stop;
    try {
      readph();
    } catch (const Stop& s) {
      stop = s.message;
      EXPECT_EQ(s.status, 1) << c.what;
    }
    if (c.part) {
      EXPECT_NE(stop.find(c.stop), std::string::npos) << c.what << ": " << stop;
    } else {
      EXPECT_EQ(stop, c.stop) << c.what;
    }
    if (stop.empty()) {
      EXPECT_EQ(photcs.NPHT, c.cases) << c.what;
      for (int ij = 1; ij <= basnum.NFREQ; ++ij) EXPECT_EQ(photcs.CSPH(ij, 1), 0.0) << c.what;
    }
    // A missing table leaves no file behind.
    if (c.fort60.empty()) {
      EXPECT_FALSE(std::filesystem::exists("fort.60")) << c.what;
    }
  }
  // Nor does a missing control file.
  io::reset_all();
  readph_unload();
  std::filesystem::remove("fort.57");
  readph();
  EXPECT_EQ(photcs.NPHT, 0);
  EXPECT_FALSE(std::filesystem::exists("fort.57"));
}

// A stored table of decreasing frequencies and its interpolation in
// frequency: the end intervals extended, never below 0.
struct Stored {
  std::vector<double> fr, sig;
  double at(double nu) const {
    const std::size_t n = fr.size();
    if (n == 1) return std::max(sig[0], 0.0);
    std::size_t k = 1;
    while (k < n - 1 && nu <= fr[k]) ++k;
    return std::max(sig[k] + (nu - fr[k]) * (sig[k - 1] - sig[k]) / (fr[k - 1] - fr[k]), 0.0);
  }
};

// Level 1 gets an averaged-level table, non-explicit set 1 (Fe II, 1000
// cm^-1, g 10) another; the second falls steeply enough that the extended
// end interval goes below 0 at low frequencies.
class StoredTables : public ExtraTables {
 protected:
  void SetUp() override {
    ExtraTables::SetUp();
    level_ = {{3.2e15, 2.9e15, 2.5e15, 2.0e15, 1.6e15, 1.2e15}, {1e-18, 4e-18, 2e-18, 6e-18, 5e-18, 1e-18}};
    set_ = {{2.8e15, 2.4e15, 2.0e15}, {9e-18, 6e-18, 3e-18}};
    put(1, level_);
    crsavq.NQSET = 1;
    crsavq.QSIGMAX(1) = 9;
    crsavq.QNPTS(1) = 3;
    for (int p = 1; p <= 3; ++p) {
      crsavq.QFREQ(1, p) = set_.fr[p - 1];
      crsavq.QSIGMA(1, p) = set_.sig[p - 1];
    }
    crsavq.QATION(1) = 26.01;
    crsavq.QE(1) = 1000;
    crsavq.QG(1) = 10;
    modelp.LEVPOP(1, 1) = 7e9;
    modelp.TEMP(2) = 6000;
    modelp.LEVPOP(1, 2) = 5e11;
    modelp.POPNU(2, 2, 26) = 4e8;
  }
  static void put(int i, const Stored& t) {
    crsavg.AVFLAG = 1;
    crsavg.AVSIGMAX.fill(0);
    crsavg.AVSIGMAX(i) = 1;
    crsavg.AVNPTS(i) = static_cast<int>(t.fr.size());
    for (std::size_t p = 0; p < t.fr.size(); ++p) {
      crsavg.AVFREQ(i, static_cast<long>(p + 1)) = t.fr[p];
      crsavg.AVSIGMA(i, static_cast<long>(p + 1)) = t.sig[p];
    }
  }
  // ABSO of depth ID at point ij from the two tables, the set from point ij1.
  double expected(int ID, const Array1<double, MFRQ>& FR, int ij, int ij1, double nu_level) const {
    const double T = modelp.TEMP(ID);
    const double SE = 1 - std::exp(-4.79928144e-11 * FR(ij) / T);
    const double P = modelp.POPNU(ID, 2, 26) * 10 * std::exp(-double(1.4387887f) * 1000 / T);
    return SE * (level_.at(nu_level) * modelp.LEVPOP(1, ID) + (ij >= ij1 ? set_.at(FR(ij)) * P : 0.0));
  }
  Stored level_, set_;
};

TEST_F(StoredTables, StandardSetGridKeepsItsEdges) {
  test::set_grid(set_wavelengths(1));
  const int N = basnum.NFREQ;
  for (int ID = 1; ID <= 2; ++ID) {
    Array1<double, MFRQ> ABSO, EMIS;
    phtx(ID, ABSO, EMIS, freqsy.FREQ, 0);
    for (int ij = 1; ij <= N; ++ij) {
      // The averaged level at the edges copies points 3 and NFREQ (the same
      // frequencies); the non-explicit set leaves the edges alone.
      const double e = expected(ID, freqsy.FREQ, ij, 3, freqsy.FREQ(ij));
      EXPECT_NEAR(ABSO(ij), e, 1e-12 * e) << ID << " " << ij;
    }
    expect_kirchhoff(freqsy.FREQ, ABSO, EMIS, 1, N, modelp.TEMP(ID), "phtx");
  }
}

TEST_F(StoredTables, ContinuumAndWindGridsInterpolateEveryPoint) {
  // The continuum grid reaches beyond both ends of the tables.
  basnum.NFREQC = 120;
  const std::vector<double> wl = test::log_grid(800, 4000, basnum.NFREQC);
  for (int ij = 1; ij <= basnum.NFREQC; ++ij) freqsy.FREQC(ij) = kCang / wl[ij - 1];
  Array1<double, MFRQ> ABSO, EMIS;
  phtx(1, ABSO, EMIS, freqsy.FREQC, 1);
  int zero = 0;
  for (int ij = 1; ij <= basnum.NFREQC; ++ij) {
    const double e = expected(1, freqsy.FREQC, ij, 1, freqsy.FREQC(ij));
    EXPECT_NEAR(ABSO(ij), e, 1e-12 * e) << ij;
    zero += set_.at(freqsy.FREQC(ij)) == 0;
  }
  EXPECT_GT(zero, 10);  // the set's extended last interval, cut at 0
  basicm.ISPHER = 1;
  basnum.NFREQ = 40;
  for (int ij = 1; ij <= 40; ++ij) freqsy.FREQ(ij) = 3.3e15 - 5e13 * ij;
  ABSO.fill(0);
  phtx(1, ABSO, EMIS, freqsy.FREQ, 0);
  for (int ij = 1; ij <= 40; ++ij) {
    const double e = expected(1, freqsy.FREQ, ij, 1, freqsy.FREQ(ij));
    EXPECT_NEAR(ABSO(ij), e, 1e-12 * e) << ij;
  }
}

TEST_F(StoredTables, EachRefreshSearchesFromWhereTheLastOneStarted) {
  // A refresh on a grid of lower frequencies, then one of higher ones,
  // then the first again: each reads its own intervals.
  const std::vector<std::vector<double>> grids = {set_wavelengths(2), test::log_grid(900, 1100, 25),
                                                  set_wavelengths(2)};
  for (const auto& g : grids) {
    test::set_grid(g);
    Array1<double, MFRQ> ABSO, EMIS;
    phtx(1, ABSO, EMIS, freqsy.FREQ, 0);
    for (int ij = 3; ij <= basnum.NFREQ; ++ij) {
      const double e = expected(1, freqsy.FREQ, ij, 3, freqsy.FREQ(ij));
      EXPECT_NEAR(ABSO(ij), e, 1e-12 * e) << g.front() << " " << ij;
    }
  }
  // Deeper points keep the interpolation of depth 1.
  const Array1<double, MFRQ> depth1_grid = freqsy.FREQ;
  test::set_grid(set_wavelengths(3));
  Array1<double, MFRQ> ABSO, EMIS;
  phtx(2, ABSO, EMIS, freqsy.FREQ, 0);
  const double SE = 1 - std::exp(-4.79928144e-11 * freqsy.FREQ(5) / 6000);
  EXPECT_NEAR(ABSO(5) / SE,
              level_.at(depth1_grid(5)) * 5e11 +
                  set_.at(depth1_grid(5)) * 4e8 * 10 * std::exp(-double(1.4387887f) * 1000 / 6000),
              1e-12 * ABSO(5) / SE);
}

TEST_F(StoredTables, SinglePointTableHoldsEverywhere) {
  put(1, {{2.0e15}, {3e-18}});
  crsavq.NQSET = 0;
  test::set_grid(set_wavelengths(1));
  Array1<double, MFRQ> ABSO, EMIS;
  phtx(1, ABSO, EMIS, freqsy.FREQ, 0);
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
    const double SE = 1 - std::exp(-4.79928144e-11 * freqsy.FREQ(ij) / kT);
    EXPECT_NEAR(ABSO(ij), SE * 3e-18 * 7e9, 1e-12 * ABSO(ij)) << ij;
  }
}

TEST_F(ExtraTables, NothingToAddLeavesTheArraysAlone) {
  Array1<double, MFRQ> ABSO, EMIS;
  ABSO.fill(2);
  EMIS.fill(3);
  photcs.NPHT = 0;
  crsavg.AVFLAG = 0;
  crsavq.NQSET = 0;
  test::set_grid(set_wavelengths(1));
  phtion(1, ABSO, EMIS, freqsy.FREQ, basnum.NFREQ);
  phtx(1, ABSO, EMIS, freqsy.FREQ, 0);
  for (int ij = 1; ij <= MFRQ; ++ij) ASSERT_TRUE(ABSO(ij) == 2 && EMIS(ij) == 3) << ij;
}

}  // namespace
}  // namespace korvane
