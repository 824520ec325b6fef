// The kerlune program: input records, spectrum and continuum files,
// normalisation, the three convolution steps and the output file.
#include "tools/kerlune/kerlune.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/io/io.hpp"
#include "common/stop.hpp"

namespace korvane::kerlune {

namespace {

// The three units stay distinct from each other and from 5 and 6, which carry the parameter
// records and their echo.
constexpr int UNIT_SPECTRUM = 37;
constexpr int UNIT_CONTINUUM = 47;
constexpr int UNIT_OUTPUT = 11;

// One (wavelength, flux) record of a spectrum or continuum file; false at its end.
bool read_point(int unit, long record, double& w, double& f) {
  const int status = io::read_list_stat(unit, w, f);
  // A negative status is the end of the file and a positive one a failed read. Only the first ends
  // the caller's loop quietly; NaN and infinite values are treated like a failed read.
  if (status < 0) return false;
  if (status > 0 || !std::isfinite(w) || !std::isfinite(f)) {
    stop_run(" unreadable record " + std::to_string(record) + " in file " + io::file_name(unit));
  }
  return true;
}

// Kernel points per half from their real-valued estimate: its integer part, at least 10.
int kernel_points(double n, const char* message) {
  // The negated test also stops on NaN, and it runs before the cast so that a huge estimate never
  // reaches the integer conversion.
  if (!(std::floor(n) <= static_cast<double>(MKER))) stop_run(message);
  return std::max(10, static_cast<int>(n));
}

}  // namespace

void read_parameters(Params& p) {
  io::read_list(5, p.FNAME7, p.FNAME17, p.FNOUT);
  io::read_list(5, p.VROT, p.CHARD, p.STEPR);
  io::read_list(5, p.FWHM, p.STEPI, p.VMAC);
  io::read_list(5, p.ALAM0, p.ALAM1, p.IREL);
  // NaN compares false with everything, so it would slip past the tests for zero and negative
  // values in set_defaults.
  for (double x : {p.VROT, p.CHARD, p.STEPR, p.FWHM, p.STEPI, p.VMAC, p.ALAM0, p.ALAM1}) {
    if (!std::isfinite(x)) stop_run(" input parameter not a finite number");
  }
}

// A rotation narrower than a twentieth of the instrumental width is raised to
// it (not for a negative VROT, which only loses its sign); zero steps become
// a fifth of the rotation width and a tenth of the FWHM, at least CHARD.
void set_defaults(Params& p) {
  // With ALAM0 = 4900, ALAM1 = 5100, VROT = 0 and FWHM = 0.2, DINS is 0.01 and VROT becomes 0.6.
  // Zero CHARD, STEPR and STEPI then become 0.01, 0.01 and 0.02. CHARD has to be settled first
  // because both steps use it as their floor.
  const double SLAM = 0.5 * (p.ALAM0 + p.ALAM1);
  double DROT = SLAM * std::abs(p.VROT) / 300000.0;
  const double DINS = p.FWHM / 20.0;
  if (p.CHARD <= 0.0) p.CHARD = 0.01;
  if (p.VROT >= 0.0 && DROT < DINS) {
    DROT = DINS;
    p.VROT = 300000.0 * DINS / SLAM;
  }
  p.VROT = std::abs(p.VROT);
  // Only an exact zero asks for the default. A negative STEPR is kept and makes convolve reuse the
  // input wavelengths as its grid.
  if (p.STEPR == 0.0) p.STEPR = std::max(p.CHARD, DROT / 5.0);
  if (p.STEPI == 0.0) p.STEPI = std::max(p.CHARD, p.FWHM / 10.0);
  if (p.STEPI < p.STEPR) p.STEPI = p.STEPR;
}

void echo_parameters(const Params& p) {
  io::write_fmt(6, "(' vrot            =',f10.3)", p.VROT);
  io::write_fmt(6, "(' chard           =',f10.3)", p.CHARD);
  io::write_fmt(6, "(' step(rot.conv)  =',f10.3)", p.STEPR);
  io::write_fmt(6, "(' fwhm            =',f10.3)", p.FWHM);
  io::write_fmt(6, "(' step(inst.conv) =',f10.3)", p.STEPI);
  io::write_fmt(6, "(' lambda initial  =',f10.3)", p.ALAM0);
  io::write_fmt(6, "(' lambda final    =',f10.3)", p.ALAM1);
  io::write_fmt(6, "(' irel            =',i6)", p.IREL);
  io::write_line(6, "");
}

Spectrum read_spectrum(int unit, double ALAM0, double ALAM1, long limit) {
  Spectrum s;
  double w = 0, f = 0;
  for (long record = 1; read_point(unit, record, w, f); ++record) {
    if (w < ALAM0) continue;
    // Reading ends at the first point beyond ALAM1, so the order of later records is not checked.
    if (w > ALAM1) break;
    if (s.size() > 0 && w < s.WLAM.back()) {
      stop_run(" spectrum wavelengths decrease at record " + std::to_string(record) + " of file " +
               io::file_name(unit));
    }
    // Tested before the point is stored, so exactly `limit` points are accepted.
    if (s.size() == limit) {
      stop_run(" more than " + std::to_string(limit) +
               " spectrum points between lambda initial and lambda final");
    }
    s.WLAM.push_back(w);
    s.FLAM.push_back(f);
  }
  return s;
}

Spectrum read_continuum(int unit, double ALAM0, double ALAM1, long limit) {
  Spectrum s;
  double w = 0, f = 0;
  for (long record = 1; read_point(unit, record, w, f); ++record) {
    // The margin of 10 on both sides lets continuum points outside the range bracket the first and
    // last spectrum points.
    if (w < ALAM0 - 10.0) continue;
    if (w > ALAM1 + 10.0) break;
    // Strict increase keeps the differences that interp divides by from being zero.
    if (s.size() > 0 && w <= s.WLAM.back()) continue;
    if (s.size() == limit) {
      stop_run(" more than " + std::to_string(limit) + " continuum points in the range");
    }
    s.WLAM.push_back(w);
    s.FLAM.push_back(f);
  }
  return s;
}

void interp(std::span<const double> X, std::span<const double> Y, std::span<const double> XX,
            std::span<double> YY) {
  const long NX = static_cast<long>(X.size());
  long p = 1;  // first index in 1 .. NX-1 with X[p] >= x, else NX-1
  for (std::size_t i = 0; i < XX.size(); ++i) {
    const double x = XX[i];
    while (p < NX - 1 && X[p] < x) ++p;
    while (p > 1 && X[p - 1] >= x) --p;
    // For X = 4000, 4010 and Y = 1, 2, x = 4004 gives 0.6 + 0.8 = 1.4, and x = 4012 extrapolates
    // to -0.2 + 2.4 = 2.2.
    YY[i] = Y[p - 1] * (x - X[p]) / (X[p - 1] - X[p]) + Y[p] * (x - X[p - 1]) / (X[p] - X[p - 1]);
  }
}

// A single continuum point serves as a constant continuum.
void normalise(Spectrum& spectrum, const Spectrum& con) {
  // Needs at least one continuum point, which run checks beforehand.
  std::vector<double> FCN(spectrum.WLAM.size(), con.FLAM.front());
  if (con.size() > 1) interp(con.WLAM, con.FLAM, spectrum.WLAM, FCN);
  for (std::size_t i = 0; i < FCN.size(); ++i) {
    // Extrapolation can drive the continuum to zero or below; NaN is caught here too.
    if (!(FCN[i] > 0.0)) {
      stop_run(" continuum not positive at wavelength " + std::to_string(spectrum.WLAM[i]));
    }
    spectrum.FLAM[i] /= FCN[i];
  }
}

std::vector<double> equidistant_grid(double ALAM0, double ALAM1, double STEP, const char* what) {
  // From 4000 to 4001 in steps of 0.3 this gives 4 points, the last at 4000.9: the grid need not
  // reach ALAM1.
  const double n = std::floor((ALAM1 - ALAM0) / STEP + 1.0);
  if (!(n <= static_cast<double>(MLAM))) {
    stop_run(std::string(" ") + what + " grid of more than " + std::to_string(MLAM) + " points");
  }
  std::vector<double> grid(static_cast<std::size_t>(std::max(n, 1.0)));
  // Multiplying instead of adding STEP repeatedly keeps rounding errors from accumulating.
  for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = ALAM0 + static_cast<double>(i) * STEP;
  return grid;
}

Spectrum convolve(const Params& p, Spectrum spectrum) {
  double SLAM = 0.5 * (p.ALAM0 + p.ALAM1);

  Spectrum rot;
  if (p.VROT > 0.0) {
    // Takes the middle of the points actually read, so the spectrum must not be empty.
    SLAM = 0.5 * (spectrum.WLAM.back() + spectrum.WLAM.front());
    // VROT = 30 at SLAM = 5000 is a width of 0.5; with CHARD = 0.01 that makes 50 points.
    const int NROT = kernel_points(p.VROT * SLAM / 300000.0 / p.CHARD, " nrot too large");
    rot.WLAM = p.STEPR > 0.0 ? equidistant_grid(p.ALAM0, p.ALAM1, p.STEPR, "rotation") : spectrum.WLAM;
    rot.FLAM.resize(rot.WLAM.size());
    kerlunes(1, spectrum.FLAM, rot.FLAM, spectrum.WLAM, rot.WLAM, NROT, p.VROT, 0.0);
  } else {
    rot = std::move(spectrum);
  }

  if (p.VMAC > 0.0) {
    // A separate buffer is needed because each output point reads neighbouring input fluxes, which
    // must still be unconvolved.
    std::vector<double> FLAM3(rot.FLAM.size());
    kerlunes(3, rot.FLAM, FLAM3, rot.WLAM, rot.WLAM, 20, p.VMAC, 0.0);
    rot.FLAM = std::move(FLAM3);
  }

  if (!(p.FWHM > 0.0)) return rot;
  double n = 6.0 * p.FWHM / p.CHARD;
  // 1.8e6 is 6 times 300000, so this is 6 FWHM divided by the rotation width. For FWHM = 0.2,
  // CHARD = 0.01, VROT = 30 and SLAM = 5000, the estimate drops from 120 to 2.4, which
  // kernel_points raises to 10.
  if (p.VROT > 0.0) n = std::min(n, 1.8e6 * p.FWHM / p.VROT / SLAM);
  const int NINS = kernel_points(n, " nins too large");
  Spectrum out;
  out.WLAM = p.STEPI > 0.0 ? equidistant_grid(p.ALAM0, p.ALAM1, p.STEPI, "instrumental") : rot.WLAM;
  out.FLAM.resize(out.WLAM.size());
  kerlunes(2, rot.FLAM, out.FLAM, rot.WLAM, out.WLAM, NINS, 0.0, p.FWHM);
  return out;
}

void run() {
  Params p;
  read_parameters(p);
  io::open(UNIT_SPECTRUM, p.FNAME7, "OLD");
  io::open(UNIT_CONTINUUM, p.FNAME17, "OLD");
  io::open(UNIT_OUTPUT, p.FNOUT, "UNKNOWN");
  // Must precede convolve, which divides by CHARD; the echo follows so that it shows the values in
  // effect.
  set_defaults(p);
  echo_parameters(p);

  Spectrum spectrum = read_spectrum(UNIT_SPECTRUM, p.ALAM0, p.ALAM1);
  const Spectrum con = read_continuum(UNIT_CONTINUUM, p.ALAM0, p.ALAM1);
  if (spectrum.size() == 0) stop_run(" no spectrum point between lambda initial and lambda final");
  if (p.IREL >= 1 && con.size() == 0) stop_run(" no continuum point in the range");
  if (p.IREL == 1) normalise(spectrum, con);

  const Spectrum out = convolve(p, std::move(spectrum));
  for (long i = 0; i < out.size(); ++i) {
    io::write_fmt(UNIT_OUTPUT, "(f10.3,1pe10.3)", out.WLAM[i], out.FLAM[i]);
  }
}

}  // namespace korvane::kerlune
