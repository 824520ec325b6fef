// Identification tables of a set: one record per atomic (unit 12) and
// molecular (unit 15) line inside the set, with its ratio of line-centre to
// continuum opacity at one depth and a curve-of-growth equivalent width.
#include "linelist/identification.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "linelist/damping.hpp"
#include "linelist/records.hpp"
#include "synthesis/records.hpp"

namespace korvane {

namespace {

constexpr double C_ANG = 2.997925e18;  // Angstrom/s

// Roman numerals of the stages 1..30, 4 characters each.
constexpr std::array<const char*, 30> kNumerals = {
    " I  ", " II ", " III", " IV ", " V  ", " VI ", " VII", "VIII", " IX ", " X  ",
    " XI ", " XII", "XIII", " XIV", " XV ", " XVI", "XVII", " 18 ", " XIX", " XX ",
    " XXI", "XXII", " 23 ", "XXIV", "XXV ", "XXVI", " 27 ", " 28 ", "XXIX", " XXX"};

// The stage as the table prints it: its numeral, or beyond 30 its number
// between blanks in the same 4 characters.
std::string numeral(int stage) {
  if (stage >= 1 && stage <= 30) return kNumerals[static_cast<std::size_t>(stage - 1)];
  char buf[16];
  std::snprintf(buf, sizeof buf, " %2d ", stage);
  std::string s = buf;
  return s.size() <= 4 ? s : s.substr(s.size() - 4);
}

// Curve-of-growth estimate of the equivalent width in Doppler widths from
// the line-to-continuum ratio STR0 and the damping AGAM.
double growth(double STR0, double AGAM) {
  double W = STR0 > 1.2 ? std::sqrt(std::log(STR0)) : STR0 * 0.886 * (1 - (0.707 - 0.577 * STR0) * STR0);
  if (STR0 > 55) W = std::max(W, 0.5 * std::sqrt(3.14 * AGAM * STR0));
  return W;
}

// log gf and lower-level energy (cm^-1) of a line from its stored terms.
double log_gf(double gfl) { return (gfl + double(4.201467f)) / double(2.3025851f); }
double lower_energy(double elo) { return elo / double(1.4387887f); }

// The explicit level as a number within its ion; 0 (or the stored value) for none.
int level_in_ion(int level) {
  if (level <= 0) return level;
  return level - ionpar.NFIRST(levpar.IEL(level)) + 1;
}

}  // namespace

std::string_view strength_mark(double w) {
  const double x = 10.0 * w;
  if (x >= 10000) return "****";
  if (x >= 1000) return " ***";
  if (x >= 100) return "  **";
  if (x >= 10) return "   *";
  if (x >= 1) return "   .";
  return "    ";
}

void idtab() {
  if (iprntr.IPRNTR < -1 || lintot.NLNSET == 0) return;
  const bool wind = basicm.ISPHER > 0;
  const int NFREQ = basnum.NFREQ;
  const double ALM0 = C_ANG / (wind ? freqsy.FREQSV(1) : freqsy.FREQ(1));
  const double ALM1 = C_ANG / (wind ? freqsy.FREQSV(NFREQ) : freqsy.FREQ(2));

  for (int i = 1; i <= lintot.NLNSET; ++i) {
    const int IL = lintot.SETLIN(i);
    const double FR = lintot.LINFRQ(IL);
    const double lambda = C_ANG / FR;
    if (lambda < ALM0 || lambda >= ALM1) continue;
    const int Z = lintot.LINION(IL) / 100;
    const int J = lintot.LINION(IL) % 100;

    // The depth where the line's nearest grid point reaches optical depth 2/3.
    int ID = basicm.IDSTD;
    const int ijc = linctr.IJCNTR(i);
    if (ijc >= 1 && ijc <= basnum.NFREQS) {
      const int iref = refdep.IREF(ijc);
      if (iref > 0 && iref < basnum.ND) ID = iref;
    }
    double AGAM = 0;
    profil(IL, Z, ID, AGAM);
    const double ABCNT = lindep.STIMS(ID) * modelp.POPNU(ID, J, Z) *
                         std::exp(double(lintot.LINGFL(IL)) - double(lintot.LINELO(IL)) / modelp.TEMP(ID));
    double DOP1 = prfqua.DOPINV(Z, ID);
    if (wind) DOP1 /= FR;
    const double cont =
        wind ? modelp.ABSCON(lintot.LINCON(IL), ID) : std::min(rteopa.RTABS(1, ID), rteopa.RTABS(2, ID));
    const double STR0 = DOP1 * ABCNT / cont;
    const double EQW = growth(STR0, AGAM) * 1000 * lambda / (FR * DOP1);
    io::write_fmt(12, "(F11.3,2X,A4,A4,F7.2,F12.3,1PE11.2,0PF8.1,1X,A4,3I4)", lambda, atobln.TYPAT(Z),
                  numeral(J), log_gf(lintot.LINGFL(IL)), lower_energy(lintot.LINELO(IL)), STR0, EQW,
                  strength_mark(EQW), level_in_ion(lintot.LINLLO(IL)), level_in_ion(lintot.LINLUP(IL)), ID);
  }
}

void idmtab() {
  if (iprntr.IPRNTR < -1) return;
  const bool wind = basicm.ISPHER > 0;
  const int NFREQ = basnum.NFREQ;
  const double ALM0 = C_ANG / freqsy.FREQ(1);
  const double ALM1 = C_ANG / (wind ? freqsy.FREQ(NFREQ) : freqsy.FREQ(2));
  const int MODRUN = basicm.MODRUN;

  if (iprntr.IPRNTR > 2) {
    if (MODRUN >= 0) {
      io::write_fmt(
          6,
          "(/' ',I4,'. SET (MOLECULAR LINES):', ' INTERVAL  ',F9.3,' -',F9.3,' ANGSTROMS'/ ' ------------')",
          lblank.ISETNO, ALM0, ALM1);
    }
    if (MODRUN >= 0 || (lblank.ISETNO == 1 && MODRUN == -1)) {
      io::write_line(6, "");
      io::write_line(6, std::string(14, ' ') + "LAMBDA  MOLECULE  LOG GF       ELO    LINE/CONT" +
                            std::string(2, ' ') + "EQ.WIDTH" + std::string(8, ' ') + "AGAM");
      io::write_line(6, "");
    }
  }

  const int ID = basicm.IDSTD;
  for (int ilist = 1; ilist <= moltot.NMLIST; ++ilist) {
    for (int i = 1; i <= moltot.NMLSET(ilist); ++i) {
      const int IL = moltot.MSETLN(i, ilist);
      const double FR = moltot.MLFRQ(IL, ilist);
      const double lambda = C_ANG / FR;
      if (lambda < ALM0 || lambda >= ALM1) continue;
      const int IMOL = moltot.MLMOL(IL, ilist);
      const double DOP1 = molpar.DOPMOL(IMOL, ID);
      const double AGAM =
          DOP1 * (gvdw(IL, ilist, ID) + moltot.MLGRD(IL, ilist) + modelp.ELEC(ID) * moltot.MLGST(IL, ilist));
      const double ABCNT =
          lindep.STIMS(ID) * molpar.MOLNU(IMOL, ID) *
          std::exp(double(moltot.MLGFL(IL, ilist)) - double(moltot.MLELO(IL, ilist)) / modelp.TEMP(ID)) *
          DOP1;
      double cont;
      if (wind) {
        // The continuum of the continuum frequency nearest to the line.
        int k = 1;
        for (int j = 2; j <= basnum.NFREQC; ++j) {
          if (std::abs(freqsy.FREQC(j) - FR) < std::abs(freqsy.FREQC(k) - FR)) k = j;
        }
        cont = modelp.ABSCON(k, ID);
      } else {
        cont = std::min(rteopa.RTABS(1, ID), rteopa.RTABS(2, ID));
      }
      const double STR0 = ABCNT / cont;
      const double EQW = growth(STR0, AGAM) * 1000 * lambda / (FR * DOP1);
      io::write_fmt(15, "(F13.3,2X,A4,4X,F7.2,F12.3,1PE11.2,0PF8.1,1X,A4, i4,1PE10.2)", lambda,
                    FixedString<4>(molpar.MOLNAM(IMOL).view()), log_gf(moltot.MLGFL(IL, ilist)),
                    lower_energy(moltot.MLELO(IL, ilist)), STR0, EQW, strength_mark(EQW), ID, AGAM);
    }
  }
}

}  // namespace korvane
