// Rework of the model's populations: the level-change file over all its
// modes on a three-level hydrogen atom (against Saha-Boltzmann by hand and
// the LTE solution of the readers), and departure coefficients from
// "bfactors" interpolated log-log onto the model's column masses.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "atmosphere/lte_populations.hpp"
#include "atmosphere/model_input.hpp"
#include "atmosphere/occupation.hpp"
#include "population_fixture.hpp"

namespace korvane {
namespace {

using namespace poptest;

constexpr int ICH = 30;  // unit of the level-change file

// Two depths of a hot hydrogen atmosphere.
const std::vector<Depth> kDepths = {{1e-3, 15000, 3e13, 2e-10}, {1e-1, 25000, 4e14, 1e-9}};

// The model's own (non-LTE) populations of levels 1..3 at depth id.
double model_pop(int k, int id) { return std::vector<double>{4.1e9, 7.3e5, 2.2e13}[k - 1] * id; }

class LevelChange : public PopulationTest {
 protected:
  void SetUp() override {
    PopulationTest::SetUp();
    // H I n = 1, 2 and H II: program levels 1, 2, 3.
    ModelAtoms m;
    m.atom(1);
    m.ion(1, hydrogenic(1, 1, 2, 0), 0);
    m.close_atom(1);
    ASSERT_EQ(basnum.NLEVEL, 3);
    hot_star_composition(MDEP, false);
    set_model(kDepths);
    intkey.ICHANG = ICH;
    for (int id = 1; id <= basnum.ND; ++id) {
      wnstor(id);
      for (int k = 1; k <= 3; ++k) modelp.LEVPOP(k, id) = model_pop(k, id);
    }
  }
  // Runs change on the three records given.
  void run_change(const std::vector<std::string>& records) {
    std::string text;
    for (const auto& r : records) text += r + "\n";
    put_file("fort." + std::to_string(ICH), text);
    change();
    io::reset_all();
  }
};

// Saha-Boltzmann factor of H I level n at T from the physical constants:
// n(level) / (ne n(H II)) with the weights 2 n^2 and 1.
double saha_hand(int n, double T) {
  return saha_constant(T) * 2 * n * n * std::exp(13.598434 * EV / (n * n) / (BOLTZ * T));
}

TEST_F(LevelChange, EveryMode) {
  // The LTE populations of the program's levels, as the model readers solve them.
  std::vector<std::vector<double>> lte(3, std::vector<double>(3));
  for (int id = 1; id <= 2; ++id) {
    sabolf(id);
    ratmat(id, popwrk.POPMAT, popwrk.POPRHS);
    levsol(popwrk.POPMAT, popwrk.POPRHS, popwrk.POPSOL, 3, id);
    for (int k = 1; k <= 3; ++k) lte[k - 1][id - 1] = popwrk.POPSOL(k);
  }
  const auto P = [](int k, int id) { return model_pop(k, id); };
  struct Case {
    const char* what;
    std::vector<std::string> records;
    // Expected new population of level k at depth id, and the tolerance.
    std::function<double(int k, int id)> expected;
    double tol;
  };
  const std::vector<Case> cases = {
      {"IOLD copies, in any order",
       {"3 0 0 0 0 0 0.", "1 0 0 0 0 0 0.", "2 0 0 0 0 0 0."},
       [&](int k, int id) {
         return P(std::vector<int>{3, 1, 2}[k - 1], id);
       },
       0},
      {"MODE 0: REL times ISIOLD, REL 0 read as 1",
       {"1 0 0 0 0 0 0.", "0 0 0 0 1 0 0.", "0 0 0 0 3 0 2.5"},
       [&](int k, int id) { return k == 3 ? 2.5 * P(3, id) : P(1, id); },
       0},
      {"MODE 1: LTE against the model's continuum",
       {"0 1 3 0 0 0 0.", "0 -4 3 0 0 0 3.", "3 0 0 0 0 0 0."},
       [&](int k, int id) {
         const double T = kDepths[id - 1].T, ne = kDepths[id - 1].ne;
         return k == 3 ? P(3, id) : (k == 2 ? 3 : 1) * saha_hand(k, T) * ne * P(3, id);
       },
       2e-3},
      {"MODE 2: the departure coefficient of ISIOLD carried over",
       {"1 0 0 0 0 0 0.", "0 2 3 1 1 3 0.", "3 0 0 0 0 0 0."},
       [&](int k, int id) {
         const double T = kDepths[id - 1].T;
         // b(2) = b(1): n2 / (S2 ne n3) = n1 / (S1 ne n3).
         return k == 2 ? P(1, id) * saha_hand(2, T) / saha_hand(1, T) : P(k, id);
       },
       1e-3},
      {"MODE > 2: the LTE populations of the new structure, without REL",
       {"0 3 0 0 0 0 5.", "0 7 9 9 9 9 0.", "3 0 0 0 0 0 0."},
       [&](int k, int id) { return k == 3 ? P(3, id) : lte[k - 1][id - 1]; },
       1e-12},
      {"MODE > 2 after a copy record whose MODE is above 2 as well",
       {"1 3 0 0 0 0 0.", "0 3 0 0 0 0 0.", "3 4 0 0 0 0 0."},
       [&](int k, int id) { return k == 2 ? lte[1][id - 1] : P(k, id); },
       1e-12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int id = 1; id <= 2; ++id) {
      for (int k = 1; k <= 3; ++k) modelp.LEVPOP(k, id) = model_pop(k, id);
    }
    popwrk.POPLTN.fill(0);  // nothing left from the case before
    run_change(c.records);
    for (int id = 1; id <= 2; ++id) {
      for (int k = 1; k <= 3; ++k) {
        const double e = c.expected(k, id);
        EXPECT_NEAR(modelp.LEVPOP(k, id) / e, 1, c.tol) << "level " << k << " depth " << id;
      }
    }
  }
}

TEST_F(LevelChange, IdentityFileChangesNothing) {
  run_change({"1 5 7 7 7 7 3.", "2 1 9 9 9 9 0.", "3 3 0 0 0 0 0."});
  for (int id = 1; id <= 2; ++id) {
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(modelp.LEVPOP(k, id), model_pop(k, id));
  }
}

// A level index that its record's mode uses must name a level; the
// populations stay as the model left them.
TEST_F(LevelChange, BadLevelIndicesStop) {
  const struct {
    std::vector<std::string> records;
    std::string words;
  } cases[] = {
      {{"1 0 0 0 0 0 0.", "1651 0 0 0 0 0 0."}, "record 2: IOLD = 1651 outside 1..1650"},
      {{"-2 0 0 0 0 0 0."}, "record 1: IOLD = -2 outside 1..1650"},
      {{"0 0 0 0 0 0 0."}, "record 1: ISIOLD = 0 outside 1..1650"},
      {{"0 1 0 0 0 0 1."}, "record 1: NXTOLD = 0"},
      {{"1 0 0 0 0 0 0.", "2 0 0 0 0 0 0.", "0 2 3 4 1 3 1."}, "record 3: ISINEW = 4 outside 1..3"},
      {{"0 2 3 1 1 1700 1."}, "record 1: NXTSIO = 1700"},
  };
  for (const auto& c : cases) {
    std::string text;
    for (const auto& r : c.records) text += r + "\n";
    text += "3 0 0 0 0 0 0.\n3 0 0 0 0 0 0.\n";
    put_file("fort." + std::to_string(ICH), text);
    const std::string msg = stop_message([] { change(); });
    io::reset_all();
    EXPECT_NE(msg.find("change: level-change file fort.30, " + c.words), std::string::npos) << msg;
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(modelp.LEVPOP(k, 2), model_pop(k, 2));
  }
}

TEST_F(LevelChange, ShortFileStopsInTheUnitLayer) {
  put_file("fort.30", "1 0 0 0 0 0 0.\n");
  EXPECT_NE(stop_message([] { change(); }), "");
}

// ---- Departure coefficients from "bfactors" ----

std::string num(double x) {
  char b[40];
  std::snprintf(b, sizeof b, " %.15e", x);
  return b;
}

class Bfactors : public LevelChange {
 protected:
  // "bfactors" on the file depths FD: NLEAD leading values 7e7, then the
  // values coef(k, m) for k = 1..NCOEF at column mass m.
  static std::string file(const std::vector<double>& FD, int nlead, int ncoef, bool negative,
                          const std::function<double(int, double)>& coef) {
    const int nump = nlead + ncoef;
    std::string s = std::to_string(FD.size()) + " " + std::to_string(negative ? -nump : nump) + "\n";
    for (double m : FD) s += num(m);
    s += "\n";
    for (double m : FD) {
      for (int i = 0; i < nlead; ++i) s += num(7e7);
      s += "\n";
      for (int k = 1; k <= ncoef; ++k) s += num(coef(k, m));
      s += "\n";
    }
    return s;
  }
  // Model depths on both sides of and between the file depths 1e-3..1e1.
  void model_depths() {
    const std::vector<double> m = {1e-5, 2e-3, 0.3, 1.0, 50.0};
    basnum.ND = int(m.size());
    for (int id = 1; id <= basnum.ND; ++id) {
      modelp.CMASS(id) = m[id - 1];
      for (int k = 1; k <= 3; ++k) modelp.LEVPOP(k, id) = model_pop(k, 1) * id;
    }
  }
};

// Coefficients that are power laws in column mass are reproduced at every
// model depth, inside the file's depth range and beyond it at both ends.
TEST_F(Bfactors, PowerLawInColumnMass) {
  model_depths();
  const auto b = [](int k, double m) { return 0.3 * k * std::pow(m, 0.2 * k - 0.5); };
  put_file("bfactors", file({1e-3, 1e-2, 0.1, 1.0, 10.0}, 3, 3, false, b));
  inpbf();
  for (int id = 1; id <= basnum.ND; ++id) {
    for (int k = 1; k <= 3; ++k) {
      EXPECT_NEAR(modelp.LEVPOP(k, id) / (model_pop(k, 1) * id * b(k, modelp.CMASS(id))), 1, 1e-12)
          << "level " << k << " depth " << id;
    }
  }
  // The model's depth scale is not touched.
  EXPECT_EQ(modelp.CMASS(2), 2e-3);
}

// The leading values passed over: 3, one more with INMOD = 2, one more when
// NUMPAR < 0; coefficients beyond the program's levels (even non-positive
// ones) change nothing; coefficients of 1 leave the populations as they are.
TEST_F(Bfactors, LeadingValuesAndSurplusCoefficients) {
  const struct {
    int inmod, nlead, ncoef;
    bool negative;
  } cases[] = {{0, 3, 3, false}, {1, 3, 3, false}, {2, 4, 3, false}, {1, 4, 3, true},
               {2, 5, 3, true},  {1, 3, 6, false}, {1, 3, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("INMOD " + std::to_string(c.inmod) + ", NUMPAR " + (c.negative ? "< 0" : "> 0"));
    model_depths();
    modelp.LEVPOP(4, 1) = 5;
    intkey.INMOD = c.inmod;
    // Coefficient k is k + 1 at every depth; beyond the three levels -1.
    put_file("bfactors", file({1e-3, 1.0}, c.nlead, c.ncoef, c.negative,
                              [](int k, double) { return k <= 3 ? k + 1.0 : -1.0; }));
    inpbf();
    for (int id = 1; id <= basnum.ND; ++id) {
      for (int k = 1; k <= 3; ++k) {
        const double f = k <= c.ncoef ? k + 1.0 : 1.0;
        EXPECT_NEAR(modelp.LEVPOP(k, id) / (model_pop(k, 1) * id * f), 1, 1e-14) << k << " " << id;
      }
    }
    EXPECT_EQ(modelp.LEVPOP(4, 1), 5);
  }
  model_depths();
  put_file("bfactors", file({1e-3, 1.0, 3.0}, 3, 3, false, [](int, double) { return 1.0; }));
  inpbf();
  for (int id = 1; id <= basnum.ND; ++id) {
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(modelp.LEVPOP(k, id), model_pop(k, 1) * id);
  }
}

TEST_F(Bfactors, RefusedFiles) {
  const struct {
    std::string text, words;
  } cases[] = {
      {"1 4\n 1.\n 1 2 3 4\n", "NDPTH = 1 depths, outside 2..MDEP = 100"},
      {"101 4\n", "NDPTH = 101"},
      {"2 -1655\n", "NUMPAR = -1655: more values per depth record than the limit 1654"},
      {"2 5\n 1e-3 0.\n 1 1 1 2 2\n 1 1 1 2 2\n", "depth 2 of the depth scale is 0, not positive"},
      {"3 5\n 1e-3 1. 1.\n 1 1 1 2 2\n 1 1 1 2 2\n 1 1 1 2 2\n",
       "depth 3 of the depth scale, 1, is not above the one before, 1"},
      {"2 5\n 1. 1e-3\n 1 1 1 2 2\n 1 1 1 2 2\n",
       "depth 2 of the depth scale, 0.001, is not above the one before, 1"},
      {"2 6\n 1e-3 1.\n 1 1 1 2 2 2\n 1 1 1 2 0 2\n", "depth record 2: the coefficient of level 2 is 0"},
      {"2 6\n 1e-3 1.\n 1 1 1 -3 2 2\n 1 1 1 2 2 2\n", "depth record 1: the coefficient of level 1 is -3"},
  };
  for (const auto& c : cases) {
    model_depths();
    put_file("bfactors", c.text);
    const std::string msg = stop_message([] { inpbf(); });
    io::reset_all();
    EXPECT_NE(msg.find("inpbf: \"bfactors\": " + c.words), std::string::npos) << msg;
    EXPECT_EQ(modelp.LEVPOP(1, 1), model_pop(1, 1));
  }
  // A missing file stops in the unit layer.
  std::remove("bfactors");
  EXPECT_NE(stop_message([] { inpbf(); }), "");
}

}  // namespace
}  // namespace korvane
