// OH and CH photodissociation cross-sections: the published nodes, the ends
// of the tables in energy and temperature, continuity across every row and
// column, and the cache of the energy interpolation.
#include "continuum/photodissociation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "continuum/photodissociation_tables.hpp"

namespace korvane {
namespace {

// The functions raise 10 as exp(x 2.302585f): that 32-bit constant is
// 2.06e-7 below ln 10, so sigma falls short of 10^x by 2.06e-7 |x| (about
// 4e-6 at x = -18).
constexpr double kLn10 = double(2.302585f);

// log10 sigma as the functions' exponent holds it.
double table_log(double s) { return std::log(s) / kLn10; }

// Photon energy (eV) of FR as the functions form it.
double photon_ev(double FR) { return FR / double(2.997925e10f) / double(8065.479f); }

// The lowest frequency whose photon energy is at least E.
double fr_at(double E) {
  double FR = E * double(8065.479f) * double(2.997925e10f);
  while (photon_ev(FR) < E) FR = std::nextafter(FR, std::numeric_limits<double>::infinity());
  while (photon_ev(std::nextafter(FR, 0.0)) >= E) FR = std::nextafter(FR, 0.0);
  return FR;
}

struct Molecule {
  const char* name;
  double (*sigma)(double, double);
  double e0;        // energy of row N is e0 + 0.1 N eV
  int first, last;  // valid rows (the interpolation takes N and N + 1)
  double table(int k, int N) const {
    return name[0] == 'O' ? double(pdtab::OH(k, N)) : double(pdtab::CH(k, N));
  }
  // The row energy in 32-bit arithmetic, widened.
  double row_energy(int N) const {
    return name[0] == 'O' ? double(static_cast<float>(N) * 0.1f + 2.0f)
                          : double(static_cast<float>(N) * 0.1f);
  }
  // The row index of FR: 10 E - 10 e0 truncated.
  int index(double FR) const { return static_cast<int>(10 * photon_ev(FR) - 10 * e0); }
  // The lowest frequency of row index N.
  double boundary(int N) const {
    double FR = fr_at(e0 + 0.1 * N);
    while (index(FR) < N) FR = std::nextafter(FR, std::numeric_limits<double>::infinity());
    while (index(std::nextafter(FR, 0.0)) >= N) FR = std::nextafter(FR, 0.0);
    return FR;
  }
  // Frequency of photon energy at or just above row N's energy, and of row index N.
  double row_frequency(int N) const { return std::max(fr_at(row_energy(N)), boundary(N)); }
};

const Molecule OH{"OH", sbfoh, 2.0, 1, 129};
const Molecule CH{"CH", sbfch, 0.0, 20, 104};

double T_column(int k) { return 1500.0 + 500 * k; }

TEST(Photodissociation, PublishedNodes) {
  struct Node {
    const Molecule& m;
    int row, column;
    double published;  // cm^2, the quoted value
  };
  for (const Node& n : {Node{OH, 50, 1, 4.68e-19}, Node{OH, 100, 1, 6.41e-18}, Node{CH, 60, 1, 2.02e-18}}) {
    const double FR = n.m.row_frequency(n.row);
    const double v = n.m.table(n.column, n.row);
    const double s = n.m.sigma(FR, T_column(n.column));
    const std::string at = std::string(n.m.name) + " row " + std::to_string(n.row);
    EXPECT_NEAR(s / std::exp(v * kLn10), 1, 1e-12) << at;
    EXPECT_NEAR(s / std::pow(10.0, v), 1, 2.1e-7 * std::abs(v)) << at;
    EXPECT_NEAR(s / n.published, 1, 3e-3) << at;
  }
  // The published values of those rows at 2000 K.
  EXPECT_EQ(pdtab::OH(1, 50), -18.33f);
  EXPECT_EQ(pdtab::OH(1, 100), -17.193f);
  EXPECT_EQ(pdtab::CH(1, 60), -17.694f);
  // At 9000 K and above nothing; just below, the last two columns of row
  // 100 (-17.345 at 8500 K, -17.353 at 9000 K).
  const double FR = OH.row_frequency(100);
  EXPECT_EQ(sbfoh(FR, 9000), 0);
  EXPECT_EQ(sbfoh(FR, 12000), 0);
  EXPECT_NEAR(table_log(sbfoh(FR, 8999)), -17.345 - 0.008 * 499 / 500, 1e-6);
}

TEST(Photodissociation, EndsOfTheTables) {
  struct Edge {
    const Molecule& m;
    double E;   // eV
    int below;  // row below E, 0 where the result is 0
  };
  for (const Edge& c : {Edge{OH, 2.05, 0}, Edge{OH, 15.05, 0}, Edge{OH, 2.11, 1}, Edge{OH, 14.95, 129},
                        Edge{CH, 1.95, 0}, Edge{CH, 10.55, 0}, Edge{CH, 2.01, 20}, Edge{CH, 10.45, 104}}) {
    const std::string at = std::string(c.m.name) + " " + std::to_string(c.E) + " eV";
    for (int k : {1, 8, 15}) {
      const double s = c.m.sigma(fr_at(c.E), T_column(k) - (k == 15 ? 1 : 0));
      if (c.below == 0) {
        EXPECT_EQ(s, 0) << at;
        continue;
      }
      // Linear in log10 sigma between the two rows (at 8999 K between the last two columns).
      const double w = (c.E - c.m.row_energy(c.below)) * 10;
      auto at_row = [&](int N) {
        if (k < 15) return c.m.table(k, N);
        return c.m.table(14, N) + (c.m.table(15, N) - c.m.table(14, N)) * 499 / 500;
      };
      const double want = at_row(c.below) + (at_row(c.below + 1) - at_row(c.below)) * w;
      EXPECT_NEAR(table_log(s), want, 1e-8) << at << " column " << k;
      EXPECT_GT(w, 0.09) << at;
      EXPECT_LT(w, 0.51) << at;
    }
  }
  // Below 2000 K the 2000 and 2500 K columns are extrapolated: OH row 50
  // (-18.33, -18.29) at 1500 K.
  EXPECT_NEAR(table_log(sbfoh(OH.row_frequency(50), 1500)), -18.37, 3e-6);  // 32-bit table values
}

// Relative change of sigma between two arguments that straddle a node.
double jump(double a, double b) { return std::abs(a - b) / std::max(std::abs(a), std::abs(b)); }

TEST(Photodissociation, ContinuousAcrossEveryRowAndColumn) {
  for (const Molecule* m : {&OH, &CH}) {
    double worst = 0;
    // Across each row energy where the row index changes, at every column temperature.
    for (int N = m->first + 1; N <= m->last; ++N) {
      const double FRN = m->boundary(N);
      const double below = std::nextafter(FRN, 0.0);
      ASSERT_EQ(m->index(below), N - 1);
      for (int k = 1; k <= 15; ++k) {
        const double T = k == 15 ? 8999.0 : T_column(k);
        const double j = jump(m->sigma(below, T), m->sigma(FRN, T));
        worst = std::max(worst, j);
        EXPECT_LT(j, 3e-5) << m->name << " row " << N << " column " << k;
      }
    }
    // Across each inner column temperature, midway between rows and on them.
    for (int N = m->first; N < m->last; ++N) {
      for (double FR : {m->row_frequency(N), 0.5 * (m->row_frequency(N) + m->row_frequency(N + 1))}) {
        for (int k = 2; k <= 14; ++k) {
          const double T = T_column(k);
          const double j = jump(m->sigma(FR, T * (1 - 1e-12)), m->sigma(FR, T * (1 + 1e-12)));
          EXPECT_LT(j, 1e-9) << m->name << " row " << N << " column " << k;
        }
      }
    }
    EXPECT_GT(worst, 0) << m->name << ": the rows' 32-bit energies leave a small step";
  }
}

TEST(Photodissociation, EnergyInterpolationIsKeptForTheSameFrequency) {
  for (const Molecule* m : {&OH, &CH}) {
    const double FR1 = fr_at(7.05), FR2 = fr_at(8.35), OUT = fr_at(20.0);
    const double a = m->sigma(FR1, 3000);
    const double b = m->sigma(FR1, 6000);
    const double c = m->sigma(FR2, 3000);  // a new frequency: a new interpolation
    EXPECT_NE(a, c) << m->name;
    EXPECT_EQ(m->sigma(FR1, 6000), b) << m->name;
    EXPECT_EQ(m->sigma(FR1, 3000), a) << m->name;
    EXPECT_GT(b, a) << m->name;  // the cross-sections rise with T at these energies
    // Outside the table: 0, also when the same frequency comes again.
    EXPECT_EQ(m->sigma(OUT, 3000), 0) << m->name;
    EXPECT_EQ(m->sigma(OUT, 5000), 0) << m->name;
    EXPECT_EQ(m->sigma(FR1, 3000), a) << m->name;
  }
}

}  // namespace
}  // namespace korvane
