// What the two readers of the atomic line list share (inilin and the
// opacity-table mode's inilin_grid): the record values, the stored damping
// and special-profile data of a kept line, and the interval that follows the
// lines kept.
#pragma once

#include <string>
#include <string_view>

#include "common/line_record.hpp"

namespace korvane::atomic_list {

constexpr int kList = 19;  // unit of the atomic list
constexpr int kLog = 11;   // line-selection log
constexpr double C_NM = 2.997925e17;

// Values of a line record and of its second record, kept between records and calls.
struct LineValues {
  double ALAM = 0, ANUM = 0, GF = 0, EXCL = 0, QL = 0, EXCU = 0, QU = 0, AGAM = 0, GS = 0, GW = 0;
  int INEXT = 0, ISQL = 0, ILQL = 0, IPQL = 0, ISQU = 0, ILQU = 0, IPQU = 0;
  double WGR1 = 0, WGR2 = 0, WGR3 = 0, WGR4 = 0;
  int ILWN = 0, IUN = 0, IPRF = 0;
};

// After a cut portion (NXTLIN = 1): the interval from the end of the last
// computed set to the run's final wavelength, the list rewound.
void restart_cut_list();

// The ten reals ALAM .. GW of a binary line record.
void take_reals(const LineRecord& rec, LineValues& v);

// Counts a kept line in IL. Beyond the portion's MLIN0 lines it prints
// FORMAT with ALAM (nm), cuts the portion CUTOFF before its last line (END,
// nm, and FRFIN), asks for a further portion and returns false.
bool count_line(int& il, double& end, double cutoff, double alam, std::string_view format);

// Stores kept line IL at FR0 Hz with its lower-level energy EPP (K), log-gf
// term GFP, element and stage, and the upper-level energy of V, as an LTE
// line.
void store_line(int il, double fr0, double epp, double gfp, int iat, int ion, const LineValues& v);

// Damping constants of kept line IL of element IAT, stage ION at FR0 Hz from
// AGAM, GS, GW and EXCU of V; a logarithm above 38 is logged once per
// portion (WARNED) and replaced by the estimate.
void store_damping(int il, int iat, int ion, double fr0, LineValues& v, bool& warned);

// Special-profile code, He I profile code and own widths of kept line IL;
// IGRIE0 counts the lines with own widths, and GRIEM_FORMAT is the message
// printed for those beyond MGRIEM.
void store_profiles(int il, int iat, int ion, LineValues& v, int& igrie0, std::string_view griem_format);

// The interval of a portion of IL lines follows them: it starts 4 Doppler
// widths (DOPLAM, nm) before the first, not below ALAM00, and ends (END,
// nm, and FRFIN) 4 before the second-to-last; a cut portion (CUT names its
// limits) that would end before its start stops the run.
void adjust_interval(int il, double alam00, double& end, double doplam, double cutoff,
                     const std::string& cut);

}  // namespace korvane::atomic_list
