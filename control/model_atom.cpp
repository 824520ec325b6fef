// Model-atom file of one explicit ion: header, level records, bound-free
// records and the line transitions, which are only read over.
#include "control/model_atom.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "common/io/io.hpp"
#include "common/limits.hpp"
#include "common/records.hpp"
#include "common/utilities.hpp"
#include "continuum/records.hpp"
#include "control/records.hpp"

namespace korvane {

namespace {

constexpr int UNIT = 94;
constexpr int MFIT = 1650;               // points of a tabulated cross-section fit
constexpr int MAX_GROUP_TEMPS = 100000;  // sanity bound of a collision group (its values are not used)

// Running count of the levels of the input model's level list, over all ions
// in ion order; it starts again with the first ion.
int model_level_count = 0;

// Energy in erg of a value V read for level n (X = n^2) of an ion with charge
// number Z; the unit follows from the magnitude, 0 means the hydrogenic value.
double to_erg(double v, double x, int z) {
  const double a = std::abs(v);
  double e = 0;
  if (a == 0) {
    if (z >= -1) {
      e = z * z * 2.17853041e-11 / x;
    } else {
      // Edge wavelength of the level, in air above 2000 Angstrom.
      double lambda = x * 911.7536010742188;
      if (lambda > 2000) {
        const double s = 1e8 / (lambda * lambda);
        const double r = 64.3280029296875 + 29498.099609375 / (146 - s) + 255.39999389648438 / (41 - s);
        lambda = lambda / (1 + r * 1e-6);
      }
      e = 1.9863051880000003e-8 / lambda;
    }
  } else if (a <= 1e-7) {
    e = a;
  } else if (a < 100) {
    e = 1.6018e-12 * a;
  } else if (a == 100) {
    e = a;
  } else if (a < 1e7) {
    e = 1.9857e-16 * a;
  } else if (a == 1e7) {
    e = a;
  } else {
    e = 6.6256e-27 * a;
  }
  return v < 0 ? -e : e;
}

// Skips lines up to and including the next one that begins with "*".
void skip_to_star() {
  FixedString<1> c;
  do {
    io::read_fmt(UNIT, "(A1)", c);
  } while (c[0] != '*');
}

// The level records of ion ION (NFIRST..NLAST).
void read_levels(int ion, const std::string& file) {
  const int nlevs = iondat.NLEVS(ion);
  const bool limits = ionpar.ILIMITS(ion) == 1;
  for (int il = 1; il <= nlevs; ++il) {
    strpar.ILEVIN = il;
    const int i = ionpar.NFIRST(ion) + il - 1;
    const int ie = levpar.IEL(i);
    const int n0 = ionpar.NFIRST(ie);
    const int nk = ionpar.NNEXT(ie);
    const int z = ionpar.IZ(ie);
    const int a = atopar.NZAT(levpar.IAT(n0));

    if (levpar.IMODAT(a) < 2) {
      ++model_level_count;
      quasex.LEVMOD(i) = model_level_count;
      quasex.MODLEV(model_level_count) = i;
      if (il == nlevs && atopar.NKA(levpar.IAT(i)) == nk) {
        ++model_level_count;
        quasex.LEVMOD(nk) = model_level_count;
        quasex.MODLEV(model_level_count) = nk;
      }
    }

    const int n = i - n0 + 1;
    const double x = double(n) * n;
    levpar.IFWOP(i) = 0;
    if (limits) {
      double frdodf = 0;
      int imodl = 0;
      io::read_list(UNIT, levpar.ENION(i), levpar.G(i), levpar.NQUANT(i), printp.LEVLAB(i), levpar.IFWOP(i),
                    frdodf, imodl, levlimits.ELIMLO(i), levlimits.ELIMHI(i), levlimits.ISLO(i),
                    levlimits.ISHI(i), levlimits.ILLO(i), levlimits.ILHI(i), levlimits.IPLO(i),
                    levlimits.IPHI(i));
    } else {
      io::read_list(UNIT, levpar.ENION(i), levpar.G(i), levpar.NQUANT(i), printp.LEVLAB(i), levpar.IFWOP(i));
    }
    if (levpar.IFWOP(i) < 0 && i != ionpar.NLAST(ie)) quit("conflict in negative ifwop");
    if (levpar.IFWOP(i) > 1) levpar.IFWOP(i) = 0;

    const double enion = to_erg(levpar.ENION(i), x, z);
    levpar.ENION(i) = enion;
    if (limits) {
      // A window end not beyond the level itself (or a level without energy)
      // takes the default relative window ERANGE; both ends then become
      // excitation energies in cm^-1 above the ion's ground level.
      double lo = to_erg(levlimits.ELIMLO(i), x, z);
      double hi = to_erg(levlimits.ELIMHI(i), x, z);
      constexpr double tiny = 9.999999974752427e-07;
      if (enion == 0 || (lo - enion) / enion < tiny) lo = enion * (1 + qflags.ERANGE_);
      if (enion == 0 || (enion - hi) / enion < tiny) hi = (1 - qflags.ERANGE_) * enion;
      levlimits.ELIMLO(i) = (levpar.ENION(n0) - lo) * 5034111303417856.0;
      levlimits.ELIMHI(i) = (levpar.ENION(n0) - hi) * 5034111303417856.0;
    }
    if (levpar.G(i) == 0) levpar.G(i) = 2 * x;
    if (levpar.NQUANT(i) == 0) levpar.NQUANT(i) = n;

    mrgpar.IMER(i) = 0;
    if (levpar.IFWOP(i) < 0) {
      if (limits) {
        io::write_list(6, "RDATA:  IFWOP<0 and ILIMITS is not 0");
        throw Stop{"", 1};
      }
      levpar.ENION(i) = 0;
      ionpar.FRNFF(ie) = 0;
      ++strpar.NMERG;
      if (strpar.NMERG > MMERG) {
        quit("rdata: " + file + ": level " + std::to_string(il) + " is merged level " +
             std::to_string(strpar.NMERG) + ", more than MMERG = " + std::to_string(MMERG));
      }
      mrgpar.IMER(i) = strpar.NMERG;
    }
    dissol.DISFRQ(i) = 0;
  }
}

// Collision-rate groups of a bound-free record; their values are not used.
void skip_collision_groups(int ncol, const std::string& where) {
  for (int g = 1; g <= ncol; ++g) {
    int itype = 0;
    int nctemp = 0;
    io::read_list(UNIT, itype, nctemp);
    if (nctemp > MAX_GROUP_TEMPS) {
      quit("rdata: " + where + ": collision group with NCTEMP = " + std::to_string(nctemp) + " temperatures");
    }
    std::vector<double> values(static_cast<std::size_t>(std::max(nctemp, 0)));
    io::read_list(UNIT, std::span<double>(values));  // temperatures
    io::read_list(UNIT, std::span<double>(values));  // rates
  }
}

// The bound-free section.  Returns false when a record of zeros ended the
// file's reading (the line section is then not read).
bool read_bound_free(int ion, const std::string& file) {
  const int nlevs = iondat.NLEVS(ion);
  const int nfirst = ionpar.NFIRST(ion);
  const int nlast = ionpar.NLAST(ion);
  int offset = nfirst - 1;
  int correction = 0;
  int ii = 0, jj = 0, mode = 0, ifancy = 0, icolis = 0, ifrq0 = 0, ifrq1 = 0, ncol = 0;
  double osc = 0, cparam = 0;

  skip_to_star();
  for (int record = 1;; ++record) {
    FixedString<100> text;
    if (io::read_fmt_stat(UNIT, "(A100)", text) < 0) return true;
    const std::string where = file + ", bound-free record " + std::to_string(record);
    ncol = 0;
    if (io::read_list_text_stat(text.view(), ii, jj, mode, ifancy, icolis, ifrq0, ifrq1, osc, cparam, ncol) !=
        0) {
      ncol = 0;
      const int status =
          io::read_list_text_stat(text.view(), ii, jj, mode, ifancy, icolis, ifrq0, ifrq1, osc, cparam);
      if (status < 0) quit("rdata: " + where + " has fewer than nine items");
      if (status > 0) break;
    }

    if (ii == 0) {
      if (jj == 0) return false;
      offset = jj - 1;
      continue;
    }
    const int amode = std::abs(mode);
    if (amode > 100) {
      double fr0inp = 0;
      io::read_list(UNIT, fr0inp);
    }
    if (amode == 2) {
      int kdo = 0;
      io::read_list(UNIT, kdo);
      continue;
    }
    if (ifancy >= 50 && ifancy <= 99) crsavg.AVFLAG = 1;
    if (amode == 3 || amode == 4) continue;

    // Dissolution limit: a wavelength (Angstrom) below 1e10, else a frequency;
    // records without one store none.
    double f = 0;
    if (amode == 5 || amode == 15) {
      io::read_list(UNIT, f);
      if (ion == auxind.IELH) {
        if (auxhyd.CUTLYM != 0 && ii == 1) f = -auxhyd.CUTLYM;
        if (auxhyd.CUTBAL != 0 && ii == 2) f = -auxhyd.CUTBAL;
      }
      if (f != 0 && std::abs(f) < 1e10) f = 2.9979251057591583e18 / f;
    }
    if (ii == 1) correction = nlevs + 1 - jj;
    ii += offset;
    jj += offset + correction;
    // Records of levels above the ion's last one end the section; nothing of
    // them is stored on the levels of the next ion.
    if (ii > nlast) break;
    if (ii < nfirst) {
      quit("rdata: " + where + ": lower level " + std::to_string(ii) + " lies outside the ion's levels " +
           std::to_string(nfirst) + ".." + std::to_string(nlast));
    }
    dissol.DISFRQ(ii) = f;

    // Levels of H I and He II get the hydrogenic dissolved-edge treatment.
    const bool hydrogenic_ion =
        (auxind.N0H <= ii && ii <= auxind.N1H) ||
        (auxind.IELHE2 > 0 && ionpar.NFIRST(auxind.IELHE2) <= ii && ii <= ionpar.NLAST(auxind.IELHE2));
    if (jj >= ionpar.NNEXT(ion) && levpar.IFWOP(ii) >= 0 && hydrogenic_ion) {
      mode = 5;
      const int n = levpar.NQUANT(ii);
      const int m = ii <= 7 ? n + 3 : n + 2;
      if (dissol.DISFRQ(ii) < 0) {
        dissol.DISFRQ(ii) = std::abs(dissol.DISFRQ(ii));
      } else {
        dissol.DISFRQ(ii) = (1 - double(n) * n / (double(m) * m)) * levpar.ENION(ii) / 6.625600372492502e-27;
      }
    }
    if (mode == 0) {
      if (ii < nlast) continue;
      break;
    }
    if (ifancy >= 2 && ifancy <= 4) {
      io::read_list(UNIT, trapar.BFPAR1(ii), trapar.BFPAR2(ii), trapar.BFPAR3(ii), trapar.BFPAR4(ii));
    }
    if (ifancy > 100) {
      const int nfit = ifancy - 100;
      if (nfit > MFIT) quit(" nfit too large (TOPBASE fits)");
      io::read_list(UNIT, topcs.XFIT.col(ii, 1, nfit));
      io::read_list(UNIT, topcs.SFIT.col(ii, 1, nfit));
    }
    trapar.BFKIND(ii) = ifancy;
    dissol.DISFLAG(ii) = std::abs(mode);
    if (ncol > 0) skip_collision_groups(ncol, where);
    if (ii >= nlast) break;
  }
  skip_to_star();
  return true;
}

// The line transitions: read over up to the end of the file or a malformed record.
void read_over_lines(int ion) {
  const int nlevs = iondat.NLEVS(ion);
  for (;;) {
    int ii = 0, jj = 0, mode = 0, ifancy = 0, icolis = 0, ifrq0 = 0, ifrq1 = 0;
    double osc = 0, cparam = 0;
    if (io::read_list_stat(UNIT, ii, jj, mode, ifancy, icolis, ifrq0, ifrq1, osc, cparam) != 0) return;
    const int amode = std::abs(mode);
    if (amode > 100) {
      double fr0inp = 0;
      io::read_list(UNIT, fr0inp);
    }
    int k1 = 0, k2 = 0, k3 = 0, k4 = 0, intmod = 0, nf = 0;
    double x1 = 0, x2 = 0, x3 = 0, xmax = 0, tstd = 0;
    double gamr = 0, stark1 = 0, stark2 = 0, stark3 = 0, vdwh = 0;
    bool lcomp = false;
    bool damping = false;
    if (amode == 2) {
      io::read_list(UNIT, k1, k2, k3, x1, x2, x3, k4);
    } else if (jj > nlevs) {
      if (amode == 1) io::read_list(UNIT, lcomp);
      damping = std::abs(ifancy) == 1;
    } else if (mode != 0 && amode != 3 && amode != 4) {
      io::read_list(UNIT, lcomp, intmod, nf, xmax, tstd);
      damping = std::abs(ifancy) == 1;
    }
    if (damping) io::read_list(UNIT, gamr, stark1, stark2, stark3, vdwh);
  }
}

}  // namespace

void rdata(int ion) {
  if (ion == 1) model_level_count = 0;
  inunit.INUNIT = UNIT;
  const std::string file(ionfil.FILEI(ion).trimmed());
  io::open(UNIT, file, "OLD");
  FixedString<1> first;
  io::read_fmt(UNIT, "(A1)", first);

  // Layout: more than 13 words on the first level line means the limits layout.
  if (ionpar.ILIMITS(ion) < 0) {
    FixedString<1000> line;
    io::read_fmt(UNIT, "(A)", line);
    io::backspace(UNIT);
    int words = 0;
    count_words(line.view(), words);
    ionpar.ILIMITS(ion) = words > 13 ? 1 : 0;
  }

  read_levels(ion, file);
  if (read_bound_free(ion, file)) read_over_lines(ion);
  io::close(UNIT);

  // The hydrogenic cross-section kinds need a principal quantum number.
  for (int i = ionpar.NFIRST(ion); i <= ionpar.NLAST(ion); ++i) {
    const int kind = trapar.BFKIND(i);
    if ((kind == 0 || kind == 1 || kind == 7) && levpar.NQUANT(i) <= 0) {
      quit("rdata: " + file + ": level " + std::to_string(i - ionpar.NFIRST(ion) + 1) +
           " has a hydrogenic cross-section and principal quantum number " +
           std::to_string(levpar.NQUANT(i)));
    }
  }
}

}  // namespace korvane
