// Collision-induced absorption: tables of ln(coefficient) against wavenumber
// and temperature, interpolated bilinearly.
#include "continuum/cia.hpp"

#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "common/io/io.hpp"
#include "common/stop.hpp"
#include "continuum/locate.hpp"

namespace korvane {

namespace {

// One member of the family: its pair, file, row count and temperature grid
// are fixed; W and ALPHA are read on first use.
struct CiaTable {
  const char* pair;
  const char* file;
  int NROWS;
  std::vector<double> TG;
  std::vector<double> W;      // wavenumbers, cm^-1, as read
  std::vector<double> ALPHA;  // ln of the coefficient, row i column j at (i-1) * NTEMP + (j-1)
  bool IFIRST = false;        // true once loaded

  int NTEMP() const { return static_cast<int>(TG.size()); }
  double alpha(int i, int j) const { return ALPHA[static_cast<std::size_t>((i - 1) * NTEMP() + (j - 1))]; }
};

CiaTable hhe{"H-He", "./data/CIA_HHe.dat",
             43,     {1000, 1500, 2250, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000},
             {},     {}};
CiaTable h2h{"H2-H", "./data/CIA_H2H.dat", 67, {1000, 1500, 2000, 2500}, {}, {}};
CiaTable h2he{"H2-He", "./data/CIA_H2He.dat", 242, {1000, 2000, 3000, 4000, 5000, 6000, 7000}, {}, {}};
CiaTable h2h2{"H2-H2", "./data/CIA_H2H2.dat", 1000, {1000, 2000, 3000, 4000, 5000, 6000, 7000}, {}, {}};

// Value that stands for "no absorption": outside the wavenumbers, and for a
// tabulated coefficient that is not positive.
constexpr double kNone = -50;

void load(CiaTable& t) {
  io::write_line(6, std::string("Reading in ") + t.pair + " CIA opacity tables...");
  const int NT = t.NTEMP();
  t.W.assign(static_cast<std::size_t>(t.NROWS), 0.0);
  t.ALPHA.assign(static_cast<std::size_t>(t.NROWS * NT), 0.0);
  io::open(kCiaUnit, t.file, "OLD");
  for (int k = 0; k < 3; ++k) io::read_list(kCiaUnit);
  for (int i = 0; i < t.NROWS; ++i) {
    io::read_list(
        kCiaUnit, t.W[static_cast<std::size_t>(i)],
        std::span<double>(t.ALPHA).subspan(static_cast<std::size_t>(i * NT), static_cast<std::size_t>(NT)));
  }
  io::close(kCiaUnit);
  // The interpolation needs strictly monotonic wavenumbers.
  const double dir = t.W.back() - t.W.front();
  for (std::size_t i = 1; i < t.W.size(); ++i) {
    if ((t.W[i] - t.W[i - 1]) * dir <= 0) {
      stop_run(std::string(t.file) + ": wavenumbers not strictly monotonic at data record " +
               std::to_string(i + 1));
    }
  }
  for (double& a : t.ALPHA) a = a > 0 ? std::log(a) : kNone;
  t.IFIRST = true;
}

void cia(CiaTable& t, double T, double N1, double N2, double FR, double& OP) {
  if (!t.IFIRST) load(t);
  const double F = FR / 2.997925e10;
  const int NT = t.NTEMP();
  int J = 0;
  locate(t.TG, NT, T, J, NT);
  if (J == 0) {
    io::write_line(6, "");
    io::write_fmt(6, "(a,f6.0,a)", "Warning: requested temperature is below", t.TG[0], " K");
    io::write_line(6, std::string("CIA ") + t.pair + " opacity set to 0");
    io::write_line(6, "");
    OP = 0;
    return;
  }
  int I = 0;
  locate(t.W, t.NROWS, F, I, t.NROWS);
  double ALP = kNone;
  if (I != 0 && I != t.NROWS) {
    const double TT = (F - t.W[static_cast<std::size_t>(I - 1)]) /
                      (t.W[static_cast<std::size_t>(I)] - t.W[static_cast<std::size_t>(I - 1)]);
    if (J == NT) {
      // Above the last temperature: its column, no extrapolation.
      ALP = (1 - TT) * t.alpha(I, J) + TT * t.alpha(I + 1, J);
    } else {
      const double UU = (T - t.TG[static_cast<std::size_t>(J - 1)]) /
                        (t.TG[static_cast<std::size_t>(J)] - t.TG[static_cast<std::size_t>(J - 1)]);
      ALP = (1 - TT) * (1 - UU) * t.alpha(I, J) + TT * (1 - UU) * t.alpha(I + 1, J) +
            TT * UU * t.alpha(I + 1, J + 1) + (1 - TT) * UU * t.alpha(I, J + 1);
    }
  }
  // 1 / (Loschmidt's number)^2 turns the densities into amagat.
  OP = std::exp(ALP) * (N1 * 1.385277010511674e-39 * N2);
}

}  // namespace

void cia_hhe(double T, double NH, double NHE, double FR, double& OP) { cia(hhe, T, NH, NHE, FR, OP); }
void cia_h2h(double T, double NH2, double NH, double FR, double& OP) { cia(h2h, T, NH2, NH, FR, OP); }
void cia_h2he(double T, double NH2, double NHE, double FR, double& OP) { cia(h2he, T, NH2, NHE, FR, OP); }
void cia_h2h2(double T, double NH2, double FR, double& OP) { cia(h2h2, T, NH2, NH2, FR, OP); }

void cia_unload() {
  for (CiaTable* t : {&hhe, &h2h, &h2he, &h2h2}) {
    t->W.clear();
    t->ALPHA.clear();
    t->IFIRST = false;
  }
}

}  // namespace korvane
