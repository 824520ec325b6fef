// Spectrum output of a wavelength set: the emergent flux per unit wavelength
// on "fort.7", the continuum at the set boundaries on "fort.17", and at high
// print levels the table of the emergent radiation with the set's equivalent
// widths (standard output and "fort.16").
#include "synthesis/spectrum_output.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "common/io/io.hpp"
#include "common/limits.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "synthesis/records.hpp"

namespace korvane {

namespace {

constexpr const char* SPECTRUM_FORMAT = "(F15.5,1PE15.5)";

// 1/c with c in Angstrom/s: turns nu^2 H_nu into H_lambda.
constexpr double C_INV = 3.3356404846685626e-19;

// The 4-byte real nearest to 1e-40: floor of the wind-mode spectrum and of the
// logarithm in the printed table.
constexpr double FLUX_FLOOR = 9.99994610111476e-41;

double flux_per_wavelength(double flux, double freq) { return flux * freq * freq * C_INV; }

}  // namespace

void outpri() {
  static double EQWT = 0;
  static double EQWTP = 0;

  const bool wind = basicm.ISPHER > 0;
  const int npoint = wind ? basnum.NFRSAV : basnum.NFREQ;
  if (npoint < 2 || npoint > MFRQ) {
    stop_run("outpri: " + std::string(wind ? "NFRSAV" : "NFREQ") + " = " + std::to_string(npoint) +
             " frequency points of the set outside 2 to " + std::to_string(MFRQ));
  }

  if (!wind) {
    // Points 1 and 2 are the set edges; the grid runs from point 3.  Consecutive
    // sets share their boundary point, written once by the set that ends there.
    const int nfreq = basnum.NFREQ;
    for (int ij = 3; ij < nfreq; ++ij) {
      io::write_fmt(7, SPECTRUM_FORMAT, freqsy.WLAM(ij),
                    flux_per_wavelength(emflux.FLUX(ij), freqsy.FREQ(ij)));
    }
    io::write_fmt(17, SPECTRUM_FORMAT, freqsy.WLAM(1), flux_per_wavelength(emflux.FLUX(1), freqsy.FREQ(1)));
    if (lblank.ISETNO == lblank.ISETLM) {
      io::write_fmt(7, SPECTRUM_FORMAT, freqsy.WLAM(nfreq),
                    flux_per_wavelength(emflux.FLUX(nfreq), freqsy.FREQ(nfreq)));
      io::write_fmt(17, SPECTRUM_FORMAT, freqsy.WLAM(2), flux_per_wavelength(emflux.FLUX(2), freqsy.FREQ(2)));
    }
  } else {
    // Every point of the set as built, half the summed ray flux, floored.
    for (int ij = 1; ij <= basnum.NFRSAV; ++ij) {
      const double flam = 0.5 * flux_per_wavelength(emflux.FLUX(ij), freqsy.FREQSV(ij));
      io::write_fmt(7, SPECTRUM_FORMAT, freqsy.WLAMSV(ij), std::max(flam, FLUX_FLOOR));
    }
  }

  if (iprntr.IPRNTR < 3) return;

  io::write_fmt(6, "(/' EMERGENT RADIATION'/' ------------------'/)");
  io::write_fmt(6, "(3('   LAMBDA  LOG HLAM    REL')/)");

  double EQW = 0;
  double EQWP = 0;
  if (lblank.ISETNO == 1) {
    EQWT = 0;
    EQWTP = 0;
  }
  const double f1 = freqsy.FREQ(1);
  const double f2 = freqsy.FREQ(2);
  const double flux1 = emflux.FLUX(1);
  const double flux2 = emflux.FLUX(2);
  // (wavelength, log10 H_lambda, relative flux) of up to three points per row.
  std::array<double, 9> row{};
  int nrow = 0;
  for (int ij = 1; ij <= npoint; ++ij) {
    const double nu = wind ? freqsy.FREQSV(ij) : freqsy.FREQ(ij);
    const double cont = (flux1 * (f2 - nu) + flux2 * (nu - f1)) / (f2 - f1);
    // Without a positive continuum there is nothing to measure the point against.
    const double r = cont > 0 ? emflux.FLUX(ij) / cont : 1.0;
    EQW += (1 - r) * freqsy.WFREQ(ij);
    EQWP += (1 - std::min(r, 1.0)) * freqsy.WFREQ(ij);

    const double flam = flux_per_wavelength(emflux.FLUX(ij), freqsy.FREQ(ij));
    row[static_cast<std::size_t>(3 * nrow)] = freqsy.WLAM(ij);
    row[static_cast<std::size_t>(3 * nrow + 1)] = std::log10(std::max(flam, FLUX_FLOOR));
    row[static_cast<std::size_t>(3 * nrow + 2)] = r;
    ++nrow;
    if (nrow == 3 || ij == npoint) {
      io::write_fmt(6, "(3(2X,F9.3,F8.4,F7.3))",
                    std::span<const double>(row.data(), 3 * static_cast<std::size_t>(nrow)));
      nrow = 0;
    }
  }

  // Frequency widths to mA: 4 c / (nu1 + nu2)^2 with c in mA/s.
  const double to_ma = 1.19917e22 / ((f1 + f2) * (f1 + f2));
  EQW *= to_ma;
  EQWP *= to_ma;
  EQWT += EQW;
  EQWTP += EQWP;

  io::write_fmt(6,
                "(/'  EQUIVALENT WIDTH THIS SET  =',2F8.1,' mA'/"
                "'  EQUIVALENT WIDTH TOTAL     =',2F8.1,' mA'//)",
                EQW, EQWP, EQWT, EQWTP);
  io::write_fmt(16, "(2F13.3,4F12.1)", freqsy.WLAM(1), freqsy.WLAM(2), EQW, EQWP, EQWT, EQWTP);
}

}  // namespace korvane
