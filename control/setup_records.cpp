// First half of the synthesis set-up: the control-file records after the
// start records, the line-list names and the output angles or wind switches.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/limits.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "common/utilities.hpp"
#include "control/records.hpp"
#include "control/setup.hpp"
#include "linelist/records.hpp"
#include "synthesis/records.hpp"

namespace korvane::setup {

namespace {

// The file of a numbered unit.  Written in full, so that a unit outside
// 10..99 still names its own file.
std::string unit_file(int unit) { return "fort." + std::to_string(unit); }

// Record B4: the number of molecular lists, then their units.  The count is
// the record's first value, so it is read alone first and the record again,
// after a backspace, with that many units.  True when read completely.
bool read_molecular_units() {
  if (io::read_list_stat(55, moltot.NMLIST) != 0) return false;
  if (moltot.NMLIST > MLIST) {
    quit("inibl0: control-file record B4 gives NMLIST = " + std::to_string(moltot.NMLIST) +
         " molecular line lists, more than MLIST = " + std::to_string(MLIST));
  }
  io::backspace(55);
  return io::read_list_stat(55, moltot.NMLIST, moltot.MLUNIT.slice(1, moltot.NMLIST)) == 0;
}

// A list name of "fort.3" into its 40-character member: a longer name
// would be cut to another file's name, so it stops the run.
void set_list_name(int i, std::string name, int record) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.size() > FixedString<40>::size()) {
    quit("inibl0: line-list name " + name + " in record " + std::to_string(record) +
         " of fort.3 is longer than " + std::to_string(FixedString<40>::size()) + " characters");
  }
  lispar.LISTFN(i) = name;
}

// "fort.3": the atomic list's name and binary flag, then one record per
// molecular list with its temperature limit.  A bad first record ends the
// reading; a bad later record stops the run.  Items read before the end of
// a record keep their values, as in any list read.  Returns the number of
// molecular records.
int read_name_file() {
  int count = 0;
  std::string name(lispar.LISTFN(0).trimmed());
  const int first = io::read_list_stat(3, name, lispar.IBIN(0));
  set_list_name(0, name, 1);
  if (first == 0) {
    for (int record = 2;; ++record) {
      const int i = record - 1;
      int ibin = 0;
      double tmlim = 0.0;
      name.clear();
      if (i <= MLIST) {
        name = lispar.LISTFN(i).trimmed();
        ibin = lispar.IBIN(i);
        tmlim = mlinre.TMLIM(i);
      }
      const int status = io::read_list_stat(3, name, ibin, tmlim);
      if (status > 0) {
        throw Stop{"bad value in record " + std::to_string(record) +
                       " of the line-list name file on unit 3 (file \"" + io::file_name(3) + "\")",
                   1, true};
      }
      if (i <= MLIST) {
        set_list_name(i, name, record);
        lispar.IBIN(i) = ibin;
        mlinre.TMLIM(i) = tmlim;
      }
      if (status < 0) break;
      if (i > MLIST) {
        quit("inibl0: fort.3 names more than MLIST = " + std::to_string(MLIST) +
             " molecular line lists (record " + std::to_string(record) + ")");
      }
      ++count;
    }
  }
  io::close(3);
  return count;
}

// Trapezoid weights in mu of the angles 1..n (n >= 2).
void trapezoid_weights(int n) {
  auto& mu = velpar.ANGMU;
  auto& wt = velpar.ANGWT;
  wt(1) = (mu(1) - mu(2)) / 2;
  for (int i = 2; i < n; ++i) wt(i) = (mu(i - 1) - mu(i + 1)) / 2;
  wt(n) = (mu(n - 1) - mu(n)) / 2;
}

[[noreturn]] void bad_angles(const std::string& why) { quit("inibl0: control-file record B6s " + why); }

// The output angles and weights from NMU and ANG0 of record B6s.
void build_angles(int nmu, double ang0) {
  auto& mu = velpar.ANGMU;
  auto& wt = velpar.ANGWT;
  if (nmu < 0) {
    // Explicit list in record B7s.
    const int n = -nmu;
    if (n < 2 || n > MMU) {
      bad_angles("asks for an explicit list of " + std::to_string(n) +
                 " angles; it takes 2 to MMU = " + std::to_string(MMU));
    }
    velpar.NMU = n;
    io::read_list(55, mu.slice(1, n));
    trapezoid_weights(n);
  } else if (ang0 <= 0) {
    // n angles equidistant in sin(theta) down to sqrt(0.5), then n - 2
    // equidistant in mu below it; the weights of the last two are kept as
    // the scheme has always had them (d/2 and 2d).
    const int n = nmu;
    if (n < 2)
      bad_angles("asks for the two-part angle scheme with NMU = " + std::to_string(n) +
                 "; it needs NMU >= 2");
    if (2 * n - 2 > MMU) {
      bad_angles("asks for the two-part angle scheme with NMU = " + std::to_string(n) + ", which gives " +
                 std::to_string(2 * n - 2) + " angles, more than MMU = " + std::to_string(MMU));
    }
    const double h = 0.7071067690849304;  // sqrt(0.5) in single precision
    double d = h / (n - 1);
    for (int i = 1; i <= n; ++i) mu(i) = std::sqrt(1 - (d * (i - 1)) * (d * (i - 1)));
    trapezoid_weights(n);
    if (ang0 < 0) d = (ang0 + h) / (n - 1);
    for (int k = 1; k <= n - 2; ++k) {
      mu(n + k) = h - d * k;
      wt(n + k) = d;
    }
    wt(n) += d / 2;
    wt(2 * n - 3) = d / 2;
    wt(2 * n - 2) = 2 * d;
    velpar.NMU = 2 * n - 2;
  } else if (nmu > 1) {
    // Equidistant in mu from 1 down to ANG0.
    if (nmu > MMU) {
      bad_angles("asks for NMU = " + std::to_string(nmu) + " angles, more than MMU = " + std::to_string(MMU));
    }
    const double d = (1 - ang0) / (nmu - 1);
    for (int i = 1; i <= nmu; ++i) {
      mu(i) = 1 - (i - 1) * d;
      wt(i) = d;
    }
    wt(1) = d / 2;
    wt(nmu - 1) = d / 2;
    wt(nmu) = 2 * d;
    velpar.NMU = nmu;
  } else {
    velpar.NMU = nmu;
  }
}

}  // namespace

void read_switches() {
  if (basicm.IFEOS < 1) {
    io::read_list(55, basicm.IRTOPT, basicm.NLTOPT, intkey.IHLCON, nxtini.LLOPT, he2par.IFHE2);
    if (lteset.LTE) basicm.NLTOPT = 0;
    io::read_list(55, hheprf.IHYDPR, hheprf.IHE1PR, hheprf.IHE2PR);
    // CUTOFS has no record member of its own: it is kept in alsave only.
    io::read_list(55, limpar.ALAM0, nxtini.ALAST, blapar.CUTOFF, alsave.SCUTFS, blapar.OPRMIN, blapar.SPACE);
  }

  // Standard depth 0 or negative: two thirds of the depth, with a depth step
  // for the line selection.
  const int nd = basnum.ND;
  if (basicm.IDSTD == 0) {
    basnum.NDSTEP = (nd - 10) / 2;
    basicm.IDSTD = 2 * nd / 3;
  } else if (basicm.IDSTD < 0) {
    basnum.NDSTEP = -basicm.IDSTD;
    basicm.IDSTD = 2 * nd / 3;
  }
  if (basicm.MODRUN < -2) basnum.NDSTEP = 1;
  if (basicm.IDSTD < 1 || basicm.IDSTD > nd) {
    quit("inibl0: standard depth IDSTD = " + std::to_string(basicm.IDSTD) +
         " (control-file record 1) is outside 1..ND = " + std::to_string(nd));
  }

  alsave.SALAM0 = limpar.ALAM0;
  alsave.SALAST = nxtini.ALAST;
  alsave.SCUTOF = blapar.CUTOFF;
  alsave.SOPRMN = blapar.OPRMIN;
  alsave.SSPACE = blapar.SPACE;

  // A negative end wavelength switches air wavelengths off.
  inppar.AIRLIM = 2000.0;
  if (nxtini.ALAST < 0) {
    nxtini.ALAST = std::abs(nxtini.ALAST);
    alsave.SALAST = nxtini.ALAST;
    inppar.AIRLIM = 9.999999843067494e17;  // 1e18 in single precision
  }

  // NLTOPT 10..20 also keeps line contributions of non-positive opacity,
  // 21..30 selects the transfer with exact scattering, 31..40 both; the
  // remainder is the option itself.
  int& nltopt = basicm.NLTOPT;
  if (nltopt <= 9) {
    lasers.LASOFF = true;
  } else if (nltopt <= 20) {
    nltopt -= 10;
    lasers.LASOFF = false;
  } else if (nltopt <= 30) {
    nltopt -= 20;
    lasers.LASOFF = true;
    basicm.IRTOPT = 11;
  } else if (nltopt <= 40) {
    nltopt -= 30;
    lasers.LASOFF = false;
    basicm.IRTOPT = 11;
  }
}

void read_line_lists() {
  const int ibin = nxtini.LLOPT % 10;
  lispar.IBIN(0) = ibin;
  for (int i = 1; i <= MLIST; ++i) {
    mlinre.TMLIM(i) = molflg.TMOLIM;
    lispar.IBIN(i) = ibin;
    moltot.MLBRD(i) = 0;
    lispar.LISTFN(i) = unit_file(i + 19);
  }
  if (basicm.MODRUN < -3 || basicm.MODRUN > 1) return;

  moltot.NMLIST = 0;
  if (read_molecular_units()) {
    for (int i = 1; i <= moltot.NMLIST; ++i) lispar.LISTFN(i) = unit_file(moltot.MLUNIT(i));
  }
  lispar.LISTFN(0) = "fort.19";
  if (const int count = read_name_file(); count > 0) moltot.NMLIST = count;

  if (molflg.IFMOL == 0 && moltot.NMLIST > 0) {
    io::write_list(6, "NEEDS TO SET IFMOL > 0 with NMLIST>0");
    throw Stop{"", 1};
  }

  io::write_fmt(6,
                "(/'************************'/ ' LINE LISTS:'/ /' ILIST',8x,'FILENAME  IBIN  TMLIM'/ "
                "i4,2x,a6,2x,a,2x,i4,f11.1)",
                0, "ATOMIC", lispar.LISTFN(0).trimmed(), lispar.IBIN(0));
  for (int i = 1; i <= moltot.NMLIST; ++i) {
    io::write_fmt(6, "( i4,2x,a6,2x,a,2x,i4,f11.1)", i, "MOLEC ", lispar.LISTFN(i).trimmed(), lispar.IBIN(i),
                  mlinre.TMLIM(i));
  }
}

void read_turbulence() {
  const int nd = basnum.ND;
  if (io::read_list_stat(55, modelp.VTB) == 0) {
    if (basicm.ISPHER <= 0 && modelp.VTB >= 0) {
      io::write_fmt(6,
                    "(//' TURBULENT VELOCITY  -  CHANGED TO   VTURB =', 1PE10.3,'  KM/S'/"
                    "' ------------------'/)",
                    modelp.VTB);
      for (int id = 1; id <= nd; ++id) modelp.VTURB2(id) = modelp.VTB * modelp.VTB * 1e10;
    }
    blapar.TEMSTD = modelp.TEMP(basicm.IDSTD);
    blapar.DOPSTD = std::sqrt(modelp.VTURB2(basicm.IDSTD) + 1.4e7 * blapar.TEMSTD);
  }

  velpar.NMU = 1;
  velpar.ANGMU(1) = 1;
  velpar.ANGWT(1) = 0;
  velpar.ISPINT = 0;
  velaux.VELMAX = 300000;
  velaux.NLTOFF = 0;
  velaux.IEMOFF = 0;
  velaux.ITRAD = 0;
  for (int id = 1; id <= nd; ++id) opavel.DILUT(id) = 1;
}

void read_output_angles() {
  // Read into locals: an incomplete record leaves the defaults as they are,
  // rather than an angle count whose angles were never built.
  int nmu = velpar.NMU;
  double ang0 = 1;
  int ispint = velpar.ISPINT;
  if (io::read_list_stat(55, nmu, ang0, ispint) != 0) return;
  velpar.ISPINT = ispint;
  build_angles(nmu, ang0);
  if (velpar.NMU > 0) {
    io::write_fmt(6,
                  "(//' SPECIFIC INTENSITIES COMPUTED FOR',I3, ' ANGLES  mu=cos(theta) ='/ "
                  "' ---------------------------------', '------------------------'// (10F7.2))",
                  velpar.NMU, velpar.ANGMU.slice(1, velpar.NMU));
  }
}

void read_wind_switches() {
  velaux.ITRAD = 1;
  (void)io::read_list_stat(55, velaux.VELMAX, velaux.ITRAD, velaux.NLTOFF, velaux.IEMOFF);
  io::write_fmt(6, "(//' velmax (velocity for line rejection)',' itrad,nltoff,iemoff',f10.1,3i3)",
                velaux.VELMAX, velaux.ITRAD, velaux.NLTOFF, velaux.IEMOFF);
}

}  // namespace korvane::setup
