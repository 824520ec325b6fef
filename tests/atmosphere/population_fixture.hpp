// Helpers of the population tests: explicit atoms numbered as the input
// reader numbers them, a small hot-star depth grid, element data for the
// ionisation balance, and a scratch working folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "synthesis/records.hpp"
#include "tests/common/io_test_util.hpp"

namespace korvane::poptest {

// Ionisation energy of hydrogen as the level energies of the model atoms give it, erg.
constexpr double EHYD = 2.17853041e-11;
constexpr double BOLTZ = 1.380649e-16;  // erg/K
constexpr double PLANCK = 6.62607015e-27;
constexpr double EMASS = 9.1093837015e-28;
constexpr double EV = 1.602176634e-12;

// (h^2 / (2 pi m k T))^(3/2) / 2: the Saha factor of a level of weight 1 and
// energy 0 over a continuum of weight 1, from the physical constants.
inline double saha_constant(double T) {
  return std::pow(PLANCK * PLANCK / (2 * M_PI * EMASS * BOLTZ * T), 1.5) / 2;
}

struct Level {
  double enion;  // ionisation energy, erg
  double g;
  int nquant;
  int ifwop = 0;
};

// Levels n = n1..n2 of a hydrogen-like ion whose bound electron sees charge Z.
inline std::vector<Level> hydrogenic(int Z, int n1, int n2, int ifwop = 1) {
  std::vector<Level> v;
  for (int n = n1; n <= n2; ++n) v.push_back({EHYD * Z * Z / (double(n) * n), 2.0 * n * n, n, ifwop});
  return v;
}

// Clears every record member the population routines read or write.
inline void reset_records() {
  basnum.NATOM = basnum.NION = basnum.NLEVEL = basnum.ND = 0;
  basicm = Basicm{};
  intkey = Intkey{};
  molflg.IFMOL = 0;
  molflg.TMOLIM = 0;
  molflg.IIRWIN = 0;
  molflg.IRWTAB = 1;
  ionpar.NFIRST.fill(0);
  ionpar.NLAST.fill(0);
  ionpar.NNEXT.fill(0);
  ionpar.IUPSUM.fill(0);
  ionpar.IZ.fill(0);
  levpar.ENION.fill(0);
  levpar.G.fill(0);
  levpar.NQUANT.fill(0);
  levpar.IAT.fill(0);
  levpar.IEL.fill(0);
  levpar.ILK.fill(0);
  levpar.IFWOP.fill(0);
  printp.LEVLAB.fill(FixedString<10>());
  quasex.LEVMOD.fill(0);
  quasex.MODLEV.fill(0);
  mrgpar.IMER.fill(0);
  mrgpar.GMER.fill(0);
  atopar.NZAT.fill(0);
  atopar.N0A.fill(0);
  atopar.NKA.fill(0);
  atopar.ABNAT.fill(0);
  atopar.ABNCH.fill(1);
  inppar.TEFF = 0;
  inppar.ATDENS.fill(0);
  inppar.WMM.fill(0);
  inppar.YTOT.fill(0);
  modelp.CMASS.fill(0);
  modelp.TEMP.fill(0);
  modelp.ELEC.fill(0);
  modelp.DENS.fill(0);
  modelp.VTURB2.fill(0);
  modelp.LEVPOP.fill(0);
  modelp.OCCPRB.fill(0);
  modelp.POPNU.fill(0);
  nltpop.NLTPOP.fill(0);
  pfstds.MODPF.fill(0);
  pfstds.PFST.fill(0);
  addpop.RNUST.fill(0);
  atoini.NELEM = 0;
  atoini.NSTAGE.fill(0);
  atoini.IELOFF.fill(1);
  atobln.ENEV.fill(0);
  atobln.ABNDEP.fill(0);
  atobln.ABUND.fill(0);
  atobln.IPOTCL.fill(1);
  atobln.TYPAT.fill(FixedString<4>());
  opavel.TRADIA.fill(0);
}

// Builds explicit atoms, ions and levels with the numbering of the input
// reader: an ion's continuum level is the next ion's ground level, and each
// atom ends with the ground level of its highest ion. Every level enters the
// model-level map in order.
class ModelAtoms {
 public:
  int atom(int Z) {
    ++iat_;
    basnum.NATOM = iat_;
    atopar.NZAT(iat_) = Z;
    atopar.N0A(iat_) = ilev_ + 1;
    first_ion_of_atom_ = true;
    return iat_;
  }
  // IZ is the charge + 1; returns the ion index.
  int ion(int IZ, const std::vector<Level>& levels, int iupsum = 0) {
    ++ion_;
    basnum.NION = ion_;
    const int nfirst = first_ion_of_atom_ ? ilev_ + 1 : ilev_;
    first_ion_of_atom_ = false;
    ionpar.NFIRST(ion_) = nfirst;
    ionpar.NLAST(ion_) = nfirst + int(levels.size()) - 1;
    ionpar.NNEXT(ion_) = ionpar.NLAST(ion_) + 1;
    ionpar.IZ(ion_) = IZ;
    ionpar.IUPSUM(ion_) = iupsum;
    for (std::size_t k = 0; k < levels.size(); ++k) {
      const int i = nfirst + int(k);
      levpar.ENION(i) = levels[k].enion;
      levpar.G(i) = levels[k].g;
      levpar.NQUANT(i) = levels[k].nquant;
      levpar.IFWOP(i) = levels[k].ifwop;
      levpar.IEL(i) = ion_;
      levpar.IAT(i) = iat_;
      printp.LEVLAB(i) = "L" + std::to_string(i);
      map(i);
    }
    const int nk = ionpar.NNEXT(ion_);
    levpar.ILK(nk) = ion_;
    levpar.IAT(nk) = iat_;
    ilev_ = nk;
    basnum.NLEVEL = nk;
    return ion_;
  }
  // The ground level of the atom's highest ion, with weight g.
  void close_atom(double g) {
    const int nk = ilev_;
    levpar.ENION(nk) = 0;
    levpar.G(nk) = g;
    levpar.NQUANT(nk) = 1;
    levpar.IFWOP(nk) = 0;
    levpar.IEL(nk) = ion_;
    printp.LEVLAB(nk) = "L" + std::to_string(nk);
    atopar.NKA(iat_) = nk;
    map(nk);
  }
  // Levels of the elements whose levels the model file leaves out are not mapped.
  bool mapping = true;

 private:
  void map(int i) {
    if (!mapping || quasex.LEVMOD(i) != 0) return;
    ++nmod_;
    quasex.LEVMOD(i) = nmod_;
    quasex.MODLEV(nmod_) = i;
  }
  int ilev_ = 0, ion_ = 0, iat_ = 0, nmod_ = 0;
  bool first_ion_of_atom_ = false;
};

// Hydrogen (H I n = 1..nh, H II) and, when nhe > 0, helium (He I ground,
// He II n = 1..nhe, He III): the model atoms of a hot star. Neutral hydrogen
// sums its upper levels over the occupation table, as the input reader sets it.
inline void hot_star_atoms(int nh, int nhe, bool map_helium = true) {
  ModelAtoms m;
  m.atom(1);
  m.ion(1, hydrogenic(1, 1, nh), -100);
  m.close_atom(1);
  if (nhe > 0) {
    m.mapping = map_helium;
    m.atom(2);
    m.ion(1, {{24.58 * EV, 1, 1, 0}}, 0);
    m.ion(2, hydrogenic(2, 1, nhe), 0);
    m.close_atom(1);
  }
}

// Five depths of a hot star (Teff near 30000 K), surface first.
struct Depth {
  double cmass, T, ne, rho;
};
inline const std::vector<Depth>& hot_star_depths() {
  static const std::vector<Depth> d = {{1e-4, 22000, 1.2e12, 2.6e-12},
                                       {1e-3, 24000, 9.0e12, 2.0e-11},
                                       {1e-2, 27000, 6.5e13, 1.4e-10},
                                       {1e-1, 32000, 4.2e14, 9.5e-10},
                                       {1e0, 41000, 2.1e15, 4.9e-9}};
  return d;
}

// Composition: hydrogen and helium with N(He)/N(H) = 0.1 at every depth.
inline void hot_star_composition(int nd, bool with_helium) {
  const double ytot = with_helium ? 1.1 : 1.0;
  const double wmy = with_helium ? 1.008 + 0.1 * 4.003 : 1.008;
  for (int id = 1; id <= nd; ++id) {
    inppar.YTOT(id) = ytot;
    inppar.WMM(id) = 1.67333e-24 * wmy / ytot;
    atopar.ABNAT(1, id) = 1;
    if (with_helium) atopar.ABNAT(2, id) = 0.1;
  }
}

// Sets the model of the depth grid and the atom densities of an atomic gas.
inline void set_model(const std::vector<Depth>& d) {
  basnum.ND = int(d.size());
  for (int id = 1; id <= basnum.ND; ++id) {
    modelp.CMASS(id) = d[id - 1].cmass;
    modelp.TEMP(id) = d[id - 1].T;
    modelp.ELEC(id) = d[id - 1].ne;
    modelp.DENS(id) = d[id - 1].rho;
    for (int iat = 1; iat <= basnum.NATOM; ++iat) {
      inppar.ATDENS(iat, id) = atopar.ABNAT(iat, id) * d[id - 1].rho / inppar.WMM(id) / inppar.YTOT(id);
    }
  }
}

// Ionisation potentials (eV) and symbols of the first eight elements.
inline void set_light_elements(int nelem) {
  static const std::vector<std::vector<double>> enev = {
      {13.595},
      {24.58, 54.4},
      {5.392, 75.619, 122.451},
      {9.322, 18.206, 153.85, 217.713},
      {8.296, 25.149, 37.92, 259.298, 340.22},
      {11.264, 24.376, 47.864, 64.476, 391.99, 489.98},
      {14.53, 29.593, 47.426, 77.45, 97.86, 551.93, 667.03},
      {13.614, 35.108, 54.886, 77.394, 113.87, 138.08, 739.11, 871.39}};
  static const char* sym[] = {" H", " He", " Li", " Be", " B", " C", " N", " O"};
  atoini.NELEM = nelem;
  for (int z = 1; z <= nelem; ++z) {
    atoini.IELOFF(z) = 0;
    atoini.NSTAGE(z) = z + 1;
    atobln.TYPAT(z) = sym[z - 1];
    for (std::size_t j = 0; j < enev[z - 1].size(); ++j) {
      const double e = double(float(enev[z - 1][j]));
      atobln.ENEV(z, int(j) + 1) = e;
      atobln.IPOTCL(z, int(j) + 1) = e >= 54.399898529052734 ? 3 : e >= 24.57990074157715 ? 2 : 1;
    }
  }
}

// A fresh working folder per test, with the unit layer reset and the records cleared.
class PopulationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    io::reset_all();
    old_ = std::filesystem::current_path();
    char tmpl[] = "/tmp/korvane-pop-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::filesystem::current_path(dir_);
    reset_records();
  }
  void TearDown() override {
    io::reset_all();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  static void put_file(const std::string& name, const std::string& text) { std::ofstream(name) << text; }

 private:
  std::filesystem::path old_, dir_;
};

using io::printed;

// The message of the Stop that F throws, or "" when it returns.
template <class F>
std::string stop_message(F&& f) {
  try {
    f();
  } catch (const Stop& s) {
    return s.message;
  }
  return "";
}

}  // namespace korvane::poptest
