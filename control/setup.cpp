// The synthesis set-up inibl0 and its second half: wind geometry, the run's
// range and spacing, the start grid, the tables and the reference opacity.
#include "control/setup.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "atmosphere/occupation.hpp"
#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/limits.hpp"
#include "common/records.hpp"
#include "common/utilities.hpp"
#include "continuum/averaged_levels.hpp"
#include "continuum/dissolved_levels.hpp"
#include "continuum/opacity.hpp"
#include "continuum/wind_opacity.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"
#include "profiles/helium_tables.hpp"
#include "profiles/hydrogen_tables.hpp"
#include "profiles/voigt.hpp"
#include "profiles/xenomorph.hpp"
#include "synthesis/records.hpp"
#include "synthesis/wind_geometry.hpp"

namespace korvane {

namespace {

// Work arrays of the reference opacity, kept for the run (the cross-sections
// are 1650 x 2000 values: static storage, touched only where filled).
CrossArray CROSS;
Array1<double, MFRQ> ABSO, EMIS, SCAT;
Array1<double, MFRQ> ABSOC, EMISC, SCATC;

// Number of continuum points from CUTOFS.
int standard_continuum_points(double cutofs) {
  const double bounded = std::clamp(cutofs, -1e9, 1e9);  // within the range of a float
  const double n = std::trunc(static_cast<double>(static_cast<float>(bounded)));
  if (n == 0) return 2000;
  return static_cast<int>(std::clamp(n, 2.0, static_cast<double>(MFRQ)));
}

}  // namespace

namespace setup {

void continuum_grid() {
  const int nc = standard_continuum_points(alsave.SCUTFS);
  basnum.NFREQC = nc;
  const double first = std::log(limpar.ALAM0);
  const double d = (std::log(nxtini.ALAST) - first) / (nc - 1);
  for (int ij = 1; ij <= nc; ++ij) {
    freqsy.WLAMC(ij) = std::exp(first + (ij - 1) * d);
    freqsy.FREQC(ij) = 2.997924968320205e17 / freqsy.WLAMC(ij);
  }
}

void wind_geometry() {
  if (basicm.ISPHER > 0) {
    // The wind driver builds no molecular line sample, so the lists of
    // record B4 and "fort.3" add nothing to a wind spectrum: say so.
    if (molflg.IFMOL > 0 && moltot.NMLIST > 0 && basicm.MODRUN != 2)
      io::write_list(6,
                     "INIBL0: molecular line lists are not used in the wind mode; their lines are left out");
    if (velaux.VELMAX >= 0) {
      velset();
      radtem();
      setray();
      wgtjh1();
    } else {
      velaux.VELMAX = 300000;
    }
  }
  velaux.VELMAX *= 1e5;
  for (int id = 1; id <= basnum.ND; ++id) {
    linrej.IEMREJ(id) = 0;
    linrej.ILNREJ(id) = 0;
    const bool fast = covel.VEL(id) > velaux.VELMAX;
    if (velaux.IEMOFF == 0 && fast) linrej.ILNREJ(id) = 1;
    if (velaux.IEMOFF > 0 && velaux.NLTOFF > 0 && fast) linrej.IEMREJ(id) = 1;
  }
}

void spectral_range() {
  if (basicm.MODRUN == -1) {
    basicm.NLTOPT = 0;
    blapar.CUTOFF = 0;
  }

  // Wavelengths in Angstrom up to the conversion below.
  double& alam0 = limpar.ALAM0;
  double end = alsave.SALAST;
  double s = alsave.SSPACE;
  if (basicm.ISPHER <= 0) {
    // Defaults from the surface temperature: 5e7/T is 10 times the
    // wavelength of the Planck maximum.
    const double t1 = modelp.TEMP(1);
    alam0 = alsave.SALAM0;
    if (alsave.SALAM0 == 0) alam0 = (5e7 / t1) / 10;
    if (alsave.SALAM0 < 0) alam0 = -(5e7 / t1) / alsave.SALAM0;
    if (end == 0) end = (5e7 / t1) * 20;
    blapar.ALAMR = (end + alam0) / 2;
    // Default spacing: a fraction of the Doppler width at the standard depth
    // (the factors are single-precision values of 4.3e-8 and 5.72e-8).
    const double tstd = modelp.TEMP(basicm.IDSTD);
    if (s == 0) s = blapar.ALAMR * std::sqrt(tstd) * 4.3000000005122274e-08;
    if (s < 0) s = std::abs(s) * std::sqrt(tstd) * 5.720000118003554e-08 * blapar.ALAMR;
  } else {
    alam0 = alsave.SALAM0;
    if (alam0 <= 0 || end <= 0) {
      quit("inibl0: control-file record B3 gives ALAM0 = " + std::to_string(alam0) +
           " and ALAST = " + std::to_string(end) + "; the wind mode needs both positive");
    }
    // Continuum grid, log-equidistant in wavelength (Angstrom), CUTOFS apart
    // at most (0: 3 Angstrom).
    const double step = alsave.SCUTFS == 0 ? 3.0 : alsave.SCUTFS;
    const double points = std::trunc((end - alam0) / step) + 1;
    const int nc = static_cast<int>(std::clamp(points, 2.0, static_cast<double>(MFRQ)));
    basnum.NFREQC = nc;
    const double q = std::log10(end / alam0) / (nc - 1);
    for (int ij = 1; ij <= nc; ++ij) {
      freqsy.WLAMC(ij) = std::exp((std::log10(alam0) + (ij - 1) * q) * 2.3025851249694824);
      freqsy.FREQC(ij) = 2.9979251057591583e18 / freqsy.WLAMC(ij);
    }
    blapar.ALAMR = (end + alam0) / 2;
  }

  const double f = s * (2.9979251057591583e18 / blapar.ALAMR) / blapar.ALAMR;
  io::write_fmt(6,
                "(//'----------------------------------------------'/ "
                "' BASIC INPUT PARAMETERS FOR SYNTHETIC SPECTRA'/ "
                "' ---------------------------------------------'/ "
                "' INITIAL LAMBDA',28X,1H=,F10.3,' ANGSTROMS'/ "
                "' FINAL   LAMBDA',28X,1H=,F10.3,' ANGSTROMS'/ "
                "' CUTOFF PARAMETER',26X,1H=,F10.3,' ANGSTROMS'/ "
                "' MINIMUM VALUE OF (LINE OPAC.)/(CONT.OPAC) =',1PE10.1/ "
                "' MAXIMUM FREQUENCY SPACING',17X,1H=,1PE10.3,'  I.E.', 0PF6.3,'  ANGSTROMS'/ "
                "' ---------------------------------------------'/)",
                alam0, end, blapar.CUTOFF, blapar.OPRMIN, f, s);

  // To nm; 0.10000000149011612 is 0.1 in single precision, used where the
  // program has always used it.
  blapar.CUTOFF *= 0.10000000149011612;
  blapar.SPACE = s * 0.10000000149011612;
  alam0 *= 0.1;
  end *= 0.1;
  blapar.ALAMR *= 0.10000000149011612;
  nxtini.ALAST = end;
  limpar.FRFIN = 2.997925e17 / end;
  basnum.NFREQ = 2;
  freqsy.FREQ(1) = 2.997925e17 / alam0;
  freqsy.FREQ(2) = limpar.FRFIN;
}

void load_tables() {
  sigavs();
  if (hheprf.IHYDPR != 0) {
    hydini();
    xenini();
  }
  if (hheprf.IHE1PR > 0) he1ini();
  if (hheprf.IHE2PR > 0) he2ini();
  // The pseudo-continuum table is not read in a run, so the switch cannot
  // replace any hydrogen series: say so rather than ignore it silently.
  if (gompar.IHGOM > 0) {
    io::write_fmt(
        6, "(' IHGOM =',I3,': the hydrogen pseudo-continuum table is not read; hydrogen lines are kept')",
        gompar.IHGOM);
  }
  for (int id = 1; id <= basnum.ND; ++id) {
    dwnfr0(id);
    wnstor(id);
  }
  pretab();
}

void reference_opacity() {
  if (basicm.MODRUN > 2) return;
  const int nd = basnum.ND;
  if (basicm.ISPHER <= 0 && basnum.NDSTEP == 0) {
    // The pure continuum at the two ends of the run.
    croset(CROSS);
    for (int id = 1; id <= nd; ++id) {
      opac(id, CROSS, ABSO, EMIS, SCAT);
      modelp.ABSREF(id) = std::min(ABSO(1), ABSO(2));
    }
  } else if (basicm.ISPHER <= 0) {
    // Continuum grid log-equidistant in wavelength (nm) over the run.
    continuum_grid();
    const int nc = basnum.NFREQC;
    crosew(CROSS);
    for (int id = 1; id <= nd; ++id) {
      opacon(id, CROSS, ABSOC, EMISC, SCATC);
      for (int ij = 1; ij <= nc; ++ij) modelp.ABSCON(ij, id) = ABSOC(ij);
    }
  } else {
    crosew(CROSS);
    for (int id = 1; id <= nd; ++id) {
      opacw(id, CROSS, ABSO, EMIS, ABSOC, EMISC, SCATC, 0);
      opavel.CLUMP(id) = 1;
      for (int ij = 1; ij <= basnum.NFREQC; ++ij) modelp.ABSCON(ij, id) = ABSOC(ij) / opavel.CLUMP(id);
    }
  }
}

}  // namespace setup

void inibl0() {
  setup::read_switches();
  setup::read_line_lists();
  setup::read_turbulence();
  if (basicm.ISPHER <= 0) {
    setup::read_output_angles();
  } else {
    setup::read_wind_switches();
  }
  setup::wind_geometry();
  setup::spectral_range();
  setup::load_tables();
  setup::reference_opacity();
  io::write_fmt(6, "(/'IDSTD, NDSTEP = ',2i5/)", basicm.IDSTD, basnum.NDSTEP);
}

}  // namespace korvane
