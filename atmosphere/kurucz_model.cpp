// Kurucz model input: a text header and one line per depth with column mass,
// temperature, gas pressure and electron density; the model is solved for
// its ionisation and LTE populations and written in the three-value layout
// of the model file to "fort.77".
#include <string>

#include "atmosphere/lte_populations.hpp"
#include "atmosphere/model_input.hpp"
#include "atmosphere/molecules.hpp"
#include "atmosphere/occupation.hpp"
#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/utilities.hpp"
#include "control/records.hpp"

namespace korvane {

namespace {

// Number of depths announced in record 23 (columns 11-13), read by the
// statement that also passes over records 2-22 and 24.  A header that ends
// early, a record 23 without a count (a deck whose header is longer than
// the 24 records) or a count outside 2..MDEP+1 stops the run: reading on
// would take header lines for depths or overrun the depth arrays.
int kurucz_depth_count() {
  const std::string file = io::file_name(8);
  int n = 0;
  const int ios = io::read_fmt_stat(8, "(/////////////////////10X,I3/)", n);
  if (ios < 0) quit("inkur: " + file + " ends before record 24 of the Kurucz model header");
  if (ios > 0) {
    quit("inkur: record 23 of " + file + " holds no depth count in columns 11-13");
  }
  if (n < 2 || n > MDEP + 1) {
    quit("inkur: record 23 of " + file + " gives " + std::to_string(n) + " depths, outside 2 to " +
         std::to_string(MDEP + 1));
  }
  return n;
}

}  // namespace

// Reads the Kurucz model on unit 8, solves each depth and writes "fort.77".
void inkur() {
  static Array1<double, MLEV> POPUL;
  double TEF = 0;

  io::read_fmt(8, "(4X,F8.0,9X,F8.5)", TEF, inppar.LOGG);
  const int NDOLD = basnum.ND;
  // The last depth record announced is never read.
  basnum.ND = kurucz_depth_count() - 1;
  io::write_fmt(6,
                "(' INPUT KURUCZ MODEL FOR TEFF=',F7.0,'   LOG G =',"
                "F7.2//1H ,7X,'MASS',9X,'T',9X,'NE',9X,'DENS'/"
                "'-----------------------------------------------'/)",
                TEF, inppar.LOGG);

  for (int ID = 1; ID <= basnum.ND; ++ID) {
    double P = 0;
    io::read_list(8, modelp.CMASS(ID), modelp.TEMP(ID), P, modelp.ELEC(ID));
    // guard: a depth beyond those the composition was set up for has no mean
    // particle mass, and its density and atom densities would be 0 and NaN.
    if (!(inppar.WMM(ID) > 0 && inppar.YTOT(ID) > 0)) {
      quit("inkur: depth " + std::to_string(ID) + " of " + io::file_name(8) +
           " has no chemical composition (it was set up for ND = " + std::to_string(NDOLD) +
           " depths, the keyword ND)");
    }
    const double AN = P / modelp.TEMP(ID) / 1.38054e-16;
    modelp.DENS(ID) = (AN - modelp.ELEC(ID)) * inppar.WMM(ID);
    io::write_fmt(6, "(1H ,I5,1PE10.3,0PF10.1,1P2E12.3)", ID, modelp.CMASS(ID), modelp.TEMP(ID),
                  modelp.ELEC(ID), modelp.DENS(ID));
    io::write_list(6, ID, modelp.CMASS(ID), modelp.TEMP(ID), modelp.ELEC(ID), modelp.DENS(ID));

    if (modelp.TEMP(ID) < molflg.TMOLIM && molflg.IFMOL > 0) {
      double ANE = 0;
      moleq(ID, modelp.TEMP(ID), AN, modelp.ELEC(ID), ANE, 1);
    } else {
      for (int IAT = 1; IAT <= basnum.NATOM; ++IAT) {
        inppar.ATDENS(IAT, ID) = atopar.ABNAT(IAT, ID) * modelp.DENS(ID) / inppar.WMM(ID) / inppar.YTOT(ID);
      }
    }

    wnstor(ID);
    sabolf(ID);
    ratmat(ID, popwrk.POPMAT, popwrk.POPRHS);
    levsol(popwrk.POPMAT, popwrk.POPRHS, POPUL, basnum.NLEVEL, ID);
    for (int J = 1; J <= basnum.NLEVEL; ++J) modelp.LEVPOP(J, ID) = POPUL(J);
  }

  const int ND = basnum.ND;
  io::write_list(77, ND, 3);
  io::write_fmt(77, "(1P6E13.6)", modelp.CMASS.slice(1, ND));
  for (int ID = 1; ID <= ND; ++ID) {
    io::write_fmt(77, "(1P6E13.6)", modelp.TEMP(ID), modelp.ELEC(ID), modelp.DENS(ID));
  }
  // Unit 77 stays connected; its records are complete on disk from here on.
  io::flush(77);
  io::close(8);
}

}  // namespace korvane
