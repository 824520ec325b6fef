// Reader of the model atmosphere in the layout of the model-atmosphere
// program ostrel: temperature, electron and mass density per depth and,
// optionally, the model's own level populations or departure coefficients.

#include <cmath>
#include <cstdlib>
#include <string>

#include "atmosphere/lte_populations.hpp"
#include "atmosphere/model_input.hpp"
#include "atmosphere/molecules.hpp"
#include "atmosphere/occupation.hpp"
#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"

namespace korvane {

namespace {

constexpr int IUNIT = 8;

[[noreturn]] void refuse(const std::string& what) {
  stop_run("inpmod: model file " + io::file_name(IUNIT) + ": " + what);
}

}  // namespace

void inpmod() {
  static Array2<double, MLEV, MDEP> PLTE;  // LTE populations, for departure coefficients
  static Array1<double, MDEP> TOTN;        // total particle density per depth
  auto& RECVAL = popwrk.RECVAL;
  auto& DEPVAL = popwrk.DEPVAL;

  int NDPTH = 0, NUMPAR = 0;
  io::read_list(IUNIT, NDPTH, NUMPAR);
  if (NDPTH < 1 || NDPTH > MDEP) {
    refuse("NDPTH = " + std::to_string(NDPTH) +
           " depths, outside the limit 1..MDEP = " + std::to_string(MDEP));
  }
  const int NUMP = std::abs(NUMPAR);
  if (NUMP > RECVAL.size()) {
    refuse("NUMPAR = " + std::to_string(NUMPAR) + ": more values per depth record than the limit " +
           std::to_string(RECVAL.size()));
  }
  // Leading values: T, NE, RHO; with INMOD = 2 a skipped value; the total
  // particle density when NUMPAR < 0; with INMOD = 2 another skipped value.
  int IP = intkey.INMOD == 2 ? 4 : 3;
  if (NUMPAR < 0) ++IP;
  const int ITOTN = IP;
  if (intkey.INMOD == 2) ++IP;
  if (NUMP < IP) {
    refuse("NUMPAR = " + std::to_string(NUMPAR) + ": fewer values per depth record than its " +
           std::to_string(IP) + " leading values");
  }
  const int NPOP = NUMP - IP;
  // Every population value must name a program level through the level map.
  for (int k = 1; k <= NPOP; ++k) {
    const int J = k <= MLEV ? quasex.MODLEV(k) : 0;
    if (J < 1 || J > basnum.NLEVEL) {
      refuse("depth 1: population value " + std::to_string(k) + " of " + std::to_string(NPOP) +
             " names no program level (MODLEV = " + std::to_string(J) + ", levels 1.." +
             std::to_string(basnum.NLEVEL) + ")");
    }
  }

  io::read_list(IUNIT, DEPVAL.slice(1, NDPTH));
  const int NDOLD = basnum.ND;
  basnum.ND = NDPTH;

  for (int ID = 1; ID <= basnum.ND; ++ID) {
    io::read_list(IUNIT, RECVAL.slice(1, NUMP));
    modelp.TEMP(ID) = RECVAL(1);
    modelp.ELEC(ID) = RECVAL(2);
    modelp.DENS(ID) = RECVAL(3);
    TOTN(ID) = NUMPAR < 0 ? RECVAL(ITOTN) : modelp.ELEC(ID) + modelp.DENS(ID) / inppar.WMM(ID);

    if (modelp.TEMP(ID) < molflg.TMOLIM && molflg.IFMOL > 0) {
      double ANE = 0;
      moleq(ID, modelp.TEMP(ID), TOTN(ID), modelp.ELEC(ID), ANE, 1);
    } else {
      // In the single-point run modes the composition of depth 1 applies.
      const int IDA = basicm.MODRUN < -1 ? 1 : ID;
      if (!(inppar.WMM(IDA) > 0 && inppar.YTOT(IDA) > 0)) {
        refuse("depth " + std::to_string(ID) + " has no chemical composition (it was set up for ND = " +
               std::to_string(NDOLD) + " depths, the keyword ND)");
      }
      for (int IAT = 1; IAT <= basnum.NATOM; ++IAT) {
        inppar.ATDENS(IAT, ID) =
            atopar.ABNAT(IAT, IDA) * modelp.DENS(ID) / inppar.WMM(IDA) / inppar.YTOT(IDA);
      }
    }

    wnstor(ID);
    sabolf(ID);
    ratmat(ID, popwrk.POPMAT, popwrk.POPRHS);
    levsol(popwrk.POPMAT, popwrk.POPRHS, popwrk.POPSOL, basnum.NLEVEL, ID);
    for (int I = 1; I <= basnum.NLEVEL; ++I) {
      modelp.LEVPOP(I, ID) = popwrk.POPSOL(I);
      PLTE(I, ID) = popwrk.POPSOL(I);
    }

    for (int k = 1; k <= NPOP; ++k) {
      const int J = quasex.MODLEV(k);
      modelp.LEVPOP(J, ID) = atopar.ABNCH(levpar.IAT(J), ID) * RECVAL(IP + k);
      if (basicm.IBFAC == 1) modelp.LEVPOP(J, ID) *= PLTE(J, ID);
    }
  }
  io::close(IUNIT);

  // The table shows the file's depth scale, which replaces any given before.
  io::write_fmt(6, "(/' INPUT OSTREL MODEL'/' ------------------'/1H ,8X,'MASS',9X,'T',9X,'NE',9X,'DENS'//)");
  for (int ID = 1; ID <= basnum.ND; ++ID) {
    modelp.CMASS(ID) = DEPVAL(ID);
    io::write_fmt(6, "(i6,1pe10.3,0pf10.1,1p4e12.3)", ID, modelp.CMASS(ID), modelp.TEMP(ID), modelp.ELEC(ID),
                  modelp.DENS(ID), modelp.LEVPOP(1, ID));
  }

  // LTE reference of every explicit ion: Saha factor without the level's
  // own weight and energy, times the next ion's ground-level population.
  for (int ID = 1; ID <= basnum.ND; ++ID) {
    const double BCON =
        2.070599965180617e-16 * modelp.ELEC(ID) / modelp.TEMP(ID) / std::sqrt(modelp.TEMP(ID));
    for (int ion = 1; ion <= basnum.NION; ++ion) {
      const int IZ = ionpar.IZ(ion);
      if (IZ <= 0) continue;
      const int Z = atopar.NZAT(levpar.IAT(ionpar.NFIRST(ion)));
      const int K = ionpar.NNEXT(ion);
      nltpop.NLTPOP(Z, IZ, ID) = BCON * modelp.LEVPOP(K, ID) / levpar.G(K);
    }
  }
}

}  // namespace korvane
