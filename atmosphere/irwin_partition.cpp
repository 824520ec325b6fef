// Irwin's partition-function fits ln U = sum a_k (ln T)^(k-1) of atoms and
// molecules, read at the first call from "./data/irwin_bc.dat" (irwpf) or,
// with the keyword IRWTAB = 0, from "./data/irwin_orig.dat" (mpartf).
// Sources: Irwin 1981, ApJS 45, 621 (atoms, polyatomic molecules); Sauval &
// Tatum 1984, ApJS 56, 193 (diatomic molecules).

#include <array>
#include <cmath>
#include <span>
#include <string>

#include "atmosphere/partition_functions.hpp"
#include "common/io/io.hpp"
#include "common/limits.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"

namespace korvane {

namespace {

constexpr int NMOLROW = 324;  // molecule rows that irwpf keeps
constexpr int NORIGROW = 66;  // molecule rows that mpartf keeps
constexpr int NXREF = 478;    // molecule indices with a cross-reference entry

// Row of "./data/irwin_bc.dat" of each molecule index (position in the
// molecule table); 0: no Irwin function. Rows 170, 210, 262 and 282 are each
// named by two indices, rows 51, 179, 219, 261 and 281 by none.
constexpr std::array<int, NXREF> XREF = {
    0,   1,   28,  4,   2,   7,   6,   5,   8,   10,  9,   3,   18,  25,  53,  29,  43,  0,
    17,  153,  // 1-20
    52,  55,  167, 44,  45,  182, 74,  46,  11,  187, 201, 31,  27,  99,  209, 24,  22,  20,
    21,  65,  // 21-40
    35,  19,  54,  23,  0,   14,  58,  0,   32,  12,  47,  16,  0,   34,  0,   0,   30,  0,
    13,  33,  // 41-60
    61,  63,  292, 57,  59,  66,  272, 0,   94,  175, 226, 286, 0,   0,   0,   176, 227, 287,
    0,   0,  // 61-80
    0,   96,  0,   177, 0,   267, 228, 288, 0,   0,   0,   0,   93,  147, 162, 0,   0,   0,
    0,   0,  // 81-100
    0,   50,  0,   0,   0,   0,   36,  0,   64,  0,   0,   48,  0,   0,   148, 0,   0,   26,
    49,  70,  // 101-120
    178, 97,  170, 229, 0,   180, 268, 230, 0,   289, 0,   0,   15,  181, 0,   269, 0,   0,
    0,   0,  // 121-140
    0,   0,   0,   231, 0,   290, 0,   38,  0,   0,   152, 39,  40,  0,   41,  232, 0,   291,
    0,   0,  // 141-160
    0,   0,   0,   75,  154, 0,   0,   0,   183, 0,   0,   0,   0,   0,   0,   98,  184, 234,
    185, 270,  // 161-180
    0,   0,   0,   186, 0,   0,   271, 235, 0,   0,   62,  0,   0,   0,   0,   0,   0,   101,
    0,   188,  // 181-200
    0,   0,   0,   0,   0,   102, 189, 0,   0,   0,   236, 0,   294, 67,  0,   190, 0,   0,
    0,   295,  // 201-220
    0,   0,   104, 191, 237, 0,   105, 192, 274, 238, 296, 112, 245, 303, 113, 199, 0,   278,
    246, 0,  // 221-240
    304, 0,   0,   0,   0,   200, 0,   0,   279, 247, 0,   305, 0,   0,   172, 0,   0,   0,
    0,   0,  // 241-260
    0,   120, 122, 208, 0,   282, 255, 0,   312, 0,   0,   0,   0,   0,   0,   0,   0,   283,
    256, 0,  // 261-280
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   275, 194, 108, 241, 299, 202, 0,   68,
    69,  71,  // 281-300
    72,  73,  42,  37,  76,  77,  78,  79,  80,  81,  82,  83,  92,  95,  100, 103, 106, 107,
    109, 110,  // 301-320
    111, 114, 115, 116, 117, 118, 119, 121, 123, 124, 125, 126, 127, 128, 129, 149, 150, 151,
    155, 156,  // 321-340
    157, 158, 159, 163, 164, 165, 166, 168, 169, 170, 171, 193, 195, 196, 197, 198, 203, 204,
    205, 206,  // 341-360
    207, 210, 211, 212, 213, 214, 215, 216, 217, 218, 225, 233, 239, 240, 242, 243, 244, 248,
    249, 250,  // 361-380
    251, 252, 253, 254, 257, 258, 259, 260, 262, 262, 263, 264, 265, 266, 273, 276, 277, 280,
    282, 284,  // 381-400
    285, 293, 297, 298, 300, 301, 302, 306, 307, 308, 309, 310, 311, 60,  313, 314, 315, 316,
    317, 318,  // 401-420
    319, 320, 321, 322, 323, 324, 84,  85,  86,  87,  88,  89,  90,  91,  130, 131, 132, 133,
    134, 135,  // 421-440
    136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 160, 161, 173, 174, 210, 220, 221,
    222, 223,                                                                                 // 441-460
    224, 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   56,  // 461-478
};

using Coef = std::array<double, 6>;

// The coefficients of one Irwin file.
struct IrwinFile {
  std::array<std::array<Coef, 3>, 92> atom{};  // [Z-1][stage-1]; absent entries (H III) are 0
  std::array<Coef, NMOLROW> row{};             // molecule rows 1.., in file order
  int nrow = 0;
};

struct IrwinStore {
  bool loaded = false;
  IrwinFile file;
};
IrwinStore irwin;

// mpartf's molecule rows, stored under the molecule index of each row.
struct OrigStore {
  bool loaded = false;
  std::array<std::array<Coef, 3>, 92> atom{};
  std::array<Coef, MMOL> mol{};
  std::array<bool, MMOL> has{};
};
OrigStore orig;

constexpr int IUNIT = 67;

// Skips one record; false at the end of the file.
bool skip_record() {
  std::string line;
  return io::read_line_stat(IUNIT, line) == 0;
}

// Reads an Irwin file: two records skipped, 275 atomic records (Z 1..92,
// stages 1..3 with the stage fastest, no H III), three records skipped, then
// at most MAXROW molecule rows up to the end of the file.
void read_irwin_file(const char* routine, const char* name, int maxrow, IrwinFile& f) {
  f = IrwinFile{};
  io::open(IUNIT, name, "OLD");
  for (int i = 0; i < 2; ++i) {
    if (!skip_record()) stop_run(std::string(routine) + ": " + name + " ends before its atomic records");
  }
  for (int z = 1; z <= 92; ++z) {
    for (int stage = 1; stage <= 3; ++stage) {
      if (z == 1 && stage == 3) continue;
      double label = 0;
      io::read_list(IUNIT, label, std::span<double>(f.atom[z - 1][stage - 1]));
    }
  }
  bool more = skip_record() && skip_record() && skip_record();
  while (more && f.nrow < maxrow) {
    double label = 0;
    const int st = io::read_list_stat(IUNIT, label, std::span<double>(f.row[f.nrow]));
    if (st > 0) {
      stop_run(std::string(routine) + ": bad molecule record " + std::to_string(f.nrow + 1) + " in " + name);
    }
    more = st == 0;
    if (more) ++f.nrow;
  }
  io::close(IUNIT);
}

void load_irwin() {
  read_irwin_file("irwpf", "./data/irwin_bc.dat", NMOLROW, irwin.file);
  irwin.loaded = true;
}

// Rows 1..66 go to the molecules whose cross-reference entry they are; row 51
// belongs to none and is dropped.
void load_orig() {
  static IrwinFile f;
  read_irwin_file("mpartf", "./data/irwin_orig.dat", NORIGROW, f);
  orig = OrigStore{};
  orig.atom = f.atom;
  for (int m = 1; m <= NXREF; ++m) {
    const int r = XREF[m - 1];
    if (r >= 1 && r <= f.nrow && r != 51) {
      orig.mol[m - 1] = f.row[r - 1];
      orig.has[m - 1] = true;
    }
  }
  orig.loaded = true;
}

double poly(const Coef& a, double x) {
  return a[0] + x * (a[1] + x * (a[2] + x * (a[3] + x * (a[4] + x * a[5]))));
}

void check_temperature(double T) {
  if (T < 1000) stop_run("partf; temp<1000 K");
  if (T > 16000) stop_run("partf; temp>16000 K");
}

// The atomic fit of stage IZI of element IAT at x = ln T.
double atomic_u(const char* routine, const std::array<std::array<Coef, 3>, 92>& atom, int IAT, int IZI,
                double x) {
  if (IAT > 92 || IZI > 3) {
    stop_run(std::string(routine) + ": no fit for element " + std::to_string(IAT) + ", stage " +
             std::to_string(IZI));
  }
  // B III is lithium-like: its ground-level weight 2 instead of the fit.
  if (IAT == 5 && IZI == 3) return 2;
  return std::exp(poly(atom[IAT - 1][IZI - 1], x));
}

}  // namespace

void irwpf(int IAT, int IZI, int IMOL, double T, double& U) {
  if (molflg.IRWTAB == 0) {
    mpartf(IAT, IZI, IMOL, T, U);
    return;
  }
  if (!irwin.loaded) load_irwin();
  check_temperature(T);
  const double x = std::log(T);
  U = 0;
  if (IAT > 0 && IZI > 0) {
    U = atomic_u("irwpf", irwin.file.atom, IAT, IZI, x);
  } else if (IMOL > 0) {
    // Indices past the cross-reference have no Irwin function; rows past the
    // end of a short file have zero coefficients, so U = 1.
    const int r = IMOL <= NXREF ? XREF[IMOL - 1] : 0;
    if (r > 0) U = std::exp(poly(irwin.file.row[r - 1], x));
  }
}

void mpartf(int IAT, int IZI, int IMOL, double T, double& U) {
  if (!orig.loaded) load_orig();
  check_temperature(T);
  const double x = std::log(T);
  U = 0;
  if (IAT > 0 && IZI > 0) {
    U = atomic_u("mpartf", orig.atom, IAT, IZI, x);
  } else if (IMOL > 0 && IMOL <= MMOL && orig.has[IMOL - 1]) {
    U = std::exp(poly(orig.mol[IMOL - 1], x));
  }
}

void irwpf_unload() {
  irwin.loaded = false;
  orig.loaded = false;
}

}  // namespace korvane
