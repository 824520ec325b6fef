// Molecular equilibrium: the molecule table, the solution of one depth
// (the atoms, ions, electrons and molecules that replace the depth's
// electron density, mass density and mean mass), and the pass over all
// depths with the standard-depth list and the population rebuild.

#include <array>
#include <cmath>
#include <string>

#include "atmosphere/molecules.hpp"
#include "atmosphere/partition_functions.hpp"
#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"

namespace korvane {

namespace {

constexpr int IUNIT = 26;
constexpr double FLOOR = 1e-70;

// What moleq keeps between calls.
struct MoleqState {
  bool first = true;
  std::array<double, 100> mass{};  // atomic masses of elements 1..92, amu
  // Entry values of ELEC, DENS and WMM of the last call for each depth.
  Array1<double, MDEP> ELOLD, DENOLD, WMMOLD;
};
MoleqState mq;

// Starting electron density of a depth of temperature T and particle
// density AN when the caller has no estimate.
double electron_start(double T, double AN) {
  return (T < 4000 ? 0.009999999776482582 : 0.10000000149011612) * AN;
}

[[noreturn]] void bad_record(const std::string& file, int rec, const std::string& what) {
  stop_run("moleq: " + file + ", record " + std::to_string(rec) + ": " + what);
}

// Reads the molecule table on unit 26 into comfh1 and molpar: one record per
// molecule in the layout that MOLTAB selects, up to a record with n = 0 or the
// end of the file; records with more than 4 carbon atoms are dropped.
void read_molecule_table() {
  auto& c = comfh1;
  const bool orig = molflg.MOLTAB == 0;
  const std::string file = orig ? "data/tsuji.molec_orig" : "data/tsuji.molec_bc2";
  const char* format = orig ? "(A8,E11.5,4E12.5,I1,(I2,I3),3(I2,I2))" : "(a8,5e13.5,9i3)";
  io::open(IUNIT, file, "OLD");
  int j = 0;
  if (molflg.MOLTAB >= 0) {
    for (int rec = 1;; ++rec) {
      FixedString<8> name;
      std::array<double, 5> coef{};
      int n = 0;
      std::array<int, 8> pair{};  // element and count of the four constituents
      const int st = io::read_fmt_stat(IUNIT, format, name, coef, n, pair);
      if (st < 0) break;
      if (st > 0) bad_record(file, rec, "unreadable molecule record");
      bool carbon5 = false;
      for (int k = 0; k < 4; ++k) carbon5 = carbon5 || (pair[2 * k] == 6 && pair[2 * k + 1] > 4);
      if (carbon5) continue;
      if (n == 0) break;
      if (n < 0 || n > 4) {
        bad_record(file, rec, "number of constituents " + std::to_string(n) + " outside 0 to 4");
      }
      for (int k = 0; k < n; ++k) {
        const int e = pair[2 * k];
        if (e < 1 || e > 99) {
          bad_record(file, rec, "element number " + std::to_string(e) + " outside 1 to 99");
        }
      }
      if (j == MMOL) bad_record(file, rec, "more molecules than the limit MMOL = " + std::to_string(MMOL));
      ++j;
      molpar.MOLNAM(j) = name;
      for (int k = 1; k <= 5; ++k) c.KCOEF(j, k) = coef[static_cast<std::size_t>(k - 1)];
      c.NCOMP(j) = n;
      for (int k = 1; k <= n; ++k) {
        c.MOLEL(k, j) = pair[static_cast<std::size_t>(2 * k - 2)];
        c.MOLCNT(k, j) = pair[static_cast<std::size_t>(2 * k - 1)];
      }
    }
  }
  molflg.NMOLEC = j;
  io::close(IUNIT);
}

// The table on unit 86: old and new electron density, mass density and mean
// mass of every depth.
void write_unit86() {
  io::write_fmt(
      86, "(/'  id     m         T       ne(old)   ne(new)','  dens(old) dens(new) wmm(old)  wmm(new)'/)");
  for (int d = 1; d <= basnum.ND; ++d) {
    io::write_fmt(86, "(i4,1p8e10.2)", d, modelp.CMASS(d), modelp.TEMP(d), mq.ELOLD(d), modelp.ELEC(d),
                  mq.DENOLD(d), modelp.DENS(d), mq.WMMOLD(d), inppar.WMM(d));
  }
}

}  // namespace

void moleq(int ID, double T, double AN, double AEIN, double& ANE, int /*IPRI*/) {
  auto& c = comfh1;
  constexpr double BK = 1.3805399578048716e-16;
  constexpr double LE = 0.4342944920063019;  // log10 e, used as 10^x = exp(x / LE)
  constexpr double EMASS = 0.000548599986359477;

  const double PG = AN * BK * T;
  const double S = 1.8784000353929842e20 * T * std::sqrt(T);
  c.NITMAX = 3000;
  c.EPSEQ = 9.999999747378752e-06;

  if (mq.first) {
    // Abundances, ionisation energies and masses of this first depth serve every later call.
    for (int Z = 1; Z <= c.NELEQ; ++Z) {
      c.ABREL(Z) = atobln.ABNDEP(Z, ID);
      c.CHI1(Z) = atobln.ENEV(Z, 1);
      c.CHI2(Z) = atobln.ENEV(Z, 2);
      mq.mass[static_cast<std::size_t>(Z)] = atobln.AMAS(Z);
    }
    // The iteration counts every element's nuclei from hydrogen's.
    if (!(c.ABREL(1) > 0)) {
      stop_run("moleq: the molecular equilibrium needs hydrogen, whose abundance at depth " +
               std::to_string(ID) + " is 0 (keyword IFMOL 0 leaves molecules out)");
    }
    read_molecule_table();
    for (int Z = 1; Z <= c.NELEQ; ++Z) c.PATOM(Z) = FLOOR;
    mq.first = false;
  }

  // A start without electrons (a model depth whose ne is 0, eldens before
  // any solution) has no next iterate: it takes molini's start instead.
  c.PATOM(99) = (AEIN > 0 ? AEIN : electron_start(T, AN)) * BK * T;
  russel(T, PG);

  const double TKINV = 1 / (BK * T);
  const double PE = c.PATOM(99);
  ANE = PE * TKINV;

  // Reduced densities n / (m^1.5 U S) of the electrons and the neutral atoms.
  std::array<double, 100> L{};
  L[99] = std::log10(PE * TKINV / (2 * S * std::pow(EMASS, 1.5)));
  std::array<double, 93> N0{}, N1{};
  for (int Z = 1; Z <= c.NELEQ; ++Z) {
    const double mZ = mq.mass[static_cast<std::size_t>(Z)];
    N0[Z] = (FLOOR + c.PATOM(Z)) * TKINV;
    double U0 = 0;
    irwpf(Z, 1, 0, T, U0);
    L[Z] = std::log10(N0[Z] / (std::pow(mZ, 1.5) * U0 * S));
    modelp.POPNU(ID, 1, Z) = N0[Z] / U0;
    moltst.ANNEU(Z, ID) = N0[Z];
    moltst.PFNEU(Z, ID) = U0;
  }

  const double LPE = std::log10(PE);
  for (int Z = 1; Z <= c.NELEQ; ++Z) {
    const double X = std::log10(c.PATOM(Z) + FLOOR) + std::log10(c.SAHA1(Z) + FLOOR) - LPE;
    N1[Z] = std::exp(X / LE) * TKINV;
    double U1 = 0;
    irwpf(Z, 2, 0, T, U1);
    moltst.ANION(Z, ID) = N1[Z];
    moltst.PFION(Z, ID) = U1;
    modelp.POPNU(ID, 2, Z) = N1[Z] / U1;
    if (Z >= 2 && Z <= 30) {
      const double Y = X + std::log10(c.SAHA2(Z) + FLOOR) - LPE;
      ioniz2.ANAT2(Z, ID) = std::exp(Y / LE) * TKINV;
    }
  }
  ioniz2.ANAT2(1, ID) = 0;

  // The higher stages come from the ionisation balance only where it also ran
  // (T = TMOLIM); elsewhere they would be another point's values.
  if (T < molflg.TMOLIM) {
    for (int Z = 1; Z <= MELEM; ++Z) {
      for (int J = 3; J <= MSTAGE; ++J) modelp.POPNU(ID, J, Z) = 0;
    }
  }

  double M = 0;
  for (int Z = 1; Z <= c.NELEQ; ++Z) M += (N0[Z] + N1[Z]) * mq.mass[static_cast<std::size_t>(Z)];

  const double THETA = 5040.0 / T;
  const bool exomol = T <= 9000 && molflg.IPFEXO > 0;
  for (int j = 1; j <= molflg.NMOLEC; ++j) {
    const double Q = std::log10(c.PMOL(j) + FLOOR);
    const double NJ = std::exp(Q / LE) * TKINV;
    molpar.MOLNU(j, ID) = 0;
    double UJ = 1;
    if (Q > -30) {
      double u = std::log10(NJ) + THETA * c.KCOEF(j, 2);
      double AM = 0;
      for (int m = 1; m <= c.NCOMP(j); ++m) {
        const int e = c.MOLEL(m, j);
        const int cnt = c.MOLCNT(m, j);
        u -= cnt * L[static_cast<std::size_t>(e)];
        AM += cnt * (e == 99 ? EMASS : mq.mass[static_cast<std::size_t>(e)]);
      }
      molpar.AMASM(j) = AM;
      // The partition function implied by the equilibrium constant, unless a
      // table gives one.
      UJ = std::exp(u / LE) / (std::pow(AM, 1.5) * S);
      double um = 0;
      if (exomol) exopf(j, T, um);
      if (um <= 0) irwpf(0, 0, j, T, um);
      if (um > 0) UJ = um;
      if (j == 1) UJ = 1;  // H-
      molpar.MOLNU(j, ID) = NJ / UJ;
      M += NJ * AM;
    }
    moltst.ANMOL(j, ID) = NJ;
    moltst.PFMOL(j, ID) = UJ;
  }

  const auto density = [&](int j) { return j <= molflg.NMOLEC ? moltst.ANMOL(j, ID) : 0.0; };
  molpar.AHMMOL(ID) = density(1);
  molpar.AH2MOL(ID) = density(2);
  molpar.AOHMOL(ID) = density(4);
  molpar.ACHMOL(ID) = density(5);

  mq.DENOLD(ID) = modelp.DENS(ID);
  mq.ELOLD(ID) = modelp.ELEC(ID);
  mq.WMMOLD(ID) = inppar.WMM(ID);
  modelp.DENS(ID) = 1.67333e-24 * M;
  modelp.ELEC(ID) = PE * TKINV;
  inppar.WMM(ID) = modelp.DENS(ID) / (AN - modelp.ELEC(ID));
  ANE = modelp.ELEC(ID);

  for (int Z = 1; Z <= c.NELEQ; ++Z) {
    const int IA = atobln.IATEX(Z);
    if (IA > 0) inppar.ATDENS(IA, ID) = moltst.ANNEU(Z, ID) + moltst.ANION(Z, ID);
  }

  if (ID == basnum.ND) write_unit86();
}

void molini() {
  for (int d = 1; d <= basnum.ND; ++d) {
    for (int j = 1; j <= MMOL; ++j) molpar.MOLNU(j, d) = 0;
    const double T = modelp.TEMP(d);
    if (T > molflg.TMOLIM) continue;
    const double NH = modelp.DENS(d) / inppar.WMM(d) / inppar.YTOT(d);
    const double AN = modelp.ELEC(d) + modelp.DENS(d) / inppar.WMM(d);
    double ANE = 0;
    moleq(d, T, AN, electron_start(T, AN), ANE, 0);
    if (d == basicm.IDSTD) {
      io::write_fmt(6, "(/ 'Molecular number densities at the standard depth'/)");
      // At depth 1 the list has 32 lines whatever the table holds.
      const int n = d == 1 ? 32 : molflg.NMOLEC;
      for (int i = 1; i <= n; ++i) {
        io::write_fmt(6, "(i4,1x,A8,1x,1pe12.2,1x,e12.2)", i, molpar.MOLNAM(i), molpar.MOLNU(i, d),
                      molpar.MOLNU(i, d) / NH);
      }
    }
  }

  if (basicm.MODRUN >= -4) return;
  // Level populations from the equilibrium: N/U of the level's stage times
  // its Boltzmann factor; H- takes its density.
  for (int i = 1; i <= basnum.NLEVEL; ++i) {
    if (levpar.IFWOP(i) < 0) continue;
    const int ion = levpar.IEL(i);
    const int Z = atopar.NZAT(levpar.IAT(i));
    int s = ionpar.IZ(ion);
    double E = (levpar.ENION(ionpar.NFIRST(ion)) - levpar.ENION(i)) / 1.38054e-16;
    if (levpar.ENION(i) == 0 && levpar.ILK(i) > 0) {
      E = 0;
      s += 1;
    }
    const bool hminus = Z == 1 && s == 0;
    if (s == 0 && !hminus) {
      stop_run("molini: level " + std::to_string(i) + " belongs to a negative ion of element " +
               std::to_string(Z) + ", which the molecular equilibrium does not give");
    }
    for (int d = 1; d <= basnum.ND; ++d) {
      modelp.LEVPOP(i, d) =
          hminus ? molpar.AHMMOL(d) : modelp.POPNU(d, s, Z) * levpar.G(i) * std::exp(-E / modelp.TEMP(d));
    }
  }
}

void moleq_unload() {
  mq = MoleqState{};
  molflg.NMOLEC = 0;
  molpar.MOLNAM.fill(FixedString<8>());
}

}  // namespace korvane
