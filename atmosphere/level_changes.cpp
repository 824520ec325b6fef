// Rework of the model's level populations after the model is read: the
// populations of a changed level structure built from those of the model,
// and departure coefficients from "bfactors" interpolated to the model's
// depth scale.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "atmosphere/lte_populations.hpp"
#include "atmosphere/model_input.hpp"
#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "common/utilities.hpp"
#include "control/records.hpp"

namespace korvane {

namespace {

// Saha-Boltzmann factor of program level L at temperature T: its LTE
// population over the electron density and the next ion's ground level.
double saha_boltzmann(int L, double T) {
  const int next = ionpar.NNEXT(levpar.IEL(L));
  // 2.0706e-16 at 32-bit precision here, unlike sabolf.
  return 2.070599965180617e-16 / T / std::sqrt(T) * levpar.G(L) / levpar.G(next) *
         std::exp(levpar.ENION(L) / T / 1.38054e-16);
}

// Stops for a level index of a level-change record that names no level.
void check_level(const char* field, int value, int limit, const char* what, int record) {
  if (value < 1 || value > limit) {
    stop_run("change: level-change file " + io::file_name(intkey.ICHANG) + ", record " +
             std::to_string(record) + ": " + field + " = " + std::to_string(value) + " outside 1.." +
             std::to_string(limit) + " (" + what + ")");
  }
}

// LTE populations of the program's level structure at every depth, from the
// whole population system of all NLEVEL levels.
void lte_of_new_structure() {
  const int N = basnum.NLEVEL;
  for (int ID = 1; ID <= basnum.ND; ++ID) {
    sabolf(ID);
    ratmat(ID, popwrk.POPMAT, popwrk.POPRHS);
    lineqs(std::span<double>(popwrk.POPMAT.data(), popwrk.POPMAT.v.size()), popwrk.POPRHS.slice(1, N),
           popwrk.POPLTN.col(ID, 1, N), N, MLEV);
    for (int I = 1; I <= N; ++I) {
      if (!std::isfinite(popwrk.POPLTN(I, ID))) {
        stop_run("change: the LTE population system of the levels at depth " + std::to_string(ID) +
                 " is singular or not finite");
      }
    }
  }
}

constexpr int IBF = 8;        // unit of "bfactors"
constexpr int MAXVAL = 1654;  // values per depth record of "bfactors"

[[noreturn]] void refuse_bfactors(const std::string& what) { stop_run("inpbf: \"bfactors\": " + what); }

}  // namespace

void change() {
  const int IUNIT = intkey.ICHANG;
  // The LTE populations are solved once, at the first record that takes
  // them: a record with IOLD not 0 takes its model level whatever its MODE.
  bool lte_solved = false;
  for (int II = 1; II <= basnum.NLEVEL; ++II) {
    int IOLD = 0, MODE = 0, NXTOLD = 0, ISINEW = 0, ISIOLD = 0, NXTSIO = 0;
    double REL = 0;
    io::read_list(IUNIT, IOLD, MODE, NXTOLD, ISINEW, ISIOLD, NXTSIO, REL);
    if (REL == 0) REL = 1;

    if (IOLD != 0) {
      check_level("IOLD", IOLD, MLEV, "the model level copied", II);
    } else if (MODE == 0) {
      check_level("ISIOLD", ISIOLD, MLEV, "the model level scaled", II);
    } else if (MODE < 2) {
      check_level("NXTOLD", NXTOLD, MLEV, "the model continuum level", II);
    } else if (MODE == 2) {
      check_level("NXTOLD", NXTOLD, MLEV, "the model continuum level", II);
      check_level("ISINEW", ISINEW, basnum.NLEVEL, "the program level of the departure coefficient", II);
      check_level("ISIOLD", ISIOLD, MLEV, "the model level of the departure coefficient", II);
      check_level("NXTSIO", NXTSIO, MLEV, "the model continuum level of ISIOLD", II);
    } else if (!lte_solved) {
      lte_of_new_structure();
      lte_solved = true;
    }

    for (int ID = 1; ID <= basnum.ND; ++ID) {
      const double T = modelp.TEMP(ID);
      const auto& P = modelp.LEVPOP;
      double& NEW = popwrk.POPNEW(II, ID);
      if (IOLD != 0) {
        NEW = P(IOLD, ID);
      } else if (MODE == 0) {
        NEW = REL * P(ISIOLD, ID);
      } else if (MODE < 2) {
        NEW = REL * saha_boltzmann(II, T) * modelp.ELEC(ID) * P(NXTOLD, ID);
      } else if (MODE == 2) {
        NEW = REL * (saha_boltzmann(II, T) / saha_boltzmann(ISINEW, T)) * P(NXTOLD, ID) / P(NXTSIO, ID) *
              P(ISIOLD, ID);
      } else {
        NEW = popwrk.POPLTN(II, ID);
      }
    }
  }
  for (int ID = 1; ID <= basnum.ND; ++ID) {
    for (int I = 1; I <= basnum.NLEVEL; ++I) modelp.LEVPOP(I, ID) = popwrk.POPNEW(I, ID);
  }
}

void inpbf() {
  static Array1<double, MDEP> DEPTHS;          // the file's depth scale
  static Array2<double, MAXVAL, MDEP> VALUES;  // its depth records
  static Array1<double, MDEP> COLUMN;          // one value over the file's depths
  static Array1<double, MDEP> COEF;            // the same interpolated to the model's depths

  io::open(IBF, "bfactors", "OLD");
  int NDPTH = 0, NUMPAR = 0;
  io::read_list(IBF, NDPTH, NUMPAR);
  if (NDPTH < 2 || NDPTH > MDEP) {
    refuse_bfactors("NDPTH = " + std::to_string(NDPTH) +
                    " depths, outside 2..MDEP = " + std::to_string(MDEP));
  }
  const int NUMP = std::abs(NUMPAR);
  if (NUMP > MAXVAL) {
    refuse_bfactors("NUMPAR = " + std::to_string(NUMPAR) + ": more values per depth record than the limit " +
                    std::to_string(MAXVAL));
  }
  io::read_list(IBF, DEPTHS.slice(1, NDPTH));
  for (int D = 1; D <= NDPTH; ++D) io::read_list(IBF, VALUES.col(D, 1, std::max(NUMP, 1)).first(NUMP));
  io::close(IBF);

  // Leading values passed over: 3, one more with INMOD = 2 and one more when NUMPAR < 0.
  int ISKIP = 3;
  if (intkey.INMOD == 2) ++ISKIP;
  if (NUMPAR < 0) ++ISKIP;
  // Coefficients beyond the program's levels change no level of the run.
  const int NCOEF = std::min(NUMP - ISKIP, basnum.NLEVEL);

  // Both scales and every coefficient used enter as logarithms; the
  // interpolation needs the file's depths in increasing order.
  for (int D = 1; D <= NDPTH; ++D) {
    if (!(DEPTHS(D) > 0)) {
      refuse_bfactors("depth " + std::to_string(D) + " of the depth scale is " + message_number(DEPTHS(D)) +
                      ", not positive");
    }
    if (D > 1 && !(DEPTHS(D) > DEPTHS(D - 1))) {
      refuse_bfactors("depth " + std::to_string(D) + " of the depth scale, " + message_number(DEPTHS(D)) +
                      ", is not above the one before, " + message_number(DEPTHS(D - 1)));
    }
    for (int K = 1; K <= NCOEF; ++K) {
      if (!(VALUES(ISKIP + K, D) > 0)) {
        refuse_bfactors("depth record " + std::to_string(D) + ": the coefficient of level " +
                        std::to_string(K) + " is " + message_number(VALUES(ISKIP + K, D)) + ", not positive");
      }
    }
  }
  const int ND = basnum.ND;
  for (int ID = 1; ID <= ND; ++ID) {
    if (!(modelp.CMASS(ID) > 0)) {
      refuse_bfactors("model depth " + std::to_string(ID) + " has column mass " +
                      message_number(modelp.CMASS(ID)) + ", not positive");
    }
  }

  for (int K = 1; K <= NCOEF; ++K) {
    // interp takes its abscissae to logarithms in place: it works on copies.
    Array1<double, MDEP> X = DEPTHS;
    Array1<double, MDEP> XX = modelp.CMASS;
    for (int D = 1; D <= NDPTH; ++D) COLUMN(D) = VALUES(ISKIP + K, D);
    interp(X.slice(1, NDPTH), COLUMN.slice(1, NDPTH), XX.slice(1, ND), COEF.slice(1, ND), NDPTH, ND, 2, 1, 1);
    for (int ID = 1; ID <= ND; ++ID) modelp.LEVPOP(K, ID) *= COEF(ID);
  }
}

}  // namespace korvane
