// Opacity Project ionisation fractions: the tables of "ioniz.dat", turned
// into fraction over an effective partition function through the Saha
// relation, and their interpolation at every depth's temperature and
// electron density in place of the LTE balance.

#include "atmosphere/op_fractions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"

namespace korvane {

namespace {

constexpr int IUNIT = 71;   // "ioniz.dat"
constexpr int NOPEL = 17;   // elements with data
constexpr int MOPST = 28;   // stages of the heaviest of them
constexpr int MTEMP = 100;  // temperature slots of fracop
constexpr int MDSL = 60;    // density slots
constexpr int MOPJ = 30;    // stages of fracop

// Column of each element 1..30 in the tables below; 0: no data.
constexpr std::array<int, 30> IDAT = {1,  2, 0,  0, 0,  3, 4, 5, 0,  6,  7,  8, 9,  10, 0,
                                      11, 0, 12, 0, 13, 0, 0, 0, 14, 15, 16, 0, 17, 0,  0};

// Ground-state weight of the ion with n bound electrons, n = 1..Z, per column.
constexpr int GG[NOPEL][MOPST] = {
    {2},                                                                                            // Z = 1
    {2, 1},                                                                                         // Z = 2
    {2, 1, 2, 1, 6, 9},                                                                             // Z = 6
    {2, 1, 2, 1, 6, 9, 4},                                                                          // Z = 7
    {2, 1, 2, 1, 6, 9, 4, 9},                                                                       // Z = 8
    {2, 1, 2, 1, 6, 9, 4, 9, 6, 1},                                                                 // Z = 10
    {2, 1, 2, 1, 6, 9, 4, 9, 6, 1, 2},                                                              // Z = 11
    {2, 1, 2, 1, 6, 9, 4, 9, 6, 1, 2, 1},                                                           // Z = 12
    {2, 1, 2, 1, 6, 9, 4, 9, 6, 1, 2, 1, 6},                                                        // Z = 13
    {2, 1, 2, 1, 6, 9, 4, 9, 6, 1, 2, 1, 6, 9},                                                     // Z = 14
    {2, 1, 2, 1, 6, 9, 4, 9, 6, 1, 2, 1, 6, 9, 4, 9},                                               // Z = 16
    {2, 1, 2, 1, 6, 9, 4, 9, 6, 1, 2, 1, 6, 9, 4, 9, 6, 1},                                         // Z = 18
    {2, 1, 2, 1, 6, 9, 4, 9, 6, 1, 2, 1, 6, 9, 4, 9, 6, 1, 2, 1},                                   // Z = 20
    {2, 1, 2, 1, 6, 9, 4, 9, 6, 1, 2, 1, 6, 9, 4, 9, 6, 1, 10, 21, 28, 25, 6, 7},                   // Z = 24
    {2, 1, 2, 1, 6, 9, 4, 9, 6, 1, 2, 1, 6, 9, 4, 9, 6, 1, 10, 21, 28, 25, 6, 7, 6},                // Z = 25
    {2, 1, 2, 1, 6, 9, 4, 9, 6, 1, 2, 1, 6, 9, 4, 9, 6, 1, 10, 21, 28, 25, 6, 25, 30, 25},          // Z = 26
    {2, 1, 2, 1, 6, 9, 4, 9, 6, 1, 2, 1, 6, 9, 4, 9, 6, 1, 10, 21, 28, 25, 6, 25, 28, 21, 10, 21},  // Z = 28
};

// Ionisation energy of stage J = 1..Z, 1000 cm^-1, per column (32-bit values).
constexpr float OPIONE[NOPEL][MOPST] = {
    {109.6787f},                                                                         // Z = 1
    {198.3108f, 438.9089f},                                                              // Z = 2
    {90.82f, 196.665f, 386.241f, 520.178f, 3162.395f, 3952.061f},                        // Z = 6
    {117.225f, 238.751f, 382.704f, 624.866f, 789.537f, 4452.758f, 5380.089f},            // Z = 7
    {109.837f, 283.24f, 443.086f, 624.384f, 918.657f, 1114.008f, 5963.135f, 7028.393f},  // Z = 8
    {173.93f, 330.391f, 511.8f, 783.3f, 1018.f, 1273.8f, 1671.792f, 1928.462f, 9645.005f,
     10986.876f},  // Z = 10
    {41.449f, 381.395f, 577.8f, 797.8f, 1116.2f, 1388.5f, 1681.5f, 2130.8f, 2418.7f, 11817.061f,
     13297.676f},  // Z = 11
    {61.671f, 121.268f, 646.41f, 881.1f, 1139.4f, 1504.3f, 1814.3f, 2144.7f, 2645.2f, 2964.4f, 14210.261f,
     15829.951f},  // Z = 12
    {48.278f, 151.86f, 229.446f, 967.8f, 1239.8f, 1536.3f, 1947.3f, 2295.4f, 2663.4f, 3214.8f, 3565.6f,
     16825.021f, 18584.139f},  // Z = 13
    {65.748f, 131.838f, 270.139f, 364.093f, 1345.1f, 1653.9f, 1988.4f, 2445.3f, 2831.9f, 3237.8f, 3839.8f,
     4222.4f, 19661.693f, 21560.63f},  // Z = 14
    {83.558f, 188.2f, 280.9f, 381.541f, 586.2f, 710.184f, 2265.9f, 2647.4f, 3057.7f, 3606.1f, 4071.4f,
     4554.3f, 5255.9f, 5703.6f, 26002.662f, 28182.535f},  // Z = 16
    {127.11f, 222.848f, 328.6f, 482.4f, 605.1f, 734.04f, 1002.73f, 1157.08f, 3407.3f, 3860.9f, 4347.f,
     4986.6f, 5533.8f, 6095.5f, 6894.2f, 7404.4f, 33237.17f, 35699.938f},  // Z = 18
    {49.306f, 95.752f, 410.642f, 542.6f, 681.6f, 877.4f, 1026.f, 1187.6f, 1520.64f, 1704.047f,
     4774.f,  5301.f,  5861.f,   6595.f, 7215.f, 7860.f, 8770.f, 9338.f,  41366.f,  44177.41f},  // Z = 20
    {54.576f, 132.966f, 249.7f,  396.5f,  560.2f,  731.02f,  1291.9f, 1490.f,
     1688.f,  1971.f,   2184.f,  2404.f,  2862.f,  3098.52f, 8151.f,  8850.f,
     9560.f,  10480.f,  11260.f, 12070.f, 13180.f, 13882.f,  60344.f, 63675.9f},  // Z = 24
    {59.959f, 126.145f, 271.55f, 413.f,   584.f,   771.1f,   961.44f, 1569.f, 1789.f,
     2003.f,  2307.f,   2536.f,  2771.f,  3250.f,  3509.82f, 9152.f,  9872.f, 10620.f,
     11590.f, 12410.f,  13260.f, 14420.f, 15162.f, 65660.f,  69137.4f},  // Z = 25
    {63.737f, 130.563f, 247.22f, 442.f,   605.f,   799.f,   1008.f,   1218.38f, 1884.f,
     2114.f,  2341.f,   2668.f,  2912.f,  3163.f,  3686.f,  3946.82f, 10180.f,  10985.f,
     11850.f, 12708.f,  13620.f, 14510.f, 15797.f, 16500.f, 71203.f,  74829.6f},  // Z = 26
    {61.6f,   146.542f, 283.8f,  443.f,   613.5f,  870.f,   1070.f,  1310.f,  1560.f,  1812.f,
     2589.f,  2840.f,   3100.f,  3470.f,  3740.f,  4020.f,  4606.f,  4896.2f, 12430.f, 13290.f,
     14160.f, 15280.f,  16220.f, 17190.f, 18510.f, 19351.f, 82984.f, 86909.4f},  // Z = 28
};

// Ground weight of stage J of element Z (column COL): that of the ion with
// Z - J + 1 electrons, 1 for the bare nucleus.
double ground_weight(int COL, int Z, int J) { return J <= Z ? GG[COL - 1][Z - J] : 1.0; }

// One element's tables as read: the temperature indices and the slots
// (temperature, density, stage) in the order of fracop, sized to its block.
struct ElementTables {
  bool loaded = false;
  std::vector<int> OPTIDX;
  std::vector<double> OPFRAC;  // NT x 60 x 30, first index fastest
};

std::array<ElementTables, NOPEL>& element_tables() {
  static std::array<ElementTables, NOPEL> t;
  return t;
}

std::string element_name(int Z) {
  std::string s(atobln.TYPAT(Z).trimmed());
  s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
  return "element " + std::to_string(Z) + (s.empty() ? "" : " (" + s + ")");
}

[[noreturn]] void refuse(int Z, const std::string& where, const std::string& what) {
  stop_run("fractn: \"ioniz.dat\": " + element_name(Z) + where + ": " + what);
}

// The fractions of the pairs of one line of a density record: N pairs of 14
// columns (i4, 1x, e9.3) from column START + 1, the integer not used.
void read_pairs(const std::string& line, int start, int n, double* F, int Z, const std::string& where) {
  for (int p = 0; p < n; ++p) {
    const std::size_t from = std::size_t(start) + 14u * std::size_t(p);
    const std::string field = from < line.size() ? line.substr(from, 14) : std::string();
    int unused = 0;
    if (io::read_fmt_text_stat(field, "(i4,1x,e9.3)", unused, F[p]) != 0) {
      refuse(Z, where, "unreadable pair '" + field + "'");
    }
  }
}

// Reads the block of element Z (column COL) into fracop: fraction over the
// effective partition function of every stage at every table point.
void read_block(int Z, int COL) {
  std::string line;
  io::read_fmt(IUNIT, "(A)", line);
  int IT0 = 0, IT1 = 0, ITSTP = 0;
  io::read_list(IUNIT, IT0, IT1, ITSTP);
  if (ITSTP == 0)
    refuse(Z, "", "temperature step 0 in '" + std::to_string(IT0) + " " + std::to_string(IT1) + " 0'");
  const int NT = (IT1 - IT0) / ITSTP + 1;
  if (NT < 2 || NT > MTEMP) {
    refuse(Z, "", std::to_string(NT) + " temperatures, outside 2.." + std::to_string(MTEMP));
  }
  fracop.OPNT = NT;
  std::vector<double> F;
  for (int IT = 1; IT <= NT; ++IT) {
    const std::string tblock = ", temperature block " + std::to_string(IT);
    int ITT = 0, IE0 = 0, IE1 = 0, IESTP = 0;
    io::read_list(IUNIT, ITT, IE0, IE1, IESTP);
    if (IESTP == 0) refuse(Z, tblock, "density step 0");
    fracop.OPTIDX(IT) = ITT;
    // T = 10^(ITT/40) and kT in cm^-1, the exponential in 32-bit arithmetic.
    const double T = std::exp(float(ITT) * 0.057564627f);
    const double SAFAC0 = T * std::sqrt(T) / 2.07e-16;
    const double TKCM = 0.6949599981307983 * T;
    const int NET = (IE1 - IE0) / IESTP + 1;
    for (int IR = 1; IR <= NET; ++IR) {
      const std::string where = tblock + ", density record " + std::to_string(IR);
      io::read_fmt(IUNIT, "(A)", line);
      int IEE = 0, ION0 = 0, ION1 = 0;
      if (io::read_fmt_text_stat(line.substr(0, std::min<std::size_t>(line.size(), 12)), "(3i4)", IEE, ION0,
                                 ION1) != 0) {
        refuse(Z, where, "unreadable record '" + line + "'");
      }
      const int NK = ION1 - ION0 + 1;
      F.assign(std::size_t(std::max(NK, 0)) + 4, 0.0);
      read_pairs(line, 14, std::clamp(NK, 0, 4), F.data(), Z, where);
      if (ION1 - ION0 > 2) {
        for (int L = 1; L <= (ION1 - ION0) / 4; ++L) {
          io::read_fmt(IUNIT, "(A)", line);
          read_pairs(line, 14, std::clamp(NK - 4 * L, 0, 4), F.data() + 4 * L, Z, where);
        }
      }
      const double ne = std::exp(float(IEE) * 0.5756463f);
      const double SAFAC = SAFAC0 / ne;
      const int IE = IEE / 2;
      if (IE < 1 || IE > MDSL) {
        refuse(Z, where,
               "density slot IEE / 2 = " + std::to_string(IE) + " outside 1.." + std::to_string(MDSL));
      }
      // Going down from the highest stage ION0, fraction over partition
      // function follows the Saha relation, C(K) = C(K-1) / (SAFAC exp(-chi/kT)),
      // whatever the fraction of the stage: a zero fraction gives a zero
      // entry without breaking the chain. It starts at the first non-zero
      // fraction, with the stage's ground weight as its partition function.
      double C = 0;
      bool started = false;
      for (int K = ION0; K <= ION1 && K < Z; ++K) {
        const int J = Z - K;
        if (J < 1 || J > Z + 1) {
          refuse(Z, where,
                 "index " + std::to_string(K) + " gives stage " + std::to_string(J) + ", outside 1.." +
                     std::to_string(Z + 1));
        }
        const double FK = F[std::size_t(K - ION0)];
        if (started) {
          C /= SAFAC * std::exp(-1000 * double(OPIONE[COL - 1][J - 1]) / TKCM);
        } else if (FK != 0) {
          C = FK / ground_weight(COL, Z, J);
          started = true;
        }
        fracop.OPFRAC(IT, IE, J) = FK != 0 ? C : 0;
      }
    }
  }
}

}  // namespace

void fractn(int& Z) {
  const int COL = Z >= 1 && Z <= 30 ? IDAT[Z - 1] : 0;
  if (COL == 0) {
    io::write_fmt(6, "(' OP data for element no. ',i3,' do not exist')", Z);
    Z = -1;
    return;
  }
  fracop.OPFRAC.fill(0);
  ElementTables& t = element_tables()[COL - 1];
  if (!t.loaded) {
    // The file is read once, block by block in increasing Z; later calls
    // take the tables kept.
    if (!io::is_connected(IUNIT)) io::open(IUNIT, "ioniz.dat", "OLD");
    read_block(Z, COL);
    t.OPTIDX.assign(fracop.OPTIDX.data(), fracop.OPTIDX.data() + fracop.OPNT);
    t.OPFRAC.resize(std::size_t(fracop.OPNT) * MDSL * MOPJ);
    for (int J = 1; J <= MOPJ; ++J) {
      for (int IE = 1; IE <= MDSL; ++IE) {
        for (int IT = 1; IT <= fracop.OPNT; ++IT) {
          t.OPFRAC[std::size_t((IT - 1) + fracop.OPNT * ((IE - 1) + MDSL * (J - 1)))] =
              fracop.OPFRAC(IT, IE, J);
        }
      }
    }
    t.loaded = true;
    return;
  }
  const int NT = int(t.OPTIDX.size());
  fracop.OPNT = NT;
  for (int IT = 1; IT <= NT; ++IT) fracop.OPTIDX(IT) = t.OPTIDX[std::size_t(IT - 1)];
  for (int J = 1; J <= MOPJ; ++J) {
    for (int IE = 1; IE <= MDSL; ++IE) {
      for (int IT = 1; IT <= NT; ++IT) {
        fracop.OPFRAC(IT, IE, J) = t.OPFRAC[std::size_t((IT - 1) + NT * ((IE - 1) + MDSL * (J - 1)))];
      }
    }
  }
}

void fractn_reset() { element_tables() = {}; }

void frac1() {
  for (int Z = 1; Z <= 30; ++Z) {
    int IZ = Z;
    fractn(IZ);
    if (IZ == -1) continue;
    const int NT = fracop.OPNT;
    for (int ID = 1; ID <= basnum.ND; ++ID) {
      const double TLOG = std::log10(modelp.TEMP(ID));
      const int KT0 = 2 * int(20 * TLOG);
      const double ANLOG = std::log10(modelp.ELEC(ID));
      const int KN0 = int(2 * ANLOG);

      int KT = 0;
      if (KT0 < fracop.OPTIDX(1)) {
        KT = 1;
        io::write_fmt(6, "(' (FRACOP) Extrapol. in T (low)',i4,f7.0)", ID, modelp.TEMP(ID));
      } else if (KT0 >= fracop.OPTIDX(NT)) {
        KT = NT - 1;
        io::write_fmt(6, "(' (FRACOP) Extrapol. in T (high)',i4,f12.0)", ID, modelp.TEMP(ID));
      } else {
        for (int IT = 1; IT <= NT; ++IT) {
          if (fracop.OPTIDX(IT) == KT0) {
            KT = IT;
            break;
          }
        }
        if (KT == 0) {
          stop_run("frac1: \"ioniz.dat\": " + element_name(Z) + " has no temperature slot of index " +
                   std::to_string(KT0) + " (depth " + std::to_string(ID) +
                   "); its temperature indices must include every even value from " +
                   std::to_string(fracop.OPTIDX(1)) + " to " + std::to_string(fracop.OPTIDX(NT)));
        }
      }
      int KN = 0;
      if (KN0 <= 0) {
        KN = 1;
      } else if (KN0 < MDSL) {
        KN = KN0;
      } else {
        KN = MDSL - 1;
        io::write_fmt(6, "(' (FRACOP) Extrapol. in Ne (high)',i4,f9.4)", ID, ANLOG);
      }
      // Weights of the slot corners; the products are formed in 32-bit arithmetic.
      const double AT = (TLOG - double(0.025f * float(fracop.OPTIDX(KT)))) / 0.05000000074505806;
      const double AN = (ANLOG - double(0.5f * float(KN))) / 0.5;
      for (int J = 1; J <= MOPJ; ++J) {
        double X11 = fracop.OPFRAC(KT, KN, J), X21 = fracop.OPFRAC(KT + 1, KN, J);
        double X12 = fracop.OPFRAC(KT, KN + 1, J), X22 = fracop.OPFRAC(KT + 1, KN + 1, J);
        const bool logs = X11 != 0 && X21 != 0 && X12 != 0 && X22 != 0;
        if (logs) {
          X11 = std::log10(X11);
          X21 = std::log10(X21);
          X12 = std::log10(X12);
          X22 = std::log10(X22);
        }
        const double X1 = X11 + AT * (X21 - X11);
        const double X2 = X12 + AT * (X22 - X12);
        const double X = X1 + AN * (X2 - X1);
        const double R = logs ? std::exp(2.3025851249694824 * X) : X;
        modelp.POPNU(ID, J, Z) =
            modelp.DENS(ID) * atobln.ABNDEP(Z, ID) * R / inppar.WMM(ID) / inppar.YTOT(ID);
      }
    }
  }
}

}  // namespace korvane
