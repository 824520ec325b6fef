// The grid of the opacity table: reading it from "fort.2" (or taking a
// model's depths), walking it point by point with the equation of state of
// depth 1, the progress log "fort.29", and the abundance factors that act on
// the populations of each point.
#include "optable/grid.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "atmosphere/grid_point.hpp"
#include "atmosphere/model_input.hpp"
#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "common/utilities.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"
#include "optable/records.hpp"
#include "profiles/helium_tables.hpp"
#include "profiles/hydrogen_tables.hpp"
#include "profiles/xenomorph.hpp"

namespace korvane {

namespace {

constexpr int kGrid = 2;       // the table grid "fort.2"
constexpr int kProgress = 29;  // the progress log "fort.29"
constexpr int kList = 19;      // the atomic line list

// Density meaning of the grid's values, KDENS modulo 10 with its sign.
int IDENS0 = 0;

[[noreturn]] void reject(const std::string& what) { stop_run(" ingrid: \"fort.2\": " + what); }

void need_positive(double x, const std::string& name) {
  if (!(x > 0)) reject(name + " = " + message_number(x) + " must be positive (its logarithm is taken)");
}

void need_density_count(int n, const std::string& where) {
  if (n < 1 || n > MRHO) {
    reject("NDENS = " + std::to_string(n) + where +
           "; a temperature holds 1 to MRHO = " + std::to_string(MRHO) + " densities");
  }
}

// ln a + (ln b - ln a) x, without looking at B when X is 0.
double log_between(double a, double b, double x) {
  return x == 0 ? std::log(a) : std::log(a) + (std::log(b) - std::log(a)) * x;
}

void print_header(int ntemp, int ndens) {
  io::write_fmt(6, "(/' COMPUTING AN OPACITY TABLE WITH GRID PARAMETERS:'/' ===== ntemp, ndens ',2i4)", ntemp,
                ndens);
}

void print_point() {
  const int it = prfrgr.INDEXT;
  const int ir = prfrgr.INDEXN;
  io::write_fmt(6,
                "(/' ************************************',/' GRID POINT OF THE OPACITY TABLE WITH:'/"
                "' INDEX TEMP, T   ',i4,f10.1/' INDEX DENS, DENS',I4,1PE10.1,"
                "/' ************************************'/)",
                it, gridp0.TEMPG(it), ir, gridp0.DENSG(it, ir));
}

// Line of the progress log for the finished point.
void log_progress() {
  const int it = prfrgr.INDEXT;
  const int ir = prfrgr.INDEXN;
  if (basicm.MODRUN >= -5) {
    float molec[3] = {0, 0, 0};
    for (int l = 1; l <= 3; ++l) {
      if (l <= moltot.NMLIST) molec[l - 1] = 0.001f * static_cast<float>(moltot.NMLCUM(l));
    }
    if (it == 1 && ir == 1) {
      io::write_fmt(
          kProgress,
          "('  it   ir     t       rho      elec',6x,' atomic   molec1  molec2  molec3      time'/)");
    }
    io::write_fmt(kProgress, "(2i4,f9.2,1p2e10.2,2x,0pf8.1,2x,3f8.1,2x,f8.2)", it, ir, modelp.TEMP(1),
                  modelp.DENS(1), modelp.ELEC(1), 0.001f * static_cast<float>(lintot.NLNTOT), molec[0],
                  molec[1], molec[2], timeta.TMDELT);
  } else {
    double lam0 = 0;
    double lam1 = 0;
    point_range(modelp.TEMP(1), lam0, lam1);
    io::write_fmt(kProgress, "(1p3e11.3,0pf9.3,0pf12.3)", modelp.TEMP(1), modelp.ELEC(1), modelp.DENS(1),
                  lam0, std::min(lam1, 100000.0));
  }
}

}  // namespace

void read_grid() {
  double TEMP2 = 0;
  io::read_list(kGrid, gridp0.NTEMP, gridp0.TEMP1, TEMP2);
  io::read_list(kGrid, tabout.KDENS);
  const int KDENS = tabout.KDENS;
  const bool model_grid = !(gridp0.TEMP1 > 0);
  const int NTEMP = gridp0.NTEMP;
  if (!model_grid && (NTEMP < 1 || NTEMP > MTEMP)) {
    reject("NTEMP = " + std::to_string(NTEMP) + "; the table holds 1 to MTEMP = " + std::to_string(MTEMP) +
           " temperatures");
  }

  // Density records.
  double DENS1 = 0, DENS2 = 0, DENSL1 = 0, DENSL2 = 0, DENSU1 = 0, DENSU2 = 0;
  int& NDENS = gridp0.NDENS;
  if (KDENS <= 9) {
    io::read_list(kGrid, NDENS, DENS1, DENS2);
  } else if (KDENS <= 19) {
    io::read_list(kGrid, NDENS, DENSL1, DENSL2, DENSU1, DENSU2);
  } else {
    // One record per temperature; a model grid reads them but does not use them.
    for (int i = 1; i <= NTEMP; ++i) {
      double DENSL = 0, DENSU = 0;
      io::read_list(kGrid, NDENS, DENSL, DENSU);
      if (model_grid) continue;
      need_density_count(NDENS, " for temperature " + std::to_string(i));
      gridp0.DENSG(i, 1) = DENSL;
      gridp0.DENSG(i, NDENS) = DENSU;
      gridp0.NDENT(i) = NDENS;
    }
  }
  if (!model_grid && KDENS < 20) {
    need_density_count(NDENS, "");
    for (int i = 1; i <= NTEMP; ++i) gridp0.NDENT(i) = NDENS;
  }

  double WLAM1 = 0, WLAM2 = 0;
  if (basicm.IFEOS <= 0) {
    io::read_list(kGrid, gridf0.NFGRID, initab.INTRPF, WLAM1, WLAM2);
    io::read_list(kGrid, tabout.TABNAM, tabout.IBINGR);
  }
  opcpar.IRSCT = 0;
  opcpar.IRSCHE = 0;
  opcpar.IRSCH2 = 0;

  // Output wavelengths, uniform in ln(lambda).
  if (basicm.IFEOS <= 0) {
    const int NF = gridf0.NFGRID;
    const double w1 = WLAM1;
    const double w2 = WLAM2;
    if (NF < 2 || NF > MFGRID) {
      reject("NFGRID = " + std::to_string(NF) +
             " output wavelengths; the table holds 2 to MFGRID = " + std::to_string(MFGRID));
    }
    if (!(w1 > 0))
      reject("the first output wavelength WLAM1 = " + message_number(w1) + " A must be positive");
    if (!(w2 > w1))
      reject("the last output wavelength WLAM2 = " + message_number(w2) + " A must lie above WLAM1");
    if (tabout.IBINGR == 0 && tabout.TABNAM.trimmed().empty()) {
      reject("no name of the text table in the record of NAME and IBINGR (IBINGR = 0 asks for it)");
    }
    const double d = (std::log(w2) - std::log(w1)) / (NF - 1);
    for (int k = 1; k <= NF; ++k) gridf0.WLGRID(k) = std::exp(std::log(w1) + (k - 1) * d);
  }

  if (model_grid) {
    inpmod();
    const int ND = basnum.ND;
    if (ND < 1 || ND > MTEMP) {
      stop_run(" ingrid: the model of \"fort.8\" has ND = " + std::to_string(ND) +
               " depths; a grid of model depths holds 1 to MTEMP = " + std::to_string(MTEMP));
    }
    gridp0.NTEMP = ND;
    for (int i = 1; i <= ND; ++i) {
      gridp0.TEMPG(i) = modelp.TEMP(i);
      gridp0.DENSG(i, 1) = gridp0.RHOMOD(i) = modelp.DENS(i);
      elecm0.ELECM0(i) = modelp.ELEC(i);
      gridp0.NDENT(i) = 1;
    }
    if (basicm.IFEOS <= 0) {
      print_header(ND, 1);
      for (int i = 1; i <= ND; ++i) io::write_fmt(6, "(f10.1,20f8.2)", gridp0.TEMPG(i), gridp0.RHOMOD(i));
    }
    gridp0.NDENS = 1;
    tabout.KDENS = 2;
    return;
  }

  // The density kind: densit knows electron density (0), mass density (1)
  // and gas pressure (negative); 2 needs an electron density at depth 1,
  // which only a grid of model depths supplies.
  const int kind = KDENS % 10;
  if (kind >= 3) {
    reject("KDENS = " + std::to_string(KDENS) + ": its last digit " + std::to_string(kind) +
           " is no density kind (0 electron density, 1 mass density, negative KDENS gas pressure)");
  }
  if (kind == 2) {
    reject("KDENS = " + std::to_string(KDENS) +
           ": kind 2 keeps the electron density of depth 1, which a temperature grid does not have");
  }

  // Temperatures uniform in ln T.
  need_positive(gridp0.TEMP1, "TEMP1");
  if (NTEMP > 1) need_positive(TEMP2, "TEMP2");
  const double lt1 = std::log(gridp0.TEMP1);
  const double dt = NTEMP > 1 ? (std::log(TEMP2) - lt1) / (NTEMP - 1) : 0;
  for (int i = 1; i <= NTEMP; ++i) gridp0.TEMPG(i) = std::exp(lt1 + (i - 1) * dt);

  // Densities uniform in ln of the value.
  if (KDENS <= 9) {
    const int n = gridp0.NDENT(1);
    need_positive(DENS1, "DENS1");
    if (n > 1) need_positive(DENS2, "DENS2");
    const double dr = n > 1 ? (std::log(DENS2) - std::log(DENS1)) / (n - 1) : 0;
    for (int i = 1; i <= NTEMP; ++i) {
      for (int j = 1; j <= n; ++j) gridp0.DENSG(i, j) = std::exp(std::log(DENS1) + (j - 1) * dr);
    }
  } else if (KDENS <= 19) {
    // The range moves linearly in ln T from its ends at TEMP1 to those at TEMP2.
    const int n = NDENS;
    if (NTEMP > 1 && TEMP2 == gridp0.TEMP1) {
      reject("KDENS = " + std::to_string(KDENS) +
             " interpolates the density range between TEMP1 and TEMP2, which are equal (" +
             message_number(TEMP2) + " K)");
    }
    need_positive(DENSL1, "DENSL1");
    if (NTEMP > 1) need_positive(DENSU1, "DENSU1");
    if (n > 1) need_positive(DENSL2, "DENSL2");
    if (n > 1 && NTEMP > 1) need_positive(DENSU2, "DENSU2");
    for (int i = 1; i <= NTEMP; ++i) {
      const double x = NTEMP > 1 ? (std::log(gridp0.TEMPG(i)) - lt1) / (std::log(TEMP2) - lt1) : 0;
      const double ra = log_between(DENSL1, DENSU1, x);
      const double dr = n > 1 ? (log_between(DENSL2, DENSU2, x) - ra) / (n - 1) : 0;
      for (int j = 1; j <= n; ++j) gridp0.DENSG(i, j) = std::exp(ra + (j - 1) * dr);
    }
  } else {
    // Both ends read for each temperature, the inner points between them.
    for (int i = 1; i <= NTEMP; ++i) {
      const int n = gridp0.NDENT(i);
      if (n > 1) need_positive(gridp0.DENSG(i, 1), "DENSL of temperature " + std::to_string(i));
      need_positive(gridp0.DENSG(i, n), "DENSU of temperature " + std::to_string(i));
      if (n < 3) continue;
      const double r1 = std::log(gridp0.DENSG(i, 1));
      const double dr = (std::log(gridp0.DENSG(i, n)) - r1) / (n - 1);
      for (int j = 2; j <= n - 1; ++j) gridp0.DENSG(i, j) = std::exp(r1 + (j - 1) * dr);
    }
  }

  print_header(NTEMP, gridp0.NDENT(1));
  for (int i = 1; i <= NTEMP; ++i) {
    double logs[MRHO];
    const int n = gridp0.NDENT(i);
    for (int j = 1; j <= n; ++j) logs[j - 1] = std::log10(gridp0.DENSG(i, j));
    io::write_fmt(6, "(f10.1,20f8.2)", gridp0.TEMPG(i),
                  std::span<const double>(logs, static_cast<std::size_t>(n)));
  }
}

void ingrid(int IACT, int& INEXT, int IGRD) {
  if (IACT == 0) {
    read_grid();
    basnum.ND = 1;
    basicm.IDSTD = 1;
    INEXT = 1;
    IDENS0 = tabout.KDENS % 10;
    prfrgr.INDEXT = 1;
    prfrgr.INDEXN = 1;
    prfrgr.NFCUM = 0;
    igrddd.IGRSET = 1;
    modelp.TEMP(1) = gridp0.TEMPG(1);
    print_point();
    if (!(gridp0.TEMP1 > 0)) modelp.ELEC(1) = elecm0.ELECM0(1);  // the model's depths
    densit(gridp0.DENSG(1, 1), IDENS0);
    if (gridp0.NTEMP == 1 && gridp0.NDENS == 1) INEXT = 0;
    gridp0.ELECG(1, 1) = modelp.ELEC(1);
    abnchn(0);
    return;
  }
  if (IACT != 1) return;
  const bool model_grid = !(gridp0.TEMP1 > 0);

  if (basicm.IFEOS <= 0) {
    timing(1, IGRD + 1);
    log_progress();
    io::write_list(6, "indext,indexn,nfreq", prfrgr.INDEXT, prfrgr.INDEXN, prfrgr.NFCUM);
    io::write_list(6, "nfr,nfgrid", prfrgr.NFCUM, gridf0.NFGRID);
    reduce_point();
  }

  // The next point: the next density of this temperature, else the first of
  // the next temperature.
  prfrgr.NFCUM = 0;
  gridp0.NDENS = gridp0.NDENT(prfrgr.INDEXT);
  bool fresh = false;
  if (prfrgr.INDEXN < gridp0.NDENS) {
    ++prfrgr.INDEXN;
    print_point();
    densit(gridp0.DENSG(prfrgr.INDEXT, prfrgr.INDEXN), IDENS0);
    INEXT = 1;
    fresh = true;
  } else {
    prfrgr.INDEXN = 1;
    igrddd.IGRSET = 1;
    if (prfrgr.INDEXT < gridp0.NTEMP) {
      const int it = ++prfrgr.INDEXT;
      modelp.TEMP(1) = gridp0.TEMPG(it);
      if (model_grid) modelp.ELEC(1) = elecm0.ELECM0(it);
      print_point();
      densit(gridp0.DENSG(it, 1), IDENS0);
      INEXT = 1;
      fresh = true;
    } else {
      INEXT = 0;
    }
  }
  if (INEXT == 1) io::rewind(kList);
  if (fresh) gridp0.ELECG(prfrgr.INDEXT, prfrgr.INDEXN) = modelp.ELEC(1);
  abnchn(0);

  // Profiles tabulated per depth follow the new temperature and density:
  // the hydrogen tables, their XENOMORPH halves, and the He II tables, whose
  // reader prepares the depth profiles while it reads.
  for (int i = 1; i <= 4; ++i) {
    for (int j = i + 1; j <= 22; ++j) hydtab(i, j, 1);
  }
  xentab(1);
  if (fresh && hheprf.IHE2PR > 0) he2ini();
}

void abnchn(int IACT) {
  static bool read = false;
  if (!read) {
    read = true;
    for (int z = 1; z <= MELEM; ++z) relabu.RELABU(z) = 1;
    for (;;) {
      int IATOM = 0;
      double RELA = 0;
      if (io::read_list_stat(kGrid, IATOM, RELA) != 0) break;
      if (IATOM < 1 || IATOM > MELEM) {
        stop_run(" abnchn: \"fort.2\": abundance factor for atomic number IATOM = " + std::to_string(IATOM) +
                 "; it must be 1 to " + std::to_string(MELEM));
      }
      relabu.RELABU(IATOM) = RELA;
      io::write_list(6, "ABUNDANCES CHANGED (AT.NUMBER, ABUND):", IATOM, RELA);
    }
    if (relabu.RELABU(1) == 0) {
      opcpar.IOPHMI = 0;
      opcpar.IOPH2P = 0;
    }
  }

  for (int iat = 1; iat <= basnum.NATOM; ++iat) {
    const double f = relabu.RELABU(atopar.NZAT(iat));
    for (int l = atopar.N0A(iat); l <= atopar.NKA(iat); ++l) {
      if (IACT == 0) {
        relabu.POPSAV(l) = modelp.LEVPOP(l, 1);
      } else {
        modelp.LEVPOP(l, 1) = f * relabu.POPSAV(l);
      }
    }
  }
  if (IACT == 0) return;
  for (int z = 1; z <= MELEM; ++z) {
    for (int stage = 1; stage <= 9; ++stage) modelp.POPNU(1, stage, z) *= relabu.RELABU(z);
  }
}

void point_range(double T, double& lam0, double& lam1) {
  lam0 = alsave.SALAM0;
  if (alsave.SALAM0 == 0) lam0 = 5e7 / (10 * T);
  if (alsave.SALAM0 < 0) lam0 = 5e7 / (T * std::abs(alsave.SALAM0));
  // SALAST holds the magnitude of the value read: a negative end has
  // already become its magnitude in Angstrom (with air wavelengths off).
  lam1 = alsave.SALAST;
  if (alsave.SALAST == 0) lam1 = 20 * 5e7 / T;
}

std::string point_label() {
  const int it = prfrgr.INDEXT;
  const int ir = prfrgr.INDEXN;
  return "grid point " + std::to_string(it) + ", " + std::to_string(ir) +
         " (T = " + message_number(modelp.TEMP(1)) + " K, density value " +
         message_number(gridp0.DENSG(it, ir)) + ")";
}

}  // namespace korvane
