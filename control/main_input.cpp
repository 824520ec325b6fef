// Main input of a run: the copy of standard input to "fort.95", the model
// parameters, LTE switches, keyword file and continuum points, the elements,
// the explicit ions with their level numbering and model atoms, and the
// input report.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/limits.hpp"
#include "common/records.hpp"
#include "common/utilities.hpp"
#include "control/input.hpp"
#include "control/model_atom.hpp"
#include "control/records.hpp"

namespace korvane {

namespace {

constexpr std::size_t MAX_KEYWORD_FILE_NAME = 20;

// Strips blanks only, not tabs. A name of nothing but blanks comes back empty, which nstpar and
// the cross-section branch of initia both take as "no file given".
std::string trim_right(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Must equal the length of the FixedString<40> that file_name returns, so that a longer name stops
// the run instead of reaching that type.
constexpr std::size_t MAX_FILE_NAME = 40;

// Ground-state statistical weights by the number of bound electrons k = 1..
// for the light elements (Z <= 24), manganese, iron and nickel.
constexpr std::array<int, 18> G_LIGHT = {2, 1, 2, 1, 6, 9, 4, 9, 6, 1, 2, 1, 6, 9, 4, 9, 6, 1};
constexpr std::array<int, 7> G_MN = {10, 21, 28, 25, 6, 7, 6};
constexpr std::array<int, 8> G_FE = {10, 21, 28, 25, 6, 25, 30, 25};
// The three tails start at k = 19, since the first 18 electrons share G_LIGHT, and each ends at
// the neutral atom. Nickel with k = 28 takes tail[9] = 21; iron with k = 26 takes G_FE[7] = 25.
constexpr std::array<int, 10> G_NI = {10, 21, 28, 25, 6, 25, 28, 21, 10, 21};

// Weight of the ground state of an ion of atomic number IATI with K bound
// electrons; 1 where the tables have no entry.
template <std::size_t N>
int heavy_weight(const std::array<int, N>& tail, int k) {
  // Needs k >= 1, otherwise the index is negative; ground_weight ensures this before it calls
  // here.
  if (k <= 18) return G_LIGHT[k - 1];
  if (k <= 18 + static_cast<int>(N)) return tail[k - 19];
  return 1;
}
int ground_weight(int iati, int k) {
  // A fully stripped ion has no bound electron and gets weight 1. The test also keeps the k - 1
  // lookups below inside their tables.
  if (k < 1) return 1;
  if (iati <= 24) return k <= 18 ? G_LIGHT[k - 1] : 1;
  if (iati == 25) return heavy_weight(G_MN, k);
  if (iati == 26) return heavy_weight(G_FE, k);
  if (iati == 28) return heavy_weight(G_NI, k);
  return 1;
}

// A file name of an ion record, refused when longer than its 40 characters.
FixedString<40> file_name(const std::string& name, int record, const char* what) {
  // Trimming comes before the length test, so padding blanks do not count towards the 40
  // characters.
  const std::string trimmed = trim_right(name);
  if (trimmed.size() > MAX_FILE_NAME) {
    quit("initia: ion record " + std::to_string(record) + ": " + what + " " + trimmed + " is longer than " +
         std::to_string(MAX_FILE_NAME) + " characters");
  }
  return FixedString<40>(trimmed);
}

// Labels of the explicit ions, for the report.
Array1<FixedString<4>, MIONS> TYPION;

void print_basic_parameters() {
  io::write_fmt(6,
                "(//' BASIC INPUT PARAMETERS'/' ----------------------'/' INMOD  =',I5/' ND     =',I5/"
                "' IDSTD  =',I5/' INTRPL =',I5/' ICHANG =',I5/' NATOM  =',I5/' NION   =',I5/' NLEVEL =',I5/"
                "' IELH   =',I5/' IELHM  =',I5/' IATH   =',I5)",
                intkey.INMOD, basnum.ND, basicm.IDSTD, intkey.INTRPL, intkey.ICHANG, basnum.NATOM,
                basnum.NION, basnum.NLEVEL, auxind.IELH, auxind.IELHM, auxind.IATH);
}

void print_levels() {
  io::write_fmt(6,
                "(//' EXPLICIT ENERGY LEVELS INCLUDED'/' -------------------------------'//"
                "' NO.    LEVEL    ION   ION.EN.(ERG)        G   NQUANT','  IEL  ILK  IAT'/)");
  for (int i = 1; i <= basnum.NLEVEL; ++i) {
    const int iel = levpar.IEL(i);
    // TYPION is indexed only when the ion number is in range; a level outside it is still listed,
    // with a blank ion label.
    const FixedString<4> type = iel >= 1 && iel <= MIONS ? TYPION(iel) : FixedString<4>();
    io::write_fmt(6, "(I4,2X,A10,A4,1PE15.7,0PF10.2,4I5)", i, printp.LEVLAB(i), type, levpar.ENION(i),
                  levpar.G(i), levpar.NQUANT(i), iel, levpar.ILK(i), levpar.IAT(i));
  }
}

void print_opacity_sources() {
  io::write_fmt(6,
                "(//' ADDITIONAL OPACITY SOURCES'/' --------------------------'/"
                "' IOPHMI  (H-  OPACITY IN LTE)       =',I3/"
                "' IOPH2P  (H2+  OPACITY)             =',I3/"
                "' IOPHEM  (HE- B-F AND F-F)          =',I3/"
                "' IOPCH   (CH OPACITY)               =',I3/"
                "' IOPOH   (OH OPACITY)               =',I3/"
                "' IOPH2M  (H2- OPACITY)              =',I3/"
                "' IOH2H2  (CIA H2-H2 OPACITY         =',I3/"
                "' IOH2HE  (CIA H2-He OPACITY         =',I3/"
                "' IOH2H1  (CIA H2-H  OPACITY         =',I3/"
                "' IOHHE   (CIA H-He OPACITY          =',I3/"
                "' IRSCT   (RAYLEIGH SCAT. ON H I)    =',I3/"
                "' IRSCH2  (RAYLEIGH SCAT. ON H2      =',I3/"
                "' IRSCHE  (RAYLEIGH SCAT. ON HE I)   =',I3/"
                "' IOPHLI  (LYMAN LINES WINGS)        =',I3)",
                opcpar.IOPHMI, opcpar.IOPH2P, opcpar.IOPHEM, opcpar.IOPCH, opcpar.IOPOH, opcpar.IOPH2M,
                opcpar.IOH2H2, opcpar.IOH2HE, opcpar.IOH2H1, opcpar.IOHHE, opcpar.IRSCT, opcpar.IRSCH2,
                opcpar.IRSCHE, opcpar.IOPHLI);
}

void print_banner() {
  io::write_fmt(6,
                "(31X,'*******************************************'/"
                "31X,'I                                         I'/"
                "31X,'I   S Y N T H E T I C   S P E C T R U M   I'/"
                "31X,'I                                         I'/"
                "31X,'I        FOR MODEL ATMOSPHERE WITH        I'/"
                "31X,'I                                         I'/"
                "31X,'I              TEFF  =',F7.0,13X,'I'/"
                "31X,'I              LOG G =',F7.2,13X,'I'/"
                "31X,'I                                         I'/"
                "31X,'*******************************************')",
                inppar.TEFF, inppar.LOGG);
}

}  // namespace

void readbf() {
  io::open(95, "fort.95", "REPLACE");
  std::string line;
  while (io::read_line_stat(5, line) == 0) {
    // Only the first column marks a comment, so a "!" further along stays in the data. An empty
    // line is kept and becomes 80 blanks.
    if (!line.empty() && (line[0] == '!' || line[0] == '*')) continue;
    // Pads short lines and also cuts long ones: whatever stands beyond column 80 is dropped from
    // the copy.
    line.resize(80, ' ');
    io::write_line(95, line);
  }
  io::rewind(95);
}

// Reads unit 95 strictly in sequence, so each record must be consumed even where its value is
// ignored. The keyword file is applied part-way through, because the steps below it use ND, VTB
// and the opacity switches that it sets.
void initia() {
  readbf();

  // Record 1: model parameters (none for INMOD >= 3; one ignored value for 2).
  if (intkey.INMOD <= 1) {
    io::read_list(95, inppar.TEFF, inppar.LOGG);
  } else if (intkey.INMOD == 2) {
    double ignored = 0;
    io::read_list(95, ignored);
  }
  // Record 2: LTE switch, and a second one that is read and ignored.
  bool ignored_switch = false;
  io::read_list(95, lteset.LTE, ignored_switch);
  // Record 3: keyword file name.
  std::string finstd;
  io::read_list(95, finstd);
  finstd = trim_right(finstd);
  if (finstd.size() > MAX_KEYWORD_FILE_NAME) {
    quit("initia: keyword file name " + finstd + " is longer than " + std::to_string(MAX_KEYWORD_FILE_NAME) +
         " characters");
  }
  // A blank name makes nstpar read unit 4 without opening a named file. It also checks ND against
  // MDEP, which the depth loop at the end of this function relies on.
  nstpar(finstd);
  // Record 4: continuum points; a negative count is followed by that many ignored values.
  int nfread = 0;
  io::read_list(95, nfread);
  // The sign is only a flag: -50 gives NFREQC = 50 and makes the loop below read past 50 values,
  // so that unit 95 stands at the element records.
  basnum.NFREQC = std::abs(nfread);
  if (basnum.NFREQC > MFRQ) {
    quit("initia: " + std::to_string(basnum.NFREQC) +
         " continuum points (NFREQC) exceed the limit MFRQ = " + std::to_string(MFRQ));
  }
  if (nfread < 0) {
    for (int k = 1; k <= basnum.NFREQC; ++k) {
      double ignored = 0;
      io::read_list(95, ignored);
    }
  }

  print_banner();
  // Has to come after the continuum records and before the ion records, as it reads the element
  // records between them. The ion loop then looks up each new atom in IATEX.
  state0(1);
  if (iprntr.IPRNTR > 0) {
    io::write_fmt(6, "(///' YTOT   =',F11.5/' WMY    =',1PE15.5/' WMM    =',E15.5)", inppar.YTOT(1),
                  inppar.WMY(1), inppar.WMM(1));
  }

  // Explicit ions: one record per ion; a record with ILAST > 0 adds the atom's
  // last stage as one level, one with ILAST < 0 (or the end) ends the list.
  for (int i = 1; i <= MLEV; ++i) {
    // The ion loop sets ILK only for continuum levels, so every other level keeps the 0 given
    // here.
    levpar.ILK(i) = 0;
    quasex.LEVMOD(i) = 0;
    quasex.MODLEV(i) = 0;
  }
  // Running state of the ion loop: ilev is the highest level number given out so far, iatlst the
  // atomic number of the latest ion, ion its index and ia its atom index.
  int ilev = 0;
  int iatlst = 0;
  int ion = 0;
  int ia = 0;
  // Raised before each use, so the first cross-section file gets unit 35 and the next one 36.
  inunit.INUNIT = 34;
  basnum.NATOM = 0;
  io::write_fmt(6,
                "(//' EXPLICIT IONS INCLUDED'/' ----------------------'//' ION     N0    N1    NK    IZ'/)");
  for (int record = 1;; ++record) {
    int iati = 0, izion = 0, nlevs = 0, ilast = 0, ignored = 0, nonstd = 0;
    std::string typion, filei;
    if (io::read_list_stat(95, iati, izion, nlevs, ilast, ignored, nonstd, typion, filei) != 0 || ilast < 0)
      break;
    if (ilast > 0) {
      // Without an ion, ilev is still 0 and the assignments below would address level 0.
      if (ion == 0) quit("initia: ion record " + std::to_string(record) + " closes an atom before any ion");
      levpar.ENION(ilev) = 0;
      levpar.G(ilev) = ilast;
      // ILAST is normally the weight itself, but 1 asks for the tabulated ground-state weight
      // unless the ion is fully stripped. For IATI = 6 and IZION = 3, k = 3 and G becomes 2; for
      // IATI = 1 and IZION = 1 it stays 1.
      if (ilast == 1 && iati > izion) levpar.G(ilev) = ground_weight(iati, iati - izion);
      levpar.NQUANT(ilev) = 1;
      printp.LEVLAB(ilev) = FixedString<4>(typion).str() + "      ";
      levpar.IFWOP(ilev) = 0;
      // The closing stage has no ion index of its own, so its level is assigned to the ion below
      // it. ILK and IAT were already set when that ion was numbered, and ilev does not advance.
      levpar.IEL(ilev) = ion;
      atopar.NKA(ia) = ionpar.NNEXT(ion);
      continue;
    }

    ++ion;
    if (ion > MIONS) {
      quit("initia: ion record " + std::to_string(record) +
           " exceeds the limit MIONS = " + std::to_string(MIONS) + " explicit ions");
    }
    iondat.IATI(ion) = iati;
    iondat.IZION(ion) = izion;
    iondat.NLEVS(ion) = nlevs;
    TYPION(ion) = typion;
    ionfil.FILEI(ion) = file_name(filei, record, "model-atom file");
    ionpar.ILIMITS(ion) = -1;
    ionpar.IUPSUM(ion) = 0;
    ionpar.IUNBF(ion) = 0;
    ionfil.FIBF(ion) = "";
    int modeff = 1;
    if (iati == 1 && izion == 0) {
      ionpar.IUPSUM(ion) = -100;
      modeff = 2;
    }
    if (iati == 2 && izion == 1) modeff = 2;
    // Adding 10 to NONSTD sets ILIMITS to 0, and the remainder keeps its usual meaning: 12 leaves
    // 2 and still reads an extra record, while 10 leaves 0 and reads none.
    if (nonstd > 9) {
      io::write_list(6, "INITIA: QUANTUM NUMBERS AND ENERGY LIMITS WILL");
      io::write_list(6, "        BE IGNORED FOR ION ", iati, "    ", izion);
      ionpar.ILIMITS(ion) = 0;
      nonstd -= 10;
    }
    // A nonzero NONSTD means one more input item list follows this ion record, and its sign
    // selects the layout. Skipping that read would shift all later ion records.
    if (nonstd > 0) {
      io::read_list(95, ionpar.IUPSUM(ion), ignored, modeff, ignored);
    } else if (nonstd < 0) {
      std::string ignored1, ignored2, fibf;
      io::read_list(95, ignored, ignored, ignored1, ignored2, fibf);
      ionfil.FIBF(ion) = file_name(fibf, record, "cross-section file");
      // A blank name takes no unit and leaves IUNBF at 0.
      if (!ionfil.FIBF(ion).trimmed().empty()) {
        ++inunit.INUNIT;
        ionpar.IUNBF(ion) = inunit.INUNIT;
      }
      ionpar.IUPSUM(ion) = 1;
    }

    // Level numbering: the continuum level of an ion is the ground level of
    // the next ion of the same atom.
    if (iati == iatlst) {
      ionpar.NFIRST(ion) = ilev;
    } else {
      // The range tests come first so that IATEX is not indexed outside 1..MELEM.
      if (iati < 1 || iati > MELEM || atobln.IATEX(iati) <= 0) {
        quit("initia: ion record " + std::to_string(record) + " names atomic number " + std::to_string(iati) +
             ", which the element records do not make an explicit atom");
      }
      ionpar.NFIRST(ion) = ilev + 1;
      iatlst = iati;
      ia = atobln.IATEX(iati);
      atopar.N0A(ia) = ionpar.NFIRST(ion);
      // The highest atom index met, not a count of the atoms, since the ions need not come in
      // index order.
      basnum.NATOM = std::max(basnum.NATOM, ia);
    }
    if (nlevs < 1) {
      quit("initia: ion record " + std::to_string(record) + " gives " + std::to_string(nlevs) + " levels");
    }
    ionpar.NLAST(ion) = ionpar.NFIRST(ion) + nlevs - 1;
    ionpar.NNEXT(ion) = ionpar.NLAST(ion) + 1;
    if (ionpar.NNEXT(ion) > MLEV) {
      quit("initia: ion record " + std::to_string(record) +
           " exceeds the limit MLEV = " + std::to_string(MLEV) + " explicit levels");
    }
    ilev = ionpar.NNEXT(ion);
    // One more than the ion's charge: 0 for H-, 1 for H I, 2 for He II. The hydrogen and helium
    // tests below select ions by this value.
    ionpar.IZ(ion) = izion + 1;
    ionpar.MODEFF(ion) = modeff;
    for (int i = ionpar.NFIRST(ion); i <= ionpar.NLAST(ion); ++i) {
      levpar.IEL(i) = ion;
      levpar.IAT(i) = ia;
    }
    // IEL of the continuum level is left to the next record: the next ion of the atom claims it as
    // its ground level, or a closing record assigns it. A shared level thus has the upper ion in
    // IEL and the lower one in ILK.
    levpar.ILK(ilev) = ion;
    levpar.IAT(ilev) = ia;

    if (atopar.NZAT(ia) == 1) {
      auxind.IATH = ia;
      if (ionpar.IZ(ion) == 1) auxind.IELH = ion;
      if (ionpar.IZ(ion) == 0) auxind.IELHM = ion;
    }
    if (atopar.NZAT(ia) == 2) {
      auxind.IATHE = ia;
      if (ionpar.IZ(ion) == 1) auxind.IELHE1 = ion;
      if (ionpar.IZ(ion) == 2) auxind.IELHE2 = ion;
    }
    if (iprntr.IPRNTR >= 0) {
      io::write_fmt(6, "(A4,4I6)", TYPION(ion), ionpar.NFIRST(ion), ionpar.NLAST(ion), ionpar.NNEXT(ion),
                    ionpar.IZ(ion));
    }
  }
  basnum.NION = ion;
  // Enough as a total because shared levels are numbered once and the last continuum level has the
  // highest number.
  basnum.NLEVEL = ion > 0 ? ionpar.NNEXT(ion) : 0;

  if (auxind.IATH > 0) {
    // N0HAT is the first level of the whole atom and N0H that of H I. They differ when H- is
    // explicit: 1 and 2 in the case of a single H- level at the start of the list.
    auxind.N0HAT = atopar.N0A(auxind.IATH);
    auxind.N1H = ionpar.NLAST(auxind.IELH);
    auxind.NKH = ionpar.NNEXT(auxind.IELH);
    auxind.N0H = ionpar.NFIRST(auxind.IELH);
    auxind.N0HM = 0;
    if (auxind.IELHM > 0) {
      auxind.N0HM = ionpar.NFIRST(auxind.IELHM);
      // Overrides the keyword value, so this must stay after nstpar.
      opcpar.IOPHMI = 0;  // H- is then treated through its explicit levels
    }
  } else {
    auxind.N0HAT = 0;
    auxind.N1H = 0;
    auxind.NKH = 0;
    auxind.N0H = 0;
  }
  if (iprntr.IPRNTR > 0) print_basic_parameters();

  strpar.NMERG = 0;
  strpar.ILEVIN = 0;
  for (int i = 1; i <= basnum.NION; ++i) {
    // Has to precede the use of NQUANT, which this function itself fills in only for closing
    // levels.
    rdata(i);
    const int nff = levpar.NQUANT(ionpar.NLAST(i)) + 1;
    // nff is the quantum number just above the last bound level, and FRNFF scales as IZ squared
    // over nff squared. A last level with NQUANT = 9 divides by 100. The test prevents a division
    // by zero when NQUANT is -1, and FRNFF is then left unset here.
    if (nff > 0) {
      const int iz = ionpar.IZ(i);
      ionpar.FRNFF(i) = 3288050003018594.0 * double(iz * iz) / double(nff * nff);
    }
  }
  if (iprntr.IPRNTR > 0) print_levels();
  if (iprntr.IPRNTR >= 0) print_opacity_sources();

  // Turbulent velocity: values below 1000 are km/s.
  if (modelp.VTB < 1000) modelp.VTB *= 1e5;
  // VTB is in cm/s from here on, whichever unit was entered; the default of 2 has become 2e5 and
  // is printed as 2 km/s.
  io::write_fmt(
      6, "(//' TURBULENT VELOCITY  -  DEPTH-INDEPENDENT   VTURB =',1PE10.3,'  KM/S'/' ------------------'/)",
      modelp.VTB * 1e-5);
  // Stores the square of the velocity, in cm²/s², with the same value at each depth: 2 km/s gives
  // 4e10.
  for (int id = 1; id <= basnum.ND; ++id) modelp.VTURB2(id) = modelp.VTB * modelp.VTB;
}

}  // namespace korvane
