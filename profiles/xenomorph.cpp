// XENOMORPH hydrogen profile tables: both halves in the block layout of the
// Stark tables, read once and interpolated to every depth.
#include "profiles/xenomorph.hpp"

#include <cmath>
#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/utilities.hpp"
#include "profiles/profile_tables.hpp"
#include "profiles/records.hpp"

namespace korvane {

namespace pt = profile_tables;

namespace {

constexpr int kBlue = 23;
constexpr int kRed = 24;
constexpr const char* kWho = "xenini";
constexpr const char* kBlueFile = "xenomorph.blue.dat";

int lines_read = 0;  // lines of the tables read by the last xenini

// The profile records of table line L into XENTB or XENTR(L, offset, T, ne).
template <class Table>
void read_half(int unit, int L, Table& table) {
  double values[MHYWL];
  const int nwl = xenprf.NWLXEN(L);
  for (int e = 1; e <= xenprf.NEXEN(L); ++e) {
    for (int t = 1; t <= xenprf.NTXEN(L); ++t) {
      pt::read_profile(unit, std::span<double>(values, static_cast<std::size_t>(nwl)));
      for (int k = 1; k <= nwl; ++k) table(L, k, t, e) = values[k - 1];
    }
  }
}

// The blue file: grids, counts and the blue half; returns the lines read.
int read_blue() {
  const int ntab = pt::read_count(kBlue);
  int L = 0;
  for (int block = 1; block <= ntab; ++block) {
    const int nlly = pt::read_count(kBlue);
    const int first = L + 1;
    for (int m = 1; m <= nlly; ++m) {
      ++L;
      const pt::LineHeader h = pt::read_header(kBlue);
      pt::check_header(kWho, kBlue, L, h);
      xenprf.XNEMIN = h.ANEMIN;
      xenprf.ILXEN(h.I, h.J) = L;
      xenprf.NWLXEN(L) = h.NWL;
      xenprf.NTXEN(L) = h.NT;
      xenprf.NEXEN(L) = h.NE;
      for (int k = 1; k <= h.NWL; ++k) xenprf.WLXEN(L, k) = h.ALMIN + (k - 1) * h.DLA;
      for (int e = 1; e <= h.NE; ++e) xenprf.ANEXEN(e, L) = h.ANEMIN + (e - 1) * h.DLE;
      for (int t = 1; t <= h.NT; ++t) xenprf.TTXEN(t, L) = h.TMIN + (t - 1) * h.DLT;
    }
    for (int l = first; l <= L; ++l) {
      pt::skip_record(kBlue);
      read_half(kBlue, l, xenprf.XENTB);
    }
  }
  return L;
}

// The red file: the same blocks and lines as the blue one, read with the
// blue counts; its headers are not used.  A red file with other lines than
// the blue one would be read with counts that are not its own.
void read_red(int nblue) {
  const auto mismatch = [nblue](int nred) {
    quit(std::string(kWho) + ": " + io::file_name(kRed) + " lists " + (nred > nblue ? "more" : "fewer") +
         " lines than the " + std::to_string(nblue) + " of " + kBlueFile);
  };
  const int ntab = pt::read_count(kRed);
  int L = 0;
  for (int block = 1; block <= ntab; ++block) {
    const int nlly = pt::read_count(kRed);
    const int first = L + 1;
    for (int m = 1; m <= nlly; ++m) {
      ++L;
      if (L > nblue) mismatch(L);
      (void)pt::read_header(kRed);
    }
    for (int l = first; l <= L; ++l) {
      pt::skip_record(kRed);
      read_half(kRed, l, xenprf.XENTR);
    }
  }
  if (L != nblue) mismatch(L);
}

}  // namespace

void xenini() {
  xenprf.ILXEN.fill(0);
  lines_read = 0;
  if (xenprf.IHXENB < 1) return;
  xenprf.IHXENB = kBlue;
  io::open(kBlue, kBlueFile, "OLD");
  io::open(kRed, "xenomorph.red.dat", "OLD");
  io::write_fmt(6, "(' -----------'/' reading XENOMORPH tables; ihxen =',2i3/' -----------')", kBlue, kRed);
  const int nblue = read_blue();
  io::close(kBlue);
  read_red(nblue);
  lines_read = nblue;
  for (int id = 1; id <= basnum.ND; ++id) xentab(id);
  io::close(kRed);
}

void xentab(int ID) {
  const double tl = std::log10(modelp.TEMP(ID));
  const double anel = std::log10(modelp.ELEC(ID));
  for (int L = 1; L <= lines_read; ++L) {
    for (int k = 1; k <= xenprf.NWLXEN(L); ++k) {
      intxen(xenprf.PRFXB(L, ID, k), xenprf.PRFXR(L, ID, k), tl, anel, k, L);
    }
  }
}

void intxen(double& PRFB0, double& PRFR0, double TL, double ANEL, int IWL, int ILINE) {
  const int L = ILINE;
  const int nt = xenprf.NTXEN(L);
  const int e0 = pt::window(xenprf.ANEXEN.col(L, 1, xenprf.NEXEN(L)), ANEL, 2);
  const int t0 = pt::window(xenprf.TTXEN.col(L, 1, nt), TL, 2);
  const double t1 = xenprf.TTXEN(t0, L);
  const double t2 = xenprf.TTXEN(t0 + 1, L);
  double blue[2];
  double red[2];
  for (int m = 0; m < 2; ++m) {
    const int e = e0 + m;
    blue[m] = pt::line(t1, xenprf.XENTB(L, IWL, t0, e), t2, xenprf.XENTB(L, IWL, t0 + 1, e), TL);
    red[m] = pt::line(t1, xenprf.XENTR(L, IWL, t0, e), t2, xenprf.XENTR(L, IWL, t0 + 1, e), TL);
  }
  const double z1 = xenprf.ANEXEN(e0, L);
  const double z2 = xenprf.ANEXEN(e0 + 1, L);
  PRFB0 = pt::line(z1, blue[0], z2, blue[1], ANEL);
  PRFR0 = pt::line(z1, red[0], z2, red[1], ANEL);
}

}  // namespace korvane
