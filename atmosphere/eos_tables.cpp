// Equation-of-state tables of the model's depths: number densities and
// partition functions of neutral and singly ionised atoms and of molecules,
// the hydrogen species, the mean molecular weight and the fractions of
// helium, carbon, nitrogen and oxygen, with the shares of the last three
// held in molecules.

#include "atmosphere/eos_tables.hpp"

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "atmosphere/electron_density.hpp"
#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"

namespace korvane {

namespace {

// Elements of the tables; those up to 28 are printed.
constexpr std::array<int, 38> ELEMENTS = {1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14,
                                          15, 16, 17, 19, 20, 21, 22, 23, 24, 25, 26, 28, 29,
                                          32, 35, 37, 38, 39, 40, 41, 53, 56, 57, 58, 60};
// Molecules of the tables on units 53 and 54.
constexpr std::array<int, 20> TABLE_MOLECULES = {2,  3,  4,  5,  6,   7,   8,   12,  17,  25,
                                                 29, 30, 32, 34, 122, 126, 134, 179, 198, 214};

using Weights = std::initializer_list<std::pair<int, int>>;  // (molecule, atoms of the element)
// Each pair gives a molecule index and the atoms one such molecule holds, so {2, 2} adds two
// hydrogen nuclei per molecule 2 and {37, 4} adds four per molecule 37. Index 1 is the negative
// hydrogen ion, so its nucleus is counted through this list and not with the neutral or ionised
// atoms.
constexpr Weights HYDROGEN = {{1, 1},   {2, 2},   {3, 2},   {4, 1},   {5, 1},   {12, 1},  {13, 2},
                              {14, 1},  {15, 1},  {16, 1},  {17, 1},  {32, 1},  {34, 1},  {37, 4},
                              {38, 2},  {39, 3},  {40, 2},  {41, 3},  {57, 2},  {118, 1}, {133, 1},
                              {140, 2}, {141, 3}, {142, 4}, {148, 1}, {149, 2}, {222, 1}};
constexpr Weights CARBON = {{5, 1},  {6, 1},  {7, 1},  {8, 2},  {13, 4},  {14, 1},  {15, 2},  {20, 1},
                            {37, 1}, {38, 1}, {39, 1}, {44, 1}, {118, 1}, {119, 1}, {437, 1}, {453, 1}};
constexpr Weights NITROGEN = {{7, 1},  {9, 2},   {11, 1},  {12, 1},  {14, 1},  {23, 1},  {24, 1}, {40, 1},
                              {41, 1}, {109, 1}, {152, 1}, {347, 1}, {438, 1}, {452, 1}, {454, 1}};
constexpr Weights OXYGEN = {{3, 1},   {4, 1},   {6, 1},   {10, 2},  {11, 1},  {25, 1},  {26, 1},  {29, 1},
                            {30, 1},  {31, 1},  {35, 1},  {44, 2},  {49, 1},  {51, 1},  {54, 1},  {56, 2},
                            {65, 1},  {66, 2},  {84, 1},  {109, 1}, {113, 1}, {115, 1}, {118, 1}, {119, 1},
                            {126, 1}, {134, 1}, {153, 1}, {179, 1}, {184, 1}, {185, 2}, {200, 1}, {216, 1},
                            {221, 1}, {247, 2}, {292, 1}, {439, 1}, {453, 1}, {454, 1}};

// Atoms of one element held in molecules at depth ID, per cm^3.
double in_molecules(const Weights& w, int ID) {
  // A weighted sum over the list: with 1e10 of a molecule of weight 2 and 1e9 of one of weight 4,
  // the result is 2.4e10 nuclei per cm^3.
  double s = 0;
  for (const auto& [m, n] : w) s += n * moltst.ANMOL(m, ID);
  return s;
}

// Shared by all calls in the process, so the rows of later depths and later calls follow the same
// single set of headers.
bool headers_due = true;  // the table headers are still to be written

}  // namespace

void eospri_reset() { headers_due = true; }

// Each depth goes through densities, printed sums, fractions and table rows in that order. Above
// TMOLIM the densities are recomputed here, and ANNEU, ANION, ANAT2, WMM and the first two entries
// of ANMOL keep the new values after the return. At cooler depths the stored arrays are only read.
void eospri() {
  constexpr double HMASS = 1.67333e-24;
  // Fit of log10 K of the molecular hydrogen ion in 5040 / T (32-bit coefficients).
  constexpr std::array<double, 5> CH2P = {11.33899974822998, -2.974989891052246, 0.04108420014381409,
                                          -0.003585499944165349, 0.000131844004499726};
  auto& ANMOL = moltst.ANMOL;
  auto& ANNEU = moltst.ANNEU;
  auto& ANION = moltst.ANION;

  // A negative IFEOS is the stride: -5 prints depths 1, 6, 11 and so on. Zero or a positive value
  // gives a stride of 1, which also keeps the loop advancing.
  const int ISTP = basicm.IFEOS < 0 ? -basicm.IFEOS : 1;
  for (int ID = 1; ID <= basnum.ND; ID += ISTP) {
    const double T = modelp.TEMP(ID);
    double ANE = modelp.ELEC(ID);
    // Electrons plus heavy particles, the latter being the mass density over the mean mass WMM of
    // one heavy particle.
    double ANN = modelp.ELEC(ID) + modelp.DENS(ID) / inppar.WMM(ID);
    // Equality counts as cool, so eldens below is called only for T above TMOLIM and cannot enter
    // its molecular branch, which needs T below that limit.
    const bool cool = T <= molflg.TMOLIM;

    if (!cool) {
      // The balance of a hotter depth gives densities per hydrogen nucleus;
      // scaled to absolute densities, they change the mean mass and so the
      // particle density; repeated while that grows (at most 50 times).
      for (int pass = 1; pass <= 50; ++pass) {
        const double ANN0 = ANN;
        // The value passed in ANE is no starting guess: eldens begins from NERELA times ANN, with
        // NERELA left by the previous pass or depth when it is positive, and overwrites ANE.
        eldens(ID, T, ANN, ANE);
        ANMOL(1, ID) = hydmol.AHMIN;
        ANMOL(2, ID) = hydmol.AH2;
        ANNEU(1, ID) = hydato.ANHNEU;
        ANION(1, ID) = hydato.ANP;
        // Hydrogen nuclei per cm^3, since WMY times HMASS is the mass per hydrogen nucleus: a
        // density of 1e-7 with WMY = 1.4 gives about 4.27e16.
        const double HPOP = modelp.DENS(ID) / inppar.WMY(ID) / HMASS;
        // The scaling is done in place, so it must follow a fresh eldens call in the same pass; a
        // second scaling of the same values would apply HPOP twice. Hydrogen has no second ion,
        // hence J > 1 for ANAT2.
        for (const int J : ELEMENTS) {
          ANNEU(J, ID) *= HPOP;
          ANION(J, ID) *= HPOP;
          if (J > 1 && J <= 30) ioniz2.ANAT2(J, ID) *= HPOP;
        }
        // ELEMENTS contains hydrogen, so the loop has also multiplied its densities, which were
        // absolute already. Both are put back here.
        ANNEU(1, ID) = hydato.ANHNEU;
        ANION(1, ID) = hydato.ANP;
        // Each hydrogen molecule turns two particles into one, so the count per nucleus falls by
        // the number of molecules per nucleus. With YTOT = 1.1, WMY = 1.4 and 0.1 molecules per
        // nucleus, WMM rises from 1.27 to 1.4 HMASS.
        inppar.WMM(ID) = HMASS * inppar.WMY(ID) / (inppar.YTOT(ID) - ANMOL(2, ID) / HPOP);
        ANN = ANE + modelp.DENS(ID) / inppar.WMM(ID);
        // The test is signed: a relative growth of 2e-5 asks for another pass, while one of 5e-6,
        // any decrease or a NaN ends the loop.
        if (!((ANN - ANN0) / ANN0 > 9.999999747378752e-6)) break;
      }
    }

    const auto symbol = [](int J) { return atobln.TYPAT(J).str().substr(0, 3); };
    double ATOT = 0, CTOT = 0;
    io::write_line(6, " ");
    io::write_list(6, "atomic number densities and partition functions");
    io::write_line(6, " ");
    for (const int J : ELEMENTS) {
      if (J <= 28) io::write_fmt(6, "(i4,a3,3x,1p2e12.4)", J, symbol(J), ANNEU(J, ID), moltst.PFNEU(J, ID));
      // Outside the print condition, so the heavier elements enter the sum although they have no
      // printed line.
      ATOT += ANNEU(J, ID);
    }
    io::write_line(6, " ");
    io::write_list(6, "ionic number densities and partition functions");
    io::write_line(6, " ");
    for (const int J : ELEMENTS) {
      if (J <= 28)
        io::write_fmt(6, "(i4,a3,'+',2x,1p2e12.4)", J, symbol(J), ANION(J, ID), moltst.PFION(J, ID));
      CTOT += ANION(J, ID);
    }
    // CTOT stays separate because the summary prints it, less the negative hydrogen ions, beside
    // ANE as a charge check. Doubly ionised atoms enter neither sum.
    ATOT += CTOT;
    if (cool) {
      io::write_fmt(6, "(/ 'Molecular number densities and partition functions'/)");
      for (int I = 1; I <= molflg.NMOLEC; ++I) {
        if (ANMOL(I, ID) > 1.0000000036274937e-15 * ANN) {
          io::write_fmt(6, "(i4,1x,A8,1x,1pe12.4,1x,e12.4)", I, molpar.MOLNAM(I), ANMOL(I, ID),
                        moltst.PFMOL(I, ID));
        }
        // The threshold above limits the printing alone; molecules too rare to be listed still
        // count, so that ANE + ATOT can be compared with ANN in the summary.
        ATOT += ANMOL(I, ID);
      }
    }

    // H- by the Saha relation, H2+ from the fit of its equilibrium constant.
    const double AHMI =
        ANE * 1.0352999825903085e-16 / T / std::sqrt(T) * std::exp(8762.900390625 / T) * ANNEU(1, ID);
    const double TE = 5040 / T;
    double LOGK = 0;
    // Horner's scheme from the highest coefficient down. At T = 5040 K, TE is 1 and LOGK is the
    // plain sum of the coefficients, about 8.4016.
    for (int k = 4; k >= 0; --k) LOGK = LOGK * TE + CH2P[std::size_t(k)];
    const double TK = 1.3805399578048716e-16 * T;
    // The constant applies to partial pressures, so each of the two densities brings a factor TK,
    // and the division by TK below turns the result back into a density. At 5040 K, densities of
    // 1e16 and 1e12 give about 2.8e7. If either is zero, the logarithm is minus infinity and ANH2B
    // becomes 0.
    const double PH2 = 2 * std::log10(TK) + std::log10(ANNEU(1, ID) * ANION(1, ID)) - LOGK;
    const double ANH2B = std::pow(10.0, PH2) / TK;

    // Total hydrogen nuclei in all counted forms, the common divisor of the fractions below; it
    // must be set before atoms is called.
    const double HTOT = ANNEU(1, ID) + ANION(1, ID) + in_molecules(HYDROGEN, ID);
    const auto atoms = [&](int J) { return (ANNEU(J, ID) + ANION(J, ID) + ioniz2.ANAT2(J, ID)) / HTOT; };
    const double FHE = atoms(2);
    const double FCM = in_molecules(CARBON, ID) / HTOT;
    const double FNM = in_molecules(NITROGEN, ID) / HTOT;
    const double FOM = in_molecules(OXYGEN, ID) / HTOT;
    // The molecular share is kept apart from the total for the last columns of unit 52: 3e-4 in
    // molecules and 1e-4 in atoms give FC = 4e-4 and a printed share of 0.75.
    const double FC = FCM + atoms(6);
    const double FN = FNM + atoms(7);
    const double FO = FOM + atoms(8);
    const auto& AB = atobln.ABNDEP;

    // The order is tied to the labels of the format below, which consumes exactly 37 values; some
    // densities appear twice because two rows show them. AHMI and ANH2B stand beside the stored
    // densities as independent comparisons.
    const std::array<double, 37> summary = {T,
                                            modelp.DENS(ID),
                                            ANN,
                                            ANE + ATOT,
                                            ANE,
                                            CTOT - ANMOL(1, ID),
                                            ANNEU(1, ID),
                                            ANION(1, ID),
                                            ANMOL(1, ID),
                                            ANMOL(2, ID),
                                            ANMOL(312, ID),
                                            ANMOL(426, ID),
                                            ANH2B,
                                            HTOT,
                                            ANMOL(1, ID),
                                            AHMI,
                                            ANMOL(1, ID) / AHMI,
                                            ANNEU(6, ID),
                                            ANION(6, ID),
                                            ANMOL(6, ID),
                                            ANMOL(37, ID),
                                            ANNEU(7, ID),
                                            ANION(7, ID),
                                            ANMOL(9, ID),
                                            ANMOL(41, ID),
                                            ANNEU(8, ID),
                                            ANION(8, ID),
                                            ANMOL(3, ID),
                                            ANMOL(6, ID),
                                            FHE,
                                            FHE / AB(2, ID),
                                            FC,
                                            FC / AB(6, ID),
                                            FN,
                                            FN / AB(7, ID),
                                            FO,
                                            FO / AB(8, ID)};
    io::write_fmt(
        6,
        "(/'EOS useful quantities - summary'//'T,rho       ',f13.2,1pe13.5/'N           ',1p2e13.5/"
        "'n_e         ',1p2e13.5/'H,H+,H-,H2  ',1p4e13.5/'H2-,H2+,H2+b',1p3e13.5/'Htot        ',1pe13.5/"
        "'H-          ',1p3e13.5/'C,C+,CO,CH4 ',1p4e13.5/'N,N+,N2,NH3 ',1p4e13.5/"
        "'O,O+,H2O,CO ',1p4e13.5/'He/H        ',1p2e13.5/'C/H         ',1p2e13.5/"
        "'N/H         ',1p2e13.5/'O/H         ',1p2e13.5/)",
        summary);

    std::array<FixedString<6>, 20> names;
    for (std::size_t k = 0; k < names.size(); ++k) names[k] = molpar.MOLNAM(TABLE_MOLECULES[k]).view();
    // All four headers are written together at the first depth printed, even a hot one that adds
    // no row to units 53 and 54.
    if (headers_due) {
      io::write_fmt(52,
                    "('    T      rho     w_mol    Ne/Ntot  N(Htot)    ','n(H)   n(H2)',6x,"
                    "'a(He)   a(C)    a(N)    a(O)   molfr(C) molfr(N) molfr(O)'/)");
      io::write_fmt(51,
                    "('    T      rho     w_mol      N        Ne     N(Htot)   ', "
                    "'N(H)    N(H+)    N(H-)   N(H2)    N(H2-)    N(H2+)'/)");
      io::write_fmt(53, "(' log10(N/U)'/'   T     rho   ',20a6/)", names);
      io::write_fmt(54, "(' log10[N/n(H)]'/'   T     rho   ',20a6/)", names);
      headers_due = false;
    }
    const double WMOL = inppar.WMM(ID) / HMASS;
    // The molecular hydrogen column here holds nuclei, twice the number of molecules, so that it
    // compares directly with HTOT; the row on unit 51 gives the molecules themselves.
    io::write_fmt(52, "(f8.1,1pe9.2,0pf8.5,1x,1p4e9.2,1x,0p4f8.5,1x,1p3e9.2,1x,3e9.2,1x,3e9.2)", T,
                  modelp.DENS(ID), WMOL, ANE / ANN, HTOT, ANNEU(1, ID), 2 * ANMOL(2, ID), FHE / AB(2, ID),
                  FC / AB(6, ID), FN / AB(7, ID), FO / AB(8, ID), FCM / FC, FNM / FN, FOM / FO);
    io::write_fmt(51, "(f8.1,1pe9.2,0pf8.5,1x,1p10e9.2)", T, modelp.DENS(ID), WMOL, ANN, ANE, HTOT,
                  ANNEU(1, ID), ANION(1, ID), ANMOL(1, ID), ANMOL(2, ID), ANMOL(312, ID), ANMOL(426, ID));
    if (cool) {
      std::array<double, 20> perpf{}, perh{};
      // The columns follow TABLE_MOLECULES as the header names do, so both stay aligned if that
      // list changes. A density of 1e12 with a partition function of 100 and HTOT = 1e16 gives
      // 10.0 on unit 53 and -4.0 on unit 54.
      for (std::size_t k = 0; k < perpf.size(); ++k) {
        const int m = TABLE_MOLECULES[k];
        perpf[k] = std::log10(ANMOL(m, ID) / moltst.PFMOL(m, ID));
        perh[k] = std::log10(ANMOL(m, ID) / HTOT);
      }
      const double LRHO = std::log10(modelp.DENS(ID));
      io::write_fmt(53, "(2f6.1,1x,20f6.1)", T, LRHO, perpf);
      io::write_fmt(54, "(2f6.1,1x,20f6.1)", T, LRHO, perh);
    }
  }
}

}  // namespace korvane
