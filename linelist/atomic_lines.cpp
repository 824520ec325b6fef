// Reading and selection of the atomic line list, one portion per call: the
// list (text or binary) is positioned at the start of the interval, every
// record is decoded, its wavelength taken to vacuum where the run asks, and
// the line is kept when it is strong enough against the continuum at one or
// several depths; kept lines get their damping constants, extent, special
// profile and non-LTE data.
#include "linelist/atomic_lines.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/line_record.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "common/utilities.hpp"
#include "control/records.hpp"
#include "linelist/atomic_list.hpp"
#include "linelist/nlte_lines.hpp"
#include "linelist/records.hpp"
#include "linelist/special_lines.hpp"
#include "synthesis/records.hpp"

namespace korvane {

using namespace atomic_list;

namespace {

// Holds the record being decoded. It outlives the record loop's passes, so a field that a list
// read leaves untouched still carries the previous line's value unless the loop resets it first.
LineValues v;

// Run totals of the level matcher.
bool matcher_ready = false;
// These add up over all portions, unlike IL and INNLT0, which start again from zero in each call.
// They are cleared only with matcher_ready, so the closing log shows totals since the matcher was
// last set up.
int n_searched = 0, n_unmatched = 0, n_multiple = 0, n_unique = 0;

// The record of the rejection depths on unit 6, and the depth step of the
// depth-by-depth test (0: the standard-depth test).
int rejection_depths() {
  const int ND = basnum.ND;
  const int step = strength_test_step("INILIN");
  if (step > 0) {
    io::write_fmt(6, "(/' lines are rejected based on opacities at depths:'/)");
    for (int id = 1; id <= ND; id += step) {
      io::write_fmt(6, "(' ID =',i4,'  T = ',f10.1,',   DENS = ',1pe10.3/)", id, modelp.TEMP(id),
                    modelp.DENS(id));
    }
  } else {
    const int id = basicm.IDSTD;
    io::write_fmt(6,
                  "(/' lines are rejected based on opacities at the',           ' standard depth:'/        "
                  "                                       ' ID =',i4,'  T = ',f10.1,',   DENS = ',1pe10.3/)",
                  id, modelp.TEMP(id), modelp.DENS(id));
  }
  return step;
}

}  // namespace

namespace atomic_list {

namespace {

// Makes line IL storable in every per-line table; a table grows by
// doubling, so that a long portion costs few reallocations.
void make_room(int il) {
  // Growth is capped at the portion limit, but the outer maximum still guarantees room for il.
  // With a table of 4096 and il = 4097 the new size is 8192, or the limit if that is smaller.
  const auto grow = [il](auto& v) {
    if (il > v.size())
      v.ensure(std::max<long>(il, std::min<long>(std::max<long>(2 * v.size(), 4096), mlin0_portion)));
  };
  grow(lintot.LINFRQ);
  grow(lintot.LINELO);
  grow(lintot.LINEUP);
  grow(lintot.LINGFL);
  grow(lintot.LINEXT);
  grow(lintot.LINBNU);
  grow(lintot.LINION);
  grow(lintot.LINNLC);
  grow(lintot.LINLLO);
  grow(lintot.LINLUP);
  grow(linprf.LINGRD);
  grow(linprf.LINGST);
  grow(linprf.LINGVW);
  grow(linprf.LINPRC);
  grow(linprf.LINSPC);
  grow(linprf.LINGRI);
  // Only the wind mode fills and uses these two here, so other runs do not pay for them.
  if (basicm.ISPHER > 0) {
    grow(lintot.LINCON);
    grow(ipotls.LINPOT);
  }
}

// Damping constants larger than 10^38 do not fit the 32-bit per-line tables.
constexpr double kMaxLogDamping = 38;

// A power of ten as the tables form it.
double pow10(double x) { return std::exp(double(2.3025851f) * x); }

// Squared effective quantum number of the upper level of a line of element
// IAT, stage ION with upper-level energy EXCU (cm^-1), from the stage's
// ionisation potential; 25 where it is not known or not positive.
double xneff2_of(int IAT, int ION, double EXCU) {
  if (ION > atobln.ENEV.size2()) return 25;  // stages beyond the table of potentials
  // Takes the excitation energy from cm^-1 to eV and leaves the energy that still binds the upper
  // level. At or above the ionisation limit this is not positive, and the default of 25 is used.
  const double den = atobln.ENEV(IAT, ION) - EXCU / double(8067.6f);
  if (!(den > 0)) return 25;
  const double Z = ION;
  // Hydrogenic relation for the squared quantum number. A neutral stage (Z = 1) with 1.3595 eV
  // left gives 10; below about 0.54 eV the result would pass 25 and is capped there.
  const double x = Z * Z * double(13.595f) / den;
  return x > 25 ? 25 : x;
}

}  // namespace

// Prepares the portion that follows a cut one: it starts where the last one ended and aims again
// at the full run end, because the cut had shortened FRFIN. The list is rewound since
// skip_to_interval only reads forward. Without a pending cut nothing changes.
void restart_cut_list() {
  if (nxtini.NXTLIN != 1) return;
  limpar.ALAM0 = nxtini.ALEND;
  limpar.FRFIN = C_NM / nxtini.ALAST;
  nxtini.NXTLIN = 0;
  io::rewind(kList);
}

// The order of the reals is that of the text list, so both layouts fill the same fields.
void take_reals(const LineRecord& rec, LineValues& v) {
  v.ALAM = rec.R[0];
  v.ANUM = rec.R[1];
  v.GF = rec.R[2];
  v.EXCL = rec.R[3];
  v.QL = rec.R[4];
  v.EXCU = rec.R[5];
  v.QU = rec.R[6];
  v.AGAM = rec.R[7];
  v.GS = rec.R[8];
  v.GW = rec.R[9];
}

// Advances IL for a line that passed the selection and returns true when there is room for it.
// Otherwise IL goes back to the last stored line, the interval is shortened and NXTLIN asks for
// another portion; the caller must then leave its loop without storing.
bool count_line(int& IL, double& END, double CUTOFF, double ALAM, std::string_view format) {
  ++IL;
  if (IL <= mlin0_portion) return true;
  io::write_fmt(6, format, ALAM);
  IL = mlin0_portion;
  // The end is set CUTOFF before the last stored line, so that no line dropped here could lie
  // within CUTOFF of the shortened interval. With the last line at 500 nm and CUTOFF = 0.5 the
  // portion ends at 499.5 nm.
  END = C_NM / lintot.LINFRQ(IL) - CUTOFF;
  limpar.FRFIN = C_NM / END;
  nxtini.NXTLIN = 1;
  return false;
}

// Must run before the other store routines for the same IL, since it is what makes room in their
// tables. Energies go in as kelvin (E/k), and GFP is a natural logarithm.
void store_line(int IL, double FR0, double EPP, double GFP, int IAT, int ION, const LineValues& v) {
  make_room(IL);
  lintot.LINFRQ(IL) = FR0;
  lintot.LINELO(IL) = static_cast<float>(EPP);
  lintot.LINEUP(IL) = static_cast<float>(double(1.4387887f) * v.EXCU);
  lintot.LINGFL(IL) = static_cast<float>(GFP);
  // Packs element and stage into one integer: element 26 in stage 2 becomes 2602.
  lintot.LINION(IL) = 100 * IAT + ION;
  // A line of this portion keeps nothing of a line stored here before.
  lintot.LINNLC(IL) = lintot.LINLLO(IL) = lintot.LINLUP(IL) = 0;
  lintot.LINBNU(IL) = 0;
}

// Turns the logarithmic damping constants into plain values, with an estimate for each one not
// given. It changes v: an oversized constant is set to zero, which is the mark for "not given".
// The caller keeps warned across lines, so one message covers the portion.
void store_damping(int IL, int IAT, int ION, double FR0, LineValues& v, bool& warned) {
  const auto damping = [&](double& value) {
    if (value <= kMaxLogDamping) return;
    if (!warned) {
      io::write_list(kLog, "INILIN: damping constant 10**", value, "above 10**38 at", v.ALAM,
                     "nm replaced by its estimate (further ones in this portion too)");
      warned = true;
    }
    value = 0;
  };
  damping(v.AGAM);
  damping(v.GS);
  damping(v.GW);
  // The radiative estimate is the classical one, growing with the square of the frequency. It is
  // taken for negative logarithms too, whereas the two constants below are replaced only when
  // exactly zero.
  linprf.LINGRD(IL) = static_cast<float>(v.AGAM > 0 ? pow10(v.AGAM) : double(2.4734e-22f) * FR0 * FR0);
  double XNEFF2 = 25;
  const double Z = ION;
  if (v.GS == 0 || v.GW == 0) XNEFF2 = xneff2_of(IAT, ION, v.EXCU);
  // XNEFF2 is already a square, so the product is the fifth power of the effective quantum number.
  // The default 25 gives 1e-8 * 3125, about 3.1e-5.
  linprf.LINGST(IL) =
      static_cast<float>(v.GS != 0 ? pow10(v.GS) : 1e-8 * XNEFF2 * XNEFF2 * std::sqrt(XNEFF2));
  if (v.GW != 0) {
    linprf.LINGVW(IL) = static_cast<float>(pow10(v.GW));
  } else {
    // The mean squared radius is estimated in three ranges of element number. Element 20 or below
    // with XNEFF2 = 25 and Z = 1 gives 1562.5; element 26 in stage 2 gives 19 / 2 = 9.5; above
    // element 44 it is fixed at 0.5.
    const double R2 = IAT <= 20 ? 2.5 * (XNEFF2 / Z) * (XNEFF2 / Z) : (IAT <= 44 ? (45 - IAT) / Z : 0.5);
    linprf.LINGVW(IL) = static_cast<float>(double(4.5e-9f) * std::pow(R2, double(0.4f)));
  }
}

// IGRIE0 is the caller's running count for the portion and goes on rising when the widths table is
// full. A LINGRI above MGRIEM therefore means that no widths were stored for the line, and 0 means
// that none were asked for.
void store_profiles(int IL, int IAT, int ION, LineValues& v, int& IGRIE0, std::string_view griem_format) {
  linprf.LINSPC(IL) = IAT <= 2 ? ispec(IAT, ION, v.ALAM) : 0;
  if (IAT == 2) heset(IL, v.ALAM, v.EXCL, v.EXCU, ION, v.IPRF, v.ILWN, v.IUN);
  linprf.LINPRC(IL) = v.IPRF;
  linprf.LINGRI(IL) = 0;
  if (v.IPRF < 0) {
    ++IGRIE0;
    linprf.LINGRI(IL) = IGRIE0;
    if (IGRIE0 <= MGRIEM) {
      linprf.GRIWID(1, IGRIE0) = static_cast<float>(v.WGR1);
      linprf.GRIWID(2, IGRIE0) = static_cast<float>(v.WGR2);
      linprf.GRIWID(3, IGRIE0) = static_cast<float>(v.WGR3);
      linprf.GRIWID(4, IGRIE0) = static_cast<float>(v.WGR4);
    } else {
      // Kept with the standard damping: the widths table is full.
      io::write_fmt(6, griem_format, v.ALAM);
    }
  }
}

// Trims the interval to the lines actually kept and stops the run if a cut portion would make no
// progress. It needs the final IL, and DOPLAM in nm.
void adjust_interval(int IL, double ALAM00, double& END, double DOPLAM, double CUTOFF,
                     const std::string& cut) {
  // The set loop must reach the interval end, so it lies before the last lines.
  if (IL >= 1 && basicm.MODRUN != 1) {
    const double ALM1 = C_NM / lintot.LINFRQ(1);
    if (ALM1 > limpar.ALAM0) limpar.ALAM0 = std::max(ALM1 - 4 * DOPLAM, ALAM00);
    // Uses the last line but one, or the only line there is. FRFIN must follow END whenever END is
    // moved, as both describe the same limit.
    const double ALM2 = C_NM / lintot.LINFRQ(IL >= 2 ? IL - 1 : 1);
    if (END > ALM2) {
      END = ALM2 - 4 * DOPLAM;
      limpar.FRFIN = C_NM / END;
    }
  }
  if (nxtini.NXTLIN == 1 && END <= limpar.ALAM0) {
    stop_run(" inilin: the portion, cut at " + cut + ", ends, CUTOFF = " + std::to_string(CUTOFF) +
             " nm before its last line, at " + std::to_string(END) + " nm, not beyond its start at " +
             std::to_string(limpar.ALAM0) +
             " nm: the next portion would start there again (raise OPRMIN or "
             "lower CUTOFF)");
  }
}

}  // namespace atomic_list

// Takes and returns nm; the dispersion formula itself works in angstroms, with S the squared
// wavenumber in inverse square microns. For 500 nm S is 4, N1 about 279, and the result about
// 500.14 nm.
double air_to_vacuum(double alam) {
  double W = 10 * alam;
  const double S = 1e8 / (W * W);
  const double N1 = double(64.328f) + double(29498.1f) / (146 - S) + double(255.4f) / (41 - S);
  W = W * (1 + 1e-6 * N1);
  return double(0.1f) * W;
}

// Leaves the unit in front of the first record at or beyond from. Only the wavelength is read on
// the way. The list must be in ascending order, or lines of the interval placed before a longer
// wavelength are missed.
void skip_to_interval(int unit, bool binary, double from) {
  LineRecord first;
  first.NPR = 1;
  first.NPI = 0;
  double alam = 0;
  do {
    if (binary) {
      read_line_record(unit, first);
      alam = first.R[0];
    } else {
      io::read_fmt(unit, "(F10.4)", alam);
    }
  } while (!(alam >= from));
  // The record that ended the search belongs to the interval, so it is put back for the main loop
  // to read in full.
  io::backspace(unit);
}

// Returns 0 for the test at the standard depth alone, otherwise the stride through the depths.
// NDSTEP = 5 gives 5; 0 gives 0 outside the wind mode and 1 within it; a negative value gives 1.
int strength_test_step(std::string_view reader, bool note) {
  const int step = basnum.NDSTEP;
  if (step == 0 && basicm.ISPHER <= 0) return 0;
  if (step > 0) return step;
  if (note) {
    const std::string who(reader);
    if (step < 0) {
      // A negative step would examine no depth and drop every line.
      io::write_list(kLog, who + ": NDSTEP =", step, "is negative; every depth is examined");
    } else {
      io::write_list(kLog, who + ": wind mode with NDSTEP = 0; every depth is examined");
    }
  }
  return 1;
}

void refuse_identification_file(std::string_view list, const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The literal name is compared first, then the files themselves, which catches another path to
  // the same file. With the error code overload a file that does not exist counts as different
  // instead of throwing.
  const bool same = name == "fort.12" || fs::equivalent(name, io::file_name(12), ec);
  if (!same) return;
  stop_run(" " + std::string(list) + " \"" + name +
           "\" is the file of the line identification table (unit 12); rename the list (e.g. "
           "tabrook's \"fort.12\") and give the new name in \"fort.3\"");
}

// Makes the next inilin call set up the level matcher again, which is needed when the model behind
// it has changed.
void inilin_new_run() {
  matcher_ready = false;
  n_searched = n_unmatched = n_multiple = n_unique = 0;
}

// Reads one portion: set up the interval and thresholds, probe the layout, skip to the start, then
// decode, filter, test and store record by record. It may move ALAM0 and FRFIN, and NXTLIN = 1 on
// return means that a further call must continue the list.
void inilin() {
  const bool binary = lispar.IBIN(0) != 0;
  const std::string listfn(lispar.LISTFN(0).trimmed());
  refuse_identification_file("inilin: the atomic line list", listfn);
  io::open(kList, listfn, "OLD", binary ? "UNFORMATTED" : "FORMATTED");
  // The grid modes have their own reader, which takes over with the list already open on its unit.
  if (basicm.MODRUN < -2) {
    inilin_grid();
    return;
  }

  const int NLTOPT = basicm.NLTOPT;
  const int IDSTD = basicm.IDSTD;
  const int ND = basnum.ND;
  const int NFREQC = basnum.NFREQC;
  const double CUTOFF = blapar.CUTOFF;
  const double OPRMIN = blapar.OPRMIN;
  if (OPRMIN < 0) {
    stop_run(" inilin: the line/continuum opacity ratio OPRMIN = " + std::to_string(OPRMIN) +
             " is negative; give 0 (keep every line) or a positive ratio");
  }

  // Rejection depths; counters of the call.
  const int step = rejection_depths();
  int IL = 0, INNLT0 = 0, IGRIE0 = 0;

  // Has to come before the entry values below, which are derived from the ALAM0 and FRFIN that it
  // may replace.
  restart_cut_list();

  // Entry values.
  const double ALAM00 = limpar.ALAM0;
  double END = C_NM / limpar.FRFIN;  // the interval end, nm
  // Doppler width at the interval start in frequency units; DOPLAM is the same width in nm. The
  // standard-depth test uses this one width for the whole portion.
  const double DW0 = blapar.DOPSTD * 1e7 / limpar.ALAM0;
  double DOPLAM = DW0 * limpar.ALAM0 * limpar.ALAM0 / C_NM;
  const double AVAB = OPRMIN * modelp.ABSREF(IDSTD);
  if (step == 0 && OPRMIN > 0 && !(AVAB > 0)) {
    stop_run(" inilin: the reference continuum opacity ABSREF at the standard depth " +
             std::to_string(IDSTD) + " is " + std::to_string(modelp.ABSREF(IDSTD)) +
             "; no line can be selected against it");
  }
  // Index in the continuum grid, carried from line to line. It only moves towards lower frequency,
  // which works because the lines come in order of rising wavelength.
  int IJC = 2;

  // The call with a zero first argument sets the matcher up, once for all portions; the later
  // calls pass 1 and a line.
  if (NLTOPT >= 1 && !matcher_ready) {
    int ieven = 0, innlt = 0, ilmatch = 0;
    nltset(0, 0, 0, 0, limpar.ALAM0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ieven, innlt, ilmatch);
    matcher_ready = true;
    n_searched = n_unmatched = n_multiple = n_unique = 0;
  }

  // Quantum-number option.
  bool limits = false;
  for (int i = 1; i <= basnum.NION; ++i) limits = limits || ionpar.ILIMITS(i) == 1;
  // When no ion asks for quantum-number limits, a positive option is raised to 20, which lands in
  // the branch for 10 and above where the limits are blanked.
  if (!limits && nxtini.LLOPT > 0) nxtini.LLOPT = 20;
  const int LLOPT = nxtini.LLOPT;

  // Layout probe on the record at hand (the first of the file).
  bool quantum = false;
  LineRecord rec;
  if (!binary) {
    FixedString<1000> cadena;
    io::read_fmt(kList, "(1000a)", cadena);
    io::backspace(kList);
    int now = 0;
    count_words(cadena.view(), now);
    // The basic record has eleven items, ten reals and INEXT, so a twelfth word shows that quantum
    // numbers follow.
    quantum = now >= 12;
    if (!quantum) io::write_list(kLog, "INILIN: NO quantum numbers given in linelist");
  } else {
    // Asks for the long layout first. A positive status means the record is too short for it, and
    // the list is then read with one integer per record. The backspace below returns the probed
    // record.
    rec.NPR = 10;
    rec.NPI = 7;
    const int status = read_line_record_stat(kList, rec);
    if (status < 0) {
      stop_run("end of file on unit " + std::to_string(kList) + " (file \"" + io::file_name(kList) +
               "\"): the binary line list is empty");
    }
    io::backspace(kList);
    quantum = status == 0;
    if (!quantum) io::write_list(kLog, "INILIN: no quantum numbers in binary linelist");
  }
  if (LLOPT >= 10) io::write_list(kLog, "INILIN: if present, quant. num. limits are ignored");
  rec.NPR = 10;
  rec.NPI = quantum ? 7 : 1;

  // Lines up to CUTOFF outside the interval can still contribute inside it, so reading starts that
  // much earlier and, at the other end, stops that much later.
  skip_to_interval(kList, binary, limpar.ALAM0 - CUTOFF);

  int unreadable = 0;
  bool damping_warned = false;

  // Record loop.
  for (;;) {
    // These fields must not survive from the previous record: an old ILWN would make the line look
    // as if it had explicit levels, and old GS or GW would replace the estimates.
    v.ILWN = v.IUN = v.IPRF = 0;
    v.GS = v.GW = 0;
    if (!binary) {
      int status;
      if (quantum) {
        status = io::read_list_stat(kList, v.ALAM, v.ANUM, v.GF, v.EXCL, v.QL, v.EXCU, v.QU, v.AGAM, v.GS,
                                    v.GW, v.INEXT, v.ISQL, v.ILQL, v.IPQL, v.ISQU, v.ILQU, v.IPQU);
      } else {
        status = io::read_list_stat(kList, v.ALAM, v.ANUM, v.GF, v.EXCL, v.QL, v.EXCU, v.QU, v.AGAM, v.GS,
                                    v.GW, v.INEXT);
      }
      if (status < 0) break;
      // A bad text record costs only that line and is counted for the log, while a short binary
      // record stops the run, since the layout was fixed by the probe.
      if (status > 0) {
        ++unreadable;
        continue;
      }
      // A nonzero INEXT announces a continuation record. It is read at once, even if the line is
      // rejected later, or it would be taken for the next line.
      if (v.INEXT != 0) io::read_list(kList, v.WGR1, v.WGR2, v.WGR3, v.WGR4, v.ILWN, v.IUN, v.IPRF);
    } else {
      const int status = read_line_record_stat(kList, rec);
      if (status < 0) break;
      if (status > 0) {
        stop_run("binary line record shorter than 10 reals and " + std::to_string(rec.NPI) +
                 " integers on unit " + std::to_string(kList) + ", file \"" + io::file_name(kList) + "\"");
      }
      take_reals(rec, v);
      if (quantum) {
        v.ISQL = rec.I[1];
        v.ILQL = rec.I[2];
        v.IPQL = rec.I[3];
        v.ISQU = rec.I[4];
        v.ILQU = rec.I[5];
        v.IPQU = rec.I[6];
      }
    }
    // Each pair of quantum numbers whose flag is 0 becomes -1 here, before the matcher receives
    // it.
    if (LLOPT >= 10) {
      if (qflags.ISPICK == 0) v.ISQL = v.ISQU = -1;
      if (qflags.ILPICK == 0) v.ILQL = v.ILQU = -1;
      if (qflags.IPPICK == 0) v.IPQL = v.IPQU = -1;
    }
    // read_switches leaves AIRLIM at 2000, or at 1e18 for a negative end wavelength, so only the
    // latter converts. It is done before the end test and before FR0, which both need the final
    // wavelength.
    if (inppar.AIRLIM > 2000 && v.ALAM > 200) v.ALAM = air_to_vacuum(v.ALAM);
    if (v.ALAM > END + CUTOFF) break;

    // Filters: hydrogen and codes above 99.31, He II with its own treatment,
    // stages outside the ionisation balance.
    if (v.ANUM < double(1.9f) || v.ANUM > double(99.31f)) continue;
    if (he2par.IFHE2 > 0 && std::abs(v.ANUM - double(2.01f)) < 1e-4) continue;
    const double FR0 = C_NM / v.ALAM;
    const int IAT = static_cast<int>(v.ANUM);
    // The hundredths of the code give the charge. For 26.01 the sum is 100 * 0.0101 = 1.01, cut to
    // 1, so ION = 2. The added 1e-4 keeps a fraction stored slightly below 0.01 from being cut to
    // 0.
    const int ION = static_cast<int>(100 * (v.ANUM - IAT + 1e-4)) + 1;
    if (ION > atoini.NSTAGE(IAT)) continue;
    v.EXCL = std::abs(v.EXCL);
    v.EXCU = std::abs(v.EXCU);
    // The lower level must come first for the Boltzmann factor and the matcher. All quantities of
    // the two levels are swapped together, and IEVEN = 0 tells nltset that it happened.
    int IEVEN = 1;
    if (v.EXCL > v.EXCU) {
      std::swap(v.EXCL, v.EXCU);
      std::swap(v.QL, v.QU);
      std::swap(v.ISQL, v.ISQU);
      std::swap(v.ILQL, v.ILQU);
      std::swap(v.IPQL, v.IPQU);
      IEVEN = 0;
    }
    // GF is a decimal logarithm; GFP is the natural one with the constant of the line opacity
    // included. GF = -1 gives about -6.50.
    const double GFP = double(2.3025851f) * v.GF - double(4.201467f);
    const double EPP = double(1.4387887f) * v.EXCL;

    // Strength against the continuum.
    double AB0 = 0;
    double DW = DW0;
    if (step == 0) {
      const double GX = GFP - EPP / blapar.TEMSTD;
      // Below this limit the exponential is under 1e-13; AB0 stays 0 and the line is dropped, even
      // with OPRMIN = 0.
      if (GX > -30) {
        const double x = std::exp(GX) * modelp.POPNU(IDSTD, ION, IAT) / DW0;
        // AB0 is the line strength in units of the threshold, so 1 is the limit for keeping it.
        // With OPRMIN = 0 there is no threshold, and infinity lets every positive strength pass.
        AB0 = OPRMIN > 0 ? x / AVAB : (x > 0 ? std::numeric_limits<double>::infinity() : 0);
      }
    } else {
      // In the depth-by-depth test the width is taken at the line's own wavelength. DOPLAM is left
      // at the value of the last line tested, which adjust_interval then uses.
      DW = blapar.DOPSTD * 1e7 / v.ALAM;
      DOPLAM = DW * v.ALAM * v.ALAM / C_NM;
      while (IJC <= NFREQC && freqsy.FREQC(IJC) > FR0) ++IJC;
      IJC = std::min(IJC, NFREQC);
      // The first depth where the line is strong enough settles the matter, so AB0 is the strength
      // at that depth and not the largest one.
      for (int id = 1; id <= ND; id += step) {
        const double T = modelp.TEMP(id);
        const double GX = GFP - EPP / T;
        if (!(GX > -30)) continue;
        const double DOPS =
            FR0 * double(3.33564e-11f) * std::sqrt(modelp.VTURB2(id) + 1.65e8 * T / atobln.AMAS(IAT));
        const double x = std::exp(GX) * modelp.POPNU(id, ION, IAT);
        const double cont = modelp.ABSCON(IJC, id);
        if (OPRMIN > 0 && !(cont > 0)) {
          stop_run(" inilin: the continuum opacity ABSCON at depth " + std::to_string(id) +
                   " and continuum frequency " + std::to_string(IJC) + " is " + std::to_string(cont) +
                   "; no line can be selected against it");
        }
        const double ab =
            OPRMIN > 0 ? x / (OPRMIN * cont * DOPS) : (x > 0 ? std::numeric_limits<double>::infinity() : 0);
        if (ab >= 1) {
          AB0 = ab;
          break;
        }
      }
    }
    // Written as a negation so that a strength that is not a number is rejected too.
    if (!(AB0 >= 1)) continue;

    // Count; the line beyond the portion's limit is not stored.
    if (!count_line(IL, END, CUTOFF, v.ALAM,
                    "(' **** MORE LINES THAN MLIN0, LINE LIST TRUNCATED '/       '       AT LAMBDA',F15.4,'  "
                    "NM'/)")) {
      break;
    }
    store_line(IL, FR0, EPP, GFP, IAT, ION, v);
    if (basicm.ISPHER > 0) {
      lintot.LINCON(IL) = IJC;
      ipotls.LINPOT(IL) = v.EXCL < 198310.765625 ? 1 : (v.EXCL < 438908.84375 ? 2 : 3);
    }

    store_damping(IL, IAT, ION, FR0, v, damping_warned);

    // Extent of the wings.
    double EXT;
    if (IAT <= 2) {
      EXT = std::sqrt(10 * AB0);
    } else {
      // Lighter elements get a tenfold strength and so wider wings. AB0 = 10 gives an extent of 10
      // Doppler widths for element 14, but the minimum of 3.17 for element 26.
      const double EX0 = IAT <= 14 ? 10 * AB0 : AB0;
      EXT = EX0 > 10 ? std::sqrt(EX0) : double(3.17f);
    }
    lintot.LINEXT(IL) = static_cast<float>(DW * EXT);

    store_profiles(IL, IAT, ION, v, IGRIE0,
                   "(' **** MORE LINES WITH GRIEM PROFILES THAN MGRIEM'/        '       FOR LINES WITH "
                   "LAMBDA GREATER THAN',F15.4,'  NM'/)");

    // Non-LTE: approximate subsets, lines with explicit levels, matching.
    if ((NLTOPT == -2 && IAT <= 20 && v.EXCL <= 1000) || (NLTOPT == -3 && v.EXCL <= 1000) || NLTOPT == -4) {
      v.QU = -std::abs(v.QU);
    }
    lintot.LINNLC(IL) = 0;
    // A negative quantum number in the list, or the sign set just above, marks a line for non-LTE
    // treatment without matching. ILWN = -1 sends it to the explicit branch below and past nltset.
    if (v.QU < 0 || v.QL < 0) {
      v.ILWN = -1;
      v.QU = std::abs(v.QU);
      v.QL = std::abs(v.QL);
    }
    // The portion is full of tabulated non-LTE lines: it ends as a cut
    // portion does, before the last line kept, and the next one goes on.
    const auto too_many_nlte = [&] {
      io::write_fmt(
          6,
          "(' **** MORE LINES IN NLTE OPTION THAN MNLT'/               '       FOR LINES WITH LAMBDA "
          "GREATER THAN',F15.4,'  NM'/)",
          v.ALAM);
      // The line at hand is already stored, so it is taken off again and the interval ends CUTOFF
      // before the one preceding it.
      --IL;
      nxtini.NXTLIN = 1;
      if (IL >= 1) {
        END = C_NM / lintot.LINFRQ(IL) - CUTOFF;
        limpar.FRFIN = C_NM / END;
      }
    };
    if (v.ILWN != 0 && NLTOPT != 0) {
      // Explicit levels of the list index the level tables.
      for (const int lev : {v.ILWN, v.IUN}) {
        if (lev > basnum.NLEVEL) {
          stop_run(" inilin: the line at " + std::to_string(v.ALAM) + " nm names explicit level " +
                   std::to_string(lev) + "; the model atoms have " + std::to_string(basnum.NLEVEL) +
                   " levels");
        }
      }
      // Tested before counting, so LINNLC never gets an index beyond the tables here.
      if (INNLT0 == MNLT) {
        too_many_nlte();
        break;
      }
      ++INNLT0;
      lintot.LINNLC(IL) = INNLT0;
      nlte(IL, v.ILWN, v.IUN, 2 * v.QL + 1, 2 * v.QU + 1);
      lintot.LINLLO(IL) = v.ILWN;
      lintot.LINLUP(IL) = v.IUN;
    }
    if (v.ILWN == 0 && NLTOPT >= 1) {
      // Preset to -1 so that only an outcome of 0, 1 or 2 from nltset enters the totals.
      int ILMATCH = -1;
      nltset(1, IL, IAT, ION, v.ALAM, v.EXCL, v.EXCU, v.QL, v.QU, v.ISQL, v.ILQL, v.IPQL, v.ISQU, v.ILQU,
             v.IPQU, IEVEN, INNLT0, ILMATCH);
      if (ILMATCH >= 0) {
        ++n_searched;
        if (ILMATCH == 0) ++n_unmatched;
        if (ILMATCH == 1) ++n_unique;
        if (ILMATCH == 2) ++n_multiple;
      }
      if (lintot.LINNLC(IL) > 0) {
        if (lintot.LINNLC(IL) > MNLT) {
          too_many_nlte();
          // The rejected line was counted beyond the table, so the count is brought back to what
          // is stored before it becomes NLNNLT.
          INNLT0 = MNLT;
          break;
        }
        const double GI = 2 * v.QL + 1, GJ = 2 * v.QU + 1;
        v.ILWN = lintot.LINLLO(IL);
        v.IUN = lintot.LINLUP(IL);
        // Both ends fell on the same model level with equal weights, so there is no transition
        // between levels to treat. The link is cleared and the line stays in LTE.
        if (v.ILWN == v.IUN && GI == GJ) {
          lintot.LINNLC(IL) = lintot.LINLLO(IL) = lintot.LINLUP(IL) = 0;
        } else {
          nlte(IL, v.ILWN, v.IUN, GI, GJ);
        }
      }
    }
  }

  // End of the reading.
  lintot.NLNTOT = IL;
  lintot.NLNNLT = INNLT0;

  // Runs after the loop because it needs the last IL and an END already shortened by any cut.
  adjust_interval(IL, ALAM00, END, DOPLAM, CUTOFF,
                  "MLIN0 = " + std::to_string(mlin0_portion) + " lines or MNLT = " + std::to_string(MNLT) +
                      " non-LTE lines");
  lblank.ISETNO = 0;

  // Log and report.
  if (unreadable > 0) io::write_list(kLog, "INILIN:", unreadable, "unreadable records of the list skipped");
  io::write_list(kLog, "INILIN: NLTE matches using Energies and SLP limits --");
  io::write_list(kLog, n_searched, " lines searched");
  io::write_list(kLog, n_unmatched, " lines unmatched -- set to LTE");
  io::write_list(kLog, n_multiple, " lines with multiple matches");
  io::write_list(kLog, n_unique, " lines uniquely matched");
  io::write_list(kLog, "----------------------------------------------------");
  io::write_list(6, "----------------------------------------------------");
  io::write_fmt(6,
                "(/' LINES - TOTAL        :',I10                                    /' LINES - NLTE         "
                ":',I10/)",
                lintot.NLNTOT, lintot.NLNNLT);
}

}  // namespace korvane
