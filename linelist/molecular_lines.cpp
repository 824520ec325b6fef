// Reading and selection of a molecular line list, one portion per call: the
// layout (9, 7 or 4 numbers, text or binary) is taken from the first record,
// the list is positioned at the start of the interval, and a line is kept
// when its molecule is in the equilibrium and it is strong enough against the
// continuum at the standard depth or at one of several depths.
#include "linelist/molecular_lines.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/line_record.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"
#include "linelist/atomic_lines.hpp"
#include "linelist/records.hpp"
#include "synthesis/records.hpp"

namespace korvane {

namespace {

constexpr double C_NM = 2.997925e17;
constexpr int kCodes = 11000;

// Line-list code (atomic numbers of the constituents in two-digit groups
// after the first) and position in the molecular-equilibrium table.
struct MoleculeCode {
  int code, index;
};
constexpr std::array<MoleculeCode, 29> kMolecules = {{
    {101, 2},  {106, 5},   {107, 12},  {108, 4},  {111, 122}, {112, 32},  {114, 17},  {116, 16},
    {120, 34}, {124, 198}, {126, 214}, {606, 8},  {607, 7},   {608, 6},   {614, 21},  {616, 20},
    {707, 9},  {708, 11},  {714, 24},  {716, 23}, {808, 10},  {812, 126}, {813, 134}, {814, 25},
    {816, 26}, {820, 179}, {822, 29},  {823, 30}, {10108, 3},
}};

// Makes line IL of list ILIST storable; a column grows by doubling, up to the
// portion's limit, so memory follows the lines loaded.
void make_room(int il, int ilist, bool broadening) {
  const auto grow = [il, ilist](auto& v) {
    const long have = v.size(ilist);
    if (il > have) {
      v.ensure(std::max<long>(il, std::min<long>(std::max<long>(2 * have, 4096), mlinm0_portion)), ilist);
    }
  };
  grow(moltot.MLFRQ);
  grow(moltot.MLELO);
  grow(moltot.MLGFL);
  grow(moltot.MLEXT);
  grow(moltot.MLGRD);
  grow(moltot.MLGST);
  grow(moltot.MLGVW);
  grow(moltot.MLMOL);
  if (broadening) {
    grow(moltot.MLGH2);
    grow(moltot.MLXH2);
    grow(moltot.MLGHE);
    grow(moltot.MLXHE);
  }
}

// Count of numbers of a text list's first record: 9, 7 or 4, the first
// that reads from the whole record; 0 when none does.
int text_layout(const std::string& record) {
  std::array<double, 9> x{};
  for (const int np : {9, 7, 4}) {
    if (io::read_list_text_stat(record, std::span<double>(x.data(), static_cast<std::size_t>(np))) == 0) {
      return np;
    }
  }
  return 0;
}

// Reals per record of a binary list, from the length of its first record.
int binary_layout(int unit) {
  std::vector<std::byte> payload;
  io::read_raw(unit, payload);  // an empty list stops with the layer's message
  const std::size_t n = payload.size();
  if (n >= 72) return 9;
  if (n >= 56) return 7;
  if (n >= 32) return 4;
  stop_run(" inmoli: the first record of the binary molecular line list \"" + io::file_name(unit) +
           "\" holds " + std::to_string(n) + " bytes; a line takes 9, 7 or 4 reals (at least 32 bytes)");
}

}  // namespace

void inmoli(int ILIST) {
  // 1. Nothing above the molecule limit at the standard depth.
  if (basicm.MODRUN != -3 && modelp.TEMP(basicm.IDSTD) > molflg.TMOLIM) return;

  // 2. The list. One named in "fort.3" beyond the units of control record B4
  // has no unit of its own (0, the standard error): it takes unit 19 + ILIST,
  // the unit of its default file name.
  int IUNIT = moltot.MLUNIT(ILIST);
  if (IUNIT <= 0) IUNIT = 19 + ILIST;
  if (IUNIT == 5 || IUNIT == 6) {
    stop_run(" inmoli: molecular list " + std::to_string(ILIST) + " is given unit " + std::to_string(IUNIT) +
             ", a standard unit of the program; give it a unit of its own in control record B4");
  }
  const bool binary = lispar.IBIN(ILIST) != 0;
  const std::string listfn(lispar.LISTFN(ILIST).trimmed());
  refuse_identification_file("inmoli: molecular list " + std::to_string(ILIST), listfn);
  io::open(IUNIT, listfn, "OLD", binary ? "UNFORMATTED" : "FORMATTED");

  // 3. The molecule-code table.
  molflg.IMOLC.fill(0);
  for (const MoleculeCode& m : kMolecules) molflg.IMOLC(m.code) = m.index;
  moltot.MLBRD(ILIST) = 0;

  // 4. The layout, from the first record.
  io::rewind(IUNIT);
  int NP;
  if (binary) {
    NP = binary_layout(IUNIT);
  } else {
    std::string first;
    io::read_fmt(IUNIT, "(A)", first);
    NP = text_layout(first);
    if (NP == 0) {
      io::write_list(6, "no applicable format of line list", ILIST);
      NP = 4;
    }
  }
  if (NP == 9) moltot.MLBRD(ILIST) = 1;
  const bool broadening = NP == 9;

  // 5. End of the portion; a further portion restarts at the end of the last set.
  mlinre.ALASTM(ILIST) = C_NM / limpar.FRFIN;
  mlinre.FRLSTM(ILIST) = limpar.FRFIN;
  if (mlinre.NXTMOL(ILIST) == 1) {
    limpar.ALAM0 = nxtini.ALEND;
    mlinre.ALASTM(ILIST) = nxtini.ALAST;
    mlinre.FRLSTM(ILIST) = C_NM / mlinre.ALASTM(ILIST);
    mlinre.NXTMOL(ILIST) = 0;
  }

  // 6. Constants of the call.
  const int IDSTD = basicm.IDSTD;
  const int ND = basnum.ND;
  const int NFREQC = basnum.NFREQC;
  const int NMOLEC = molflg.NMOLEC;
  const double OPRMIN = blapar.OPRMIN;
  const double DOPFR = blapar.DOPSTD * 1e7 / limpar.ALAM0;
  const double AVAB = OPRMIN * modelp.ABSREF(IDSTD);
  const double CUTOFF = blapar.CUTOFF;
  const double TEMSTD = blapar.TEMSTD;
  const int step = strength_test_step("INMOLI");
  io::rewind(IUNIT);
  int IL = 0;
  int IJC = 2;

  // 7. Skip to the interval.
  skip_to_interval(IUNIT, binary, limpar.ALAM0 - CUTOFF);

  // 8. The records.
  LineRecord rec;
  rec.NPR = NP;
  double ALAM = 0, ANUM = 0, GF = 0, EXCL = 0, GR = 0, GS = 0, GW = 0, GHE = 0, XNHE = 0;
  double& GH2 = GS;  // fields 6 and 7 of the 9-number form
  double& XNH2 = GW;
  bool passed = false;  // a record passed the wavelength test
  double FR0 = 0;
  const double ALASTM = mlinre.ALASTM(ILIST);
  for (;;) {
    if (binary) {
      const int status = read_line_record_stat(IUNIT, rec);
      if (status < 0) break;
      if (status > 0) {
        stop_run(" inmoli: a record of the binary molecular line list \"" + io::file_name(IUNIT) +
                 "\" is shorter than its first (" + std::to_string(NP) + " reals)");
      }
      ALAM = rec.R[0];
      ANUM = rec.R[1];
      GF = rec.R[2];
      EXCL = rec.R[3];
      if (NP >= 7) {
        GR = rec.R[4];
        GS = rec.R[5];
        GW = rec.R[6];
      }
      if (NP == 9) {
        GHE = rec.R[7];
        XNHE = rec.R[8];
      }
    } else if (NP == 9) {
      if (!io::read_list_more(IUNIT, ALAM, ANUM, GF, EXCL, GR, GH2, XNH2, GHE, XNHE)) break;
    } else {
      const int status = NP == 7 ? io::read_list_stat(IUNIT, ALAM, ANUM, GF, EXCL, GR, GS, GW)
                                 : io::read_list_stat(IUNIT, ALAM, ANUM, GF, EXCL);
      if (status < 0) break;
      if (status > 0) continue;  // an unreadable record is skipped
    }
    if (NP == 4) {
      GR = double(2.4e13f) / (ALAM * ALAM);
      GS = brdstd.GSSTD;
      GW = brdstd.GWSTD;
    }
    if (inppar.AIRLIM > 2000 && ALAM > 200) ALAM = air_to_vacuum(ALAM);
    if (ALAM > ALASTM + CUTOFF) break;

    FR0 = C_NM / ALAM;
    passed = true;
    const double code = ANUM + 0.0001;
    if (!(code >= 1 && code < kCodes + 1)) continue;
    const int IMOL = molflg.IMOLC(static_cast<int>(code));
    if (IMOL < 1 || IMOL > NMOLEC) continue;
    const double GFP = double(2.3025851f) * GF - double(4.201467f);
    const double EPP = double(1.4387887f) * std::abs(EXCL);

    // Strength against the continuum.
    double AB0 = 0;
    if (step == 0) {
      const double GX = GFP - EPP / TEMSTD;
      if (GX > -30) AB0 = std::exp(GX) * molpar.MOLNU(IMOL, IDSTD) / DOPFR / AVAB;
      if (!(AB0 >= 1)) continue;
    } else {
      while (IJC <= NFREQC && freqsy.FREQC(IJC) > FR0) ++IJC;
      IJC = std::min(IJC, NFREQC);
      bool kept = false;
      for (int id = 1; id <= ND; id += step) {
        const double T = modelp.TEMP(id);
        const double GX = GFP - EPP / T;
        AB0 = 0;
        if (GX > -30) {
          const double DOPS =
              FR0 * 3.33564e-11 * std::sqrt(modelp.VTURB2(id) + 1.65e8 * T / molpar.AMASM(IMOL));
          AB0 = std::exp(GX) * molpar.MOLNU(IMOL, id) / (OPRMIN * modelp.ABSCON(IJC, id) * DOPS);
        }
        if (AB0 >= 1) {
          kept = true;
          break;
        }
      }
      if (!kept) continue;
    }

    // Count; the line beyond the portion's limit is not stored.
    ++IL;
    if (IL > mlinm0_portion) {
      io::write_fmt(
          6, "('0 **** MORE LINES THAN MLINM0, LINE LIST TRUNCATED '/'       AT LAMBDA',F15.4,'  NM'/)",
          ALAM);
      IL = mlinm0_portion;
      mlinre.ALASTM(ILIST) = C_NM / moltot.MLFRQ(IL, ILIST) - CUTOFF;
      mlinre.FRLSTM(ILIST) = C_NM / mlinre.ALASTM(ILIST);
      mlinre.NXTMOL(ILIST) = 1;
      if (mlinre.ALASTM(ILIST) <= limpar.ALAM0) {
        stop_run(" inmoli: the portion of molecular list " + std::to_string(ILIST) + " (\"" + listfn +
                 "\") holds MLINM0 = " + std::to_string(mlinm0_portion) + " lines within CUTOFF = " +
                 std::to_string(CUTOFF) + " nm of its start at " + std::to_string(limpar.ALAM0) +
                 " nm: its next portion would start there again (raise OPRMIN or lower CUTOFF)");
      }
      break;
    }

    // Extent: the strength of the depth that kept the line, the standard Doppler width.
    const double EX0 = 10 * AB0;
    const double EXT = EX0 > 10 ? std::sqrt(EX0) : double(3.17f);

    make_room(IL, ILIST, broadening);
    constexpr double FOURPI1 = double(0.07957747f);  // 1 / (4 pi)
    moltot.MLFRQ(IL, ILIST) = FR0;
    moltot.MLELO(IL, ILIST) = static_cast<float>(EPP);
    moltot.MLGFL(IL, ILIST) = static_cast<float>(GFP);
    moltot.MLEXT(IL, ILIST) = static_cast<float>(DOPFR * EXT);
    moltot.MLMOL(IL, ILIST) = IMOL;
    moltot.MLGRD(IL, ILIST) = static_cast<float>(GR * FOURPI1);
    if (broadening) {
      moltot.MLGST(IL, ILIST) = 0;
      moltot.MLGVW(IL, ILIST) = 0;
      moltot.MLGH2(IL, ILIST) = static_cast<float>(GH2);
      moltot.MLXH2(IL, ILIST) = static_cast<float>(XNH2);
      moltot.MLGHE(IL, ILIST) = static_cast<float>(GHE);
      moltot.MLXHE(IL, ILIST) = static_cast<float>(XNHE);
    } else {
      moltot.MLGST(IL, ILIST) = static_cast<float>(GS * FOURPI1 * double(3.125e-5f));
      moltot.MLGVW(IL, ILIST) = static_cast<float>(GW * FOURPI1);
    }
  }

  // 9. The portion read. With no record in the interval the last wavelength
  // read is the interval's start.
  moltot.NMLIN(ILIST) = IL;
  moltot.NMLCUM(ILIST) += IL;
  alendm.WLMEND(ILIST) = passed ? C_NM / FR0 : limpar.ALAM0 - CUTOFF;
  const std::string dashes = "' " + std::string(44, '-') + "'";
  io::write_fmt(
      6, "(/" + dashes + "/' MOLECULAR LINES - FROM UNIT ',I3,', FILE  ',A,':',F8.3,' M'/" + dashes + "/)",
      IUNIT, listfn, IL * 1e-6);
}

}  // namespace korvane
