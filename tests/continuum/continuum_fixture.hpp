// Hand-made model atoms, LTE populations and set grids for the tests of the
// continuum opacity. The records are global: every test starts from
// reset_continuum() and sets what it relies on.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "atmosphere/lte_populations.hpp"
#include "atmosphere/occupation.hpp"
#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "continuum/cia.hpp"
#include "continuum/dissolved_levels.hpp"
#include "continuum/records.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"
#include "synthesis/records.hpp"
#include "tests/common/io_test_util.hpp"

namespace korvane::test {

inline constexpr double kH = 6.625600372492502e-27;  // h of the edge frequencies (32-bit 6.6256e-27)
inline constexpr double kRyd = 3.28805e15;           // hydrogen ionisation frequency, Hz
inline constexpr double kCang = 2.997925e18;         // c, Angstrom/s

// One explicit level: edge frequency (Hz), weight, principal quantum number,
// photoionisation kind.
struct LevelDef {
  double edge;
  double g;
  int n;
  int kind = 0;
};

// One ion: IZ (charge + 1), free-free mode and its explicit levels.
struct IonDef {
  int IZ;
  int MODEFF;
  std::vector<LevelDef> levels;
};

// Hydrogenic levels n = n1..n2 of charge IZ (weights 2 n^2).
inline std::vector<LevelDef> hydrogenic(int IZ, int n1, int n2, int kind = 0) {
  std::vector<LevelDef> v;
  for (int n = n1; n <= n2; ++n) v.push_back({kRyd * IZ * IZ / (n * n), 2.0 * n * n, n, kind});
  return v;
}

// Every switch off, no atoms, vacuum wavelengths, a synthesis run of mode 0.
inline void reset_continuum() {
  basicm = Basicm{};
  basnum = Basnum{};
  intkey = Intkey{};
  opcpar = Opcpar{};
  auxind = Auxind{};
  hylpar = Hylpar{};
  he2par = He2par{};
  blapar = Blapar{};
  lintot.NLNSET = 0;
  moltot.NMLIST = 0;
  molflg.IFMOL = 0;
  molflg.TMOLIM = 0;
  photcs.NPHT = 0;
  crsavg.AVFLAG = 0;
  crsavq.NQSET = 0;
  auxhyd.BERGFC = 1;
  inppar.AIRLIM = 9.999999843067494e17;
  blapar.OPRMIN = 1e-4;
  basicm.IDSTD = 1;
}

// Builds the explicit atoms in order; each atom's last ion is followed by
// its continuum level (weight gtop). Fills levpar, ionpar, atopar, trapar,
// dissol and the hydrogen and helium indices of auxind.
class AtomBuilder {
 public:
  AtomBuilder() {
    basnum.NION = 0;
    basnum.NLEVEL = 0;
    basnum.NATOM = 0;
  }
  void atom(int Z, const std::vector<IonDef>& ions, double gtop) {
    const int IA = ++basnum.NATOM;
    atopar.NZAT(IA) = Z;
    int first = basnum.NLEVEL + 1;
    atopar.N0A(IA) = first;
    const int IL0 = basnum.NION + 1;
    for (const IonDef& ion : ions) {
      const int IL = ++basnum.NION;
      ionpar.NFIRST(IL) = first;
      ionpar.NLAST(IL) = first + static_cast<int>(ion.levels.size()) - 1;
      ionpar.NNEXT(IL) = ionpar.NLAST(IL) + 1;
      ionpar.IZ(IL) = ion.IZ;
      ionpar.MODEFF(IL) = ion.MODEFF;
      int i = first;
      for (const LevelDef& l : ion.levels) {
        set_level(i, l.edge, l.g, l.n, IA, IL, l.kind);
        ++i;
      }
      const int nff = ion.levels.back().n + 1;
      ionpar.FRNFF(IL) = 3288050003018594.0 * ion.IZ * ion.IZ / (nff * nff);
      if (Z == 1 && ion.IZ == 1) auxind.IELH = IL;
      if (Z == 1 && ion.IZ == 0) auxind.IELHM = IL;
      if (Z == 2 && ion.IZ == 1) auxind.IELHE1 = IL;
      if (Z == 2 && ion.IZ == 2) auxind.IELHE2 = IL;
      first = ionpar.NNEXT(IL);
    }
    set_level(first, 0, gtop, 1, IA, basnum.NION, 0);
    // Each ion's continuum level points back to the ion.
    for (int IL = IL0; IL <= basnum.NION; ++IL) levpar.ILK(ionpar.NNEXT(IL)) = IL;
    atopar.NKA(IA) = first;
    basnum.NLEVEL = first;
    if (Z == 1) {
      auxind.IATH = IA;
      auxind.N0H = ionpar.NFIRST(auxind.IELH);
      auxind.NKH = first;
    }
    if (Z == 2) auxind.IATHE = IA;
  }

  static void set_level(int i, double edge, double g, int n, int IA, int IL, int kind) {
    levpar.ENION(i) = kH * edge;
    levpar.G(i) = g;
    levpar.NQUANT(i) = n;
    levpar.IAT(i) = IA;
    levpar.IEL(i) = IL;
    levpar.IFWOP(i) = 0;
    levpar.ILK(i) = 0;
    trapar.BFKIND(i) = kind;
    trapar.BFPAR1(i) = trapar.BFPAR2(i) = trapar.BFPAR3(i) = trapar.BFPAR4(i) = 0;
    dissol.DISFLAG(i) = 0;
    dissol.DISFRQ(i) = 0;
    mrgpar.IMER(i) = 0;
    printp.LEVLAB(i) = "LEVEL";
  }
};

// The LTE population factor of level i at depth ID as the opacity routine
// forms it: n_i = lte_factor x n(continuum level) x ne.
inline double lte_factor(int i, int ID) {
  const double T = modelp.TEMP(ID);
  const double HKT = 4.79928144e-11 / T;
  const double TK = HKT / 6.6256e-27;
  const double CON = double(2.0706e-16f) / T / std::sqrt(T);
  const int IL = levpar.IEL(i);
  return CON * levpar.G(i) / levpar.G(ionpar.NNEXT(IL)) * modelp.OCCPRB(i, ID) *
         std::exp(levpar.ENION(i) * TK);
}

// Depth ID: temperature, electron density, mass density giving ANH hydrogen
// nuclei, every occupation probability 1, no molecules.
inline void set_depth(int ID, double T, double ne, double ANH) {
  modelp.TEMP(ID) = T;
  modelp.ELEC(ID) = ne;
  inppar.YTOT(ID) = 1.1;
  inppar.WMM(ID) = 2.0e-24;
  modelp.DENS(ID) = ANH * inppar.YTOT(ID) * inppar.WMM(ID);
  for (int i = 1; i <= basnum.NLEVEL; ++i) modelp.OCCPRB(i, ID) = 1;
  for (int n = 1; n <= MQNUM; ++n) modelp.OCCHYD(n, ID) = 1;
  modelp.POPNU(ID, 1, 2) = 0;
  molpar.AH2MOL(ID) = molpar.ACHMOL(ID) = molpar.AOHMOL(ID) = 0;
}

// LTE populations of every ion from the population of each atom's top level
// (the array holds one value per atom), going down the ions.
inline void set_lte(int ID, const std::vector<double>& top) {
  for (int IA = 1; IA <= basnum.NATOM; ++IA) modelp.LEVPOP(atopar.NKA(IA), ID) = top[IA - 1];
  for (int IL = basnum.NION; IL >= 1; --IL) {
    const double NP = modelp.LEVPOP(ionpar.NNEXT(IL), ID);
    for (int i = ionpar.NFIRST(IL); i <= ionpar.NLAST(IL); ++i) {
      modelp.LEVPOP(i, ID) = lte_factor(i, ID) * NP * modelp.ELEC(ID);
    }
  }
}

// H I n = 1..8 with H- and Rayleigh scattering at three depths of 6000,
// 9000 and 15000 K, with LTE populations from the program's own solver, as
// the set-up obtains them: dissolution constants, occupation probabilities,
// Saha-Boltzmann factors and the population system of each depth.
inline void solved_lte_hydrogen() {
  AtomBuilder b;
  b.atom(1, {{1, 2, hydrogenic(1, 1, 8, 1)}}, 1);
  for (int i = 1; i <= 8; ++i) levpar.IFWOP(i) = 1;
  ionpar.IUPSUM(1) = -100;
  opcpar.IOPHMI = opcpar.IRSCT = 1;
  static Array2<double, MLEV, MLEV> A;
  static Array1<double, MLEV> B, X;
  const double Ts[] = {6000, 9000, 15000};
  for (int ID = 1; ID <= 3; ++ID) {
    set_depth(ID, Ts[ID - 1], 1e13 * ID, 1e15 * ID);
    inppar.ATDENS(1, ID) = 1e15 * ID;
    dwnfr0(ID);
    wnstor(ID);
    sabolf(ID);
    ratmat(ID, A, B);
    levsol(A, B, X, basnum.NLEVEL, ID);
    for (int i = 1; i <= basnum.NLEVEL; ++i) modelp.LEVPOP(i, ID) = X(i);
  }
}

// A set grid over the wavelengths (Angstrom, increasing): points 1 and 2 are
// the edges and copies of points 3 and NFREQ, with the interpolation weights.
inline void set_grid(const std::vector<double>& wl) {
  const int n = static_cast<int>(wl.size());
  basnum.NFREQ = n + 2;
  for (int k = 0; k < n; ++k) freqsy.FREQ(k + 3) = kCang / wl[static_cast<std::size_t>(k)];
  freqsy.FREQ(1) = freqsy.FREQ(3);
  freqsy.FREQ(2) = freqsy.FREQ(n + 2);
  for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
    freqsy.WLAM(ij) = kCang / freqsy.FREQ(ij);
    const double d = freqsy.FREQ(2) - freqsy.FREQ(1);
    freqsy.CIW1(ij) = (freqsy.FREQ(ij) - freqsy.FREQ(1)) / d;
    freqsy.CIW2(ij) = (freqsy.FREQ(2) - freqsy.FREQ(ij)) / d;
  }
}

// Wavelengths log-spaced from wl1 to wl2 Angstrom.
inline std::vector<double> log_grid(double wl1, double wl2, int n) {
  std::vector<double> v;
  for (int k = 0; k < n; ++k) v.push_back(wl1 * std::pow(wl2 / wl1, double(k) / (n - 1)));
  return v;
}

// The Planck function in the opacity routines' own form.
inline double planck(double FR, double T) {
  const double F15 = double(1e-15f) * FR;
  const double X = std::exp(-4.79928144e-11 * FR / T);
  return 0.014743 * F15 * F15 * F15 * X / (1 - X);
}

// A fresh temporary working directory per test.
class InScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    io::reset_all();
    cia_unload();
    old_ = std::filesystem::current_path();
    char tmpl[] = "/tmp/korvane-continuum-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::filesystem::current_path(dir_);
    reset_continuum();
  }
  void TearDown() override {
    io::reset_all();
    cia_unload();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  static void put_file(const std::string& name, const std::string& text) {
    const auto dir = std::filesystem::path(name).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir);
    std::ofstream(name) << text;
  }

 private:
  std::filesystem::path old_, dir_;
};

using io::printed;

// Runs F and returns what it printed before the Stop it must throw, with
// the Stop's message and status.
struct Stopped {
  std::string out, message;
  int status = 0;
};
template <class F>
Stopped stopped(F&& f) {
  Stopped r;
  io::flush(6);
  ::testing::internal::CaptureStdout();
  try {
    f();
    r.status = -1;  // no stop
  } catch (const Stop& s) {
    r.message = s.message;
    r.status = s.status;
  }
  io::flush(6);
  r.out = ::testing::internal::GetCapturedStdout();
  return r;
}

// Coefficient (cm^-1 amagat^-2) of row i, column j of the generated CIA tables.
inline double cia_node(int i, int j) { return 1e-7 * (1 + 0.5 * i) * std::exp(0.3 * j); }

// Writes a CIA table in the readers' layout: three header records, then
// rows of a wavenumber (100 i cm^-1) and one coefficient per temperature.
inline std::string cia_table(int rows, int temps) {
  std::string s = "# generated table\n# wavenumber, coefficients\n#\n";
  for (int i = 1; i <= rows; ++i) {
    s += std::to_string(100.0 * i);
    for (int j = 1; j <= temps; ++j) {
      char buf[32];
      std::snprintf(buf, sizeof buf, " %.15e", cia_node(i, j));
      s += buf;
    }
    s += '\n';
  }
  return s;
}

}  // namespace korvane::test
