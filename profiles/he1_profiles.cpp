// Tabulated Stark profiles of the He I lines 4471.5, 4387.93, 4026.2 and
// 4921.93 A: the table reader, the interpolation in offset, temperature and
// electron density, the far-wing extrapolation and the Voigt fall-back.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/utilities.hpp"
#include "control/records.hpp"
#include "linelist/atomic_lines.hpp"
#include "profiles/helium_tables.hpp"
#include "profiles/hydrogen_tables.hpp"
#include "profiles/profile_tables.hpp"
#include "profiles/records.hpp"
#include "profiles/voigt.hpp"

namespace korvane {

namespace {

constexpr int kUnit = 67;
constexpr const char* kFile = "./data/he1prf.dat";

// Line wavelengths (Angstrom, air), single-precision values.
constexpr double WLAM0[4] = {double(4471.5f), double(4387.93f), double(4026.2f), double(4921.93f)};
// The weaker component of 4471, at one ninth of the fall-back profile.
constexpr double kWl4471b = double(4471.682f);

// log10 T of the table temperatures 5000, 10000, 20000, 40000 K.
constexpr double XT0[4] = {3.699, 4.0, 4.301, 4.602};

// Electron-impact widths (Angstrom at ne = 1e16) and ion-broadening
// parameters (at ne = 1e13) per line, at the four table temperatures.
constexpr double W0[4][4] = {
    {1.460, 1.269, 1.079, 0.898},
    {6.13, 5.15, 4.24, 3.45},
    {4.04, 3.49, 2.96, 2.47},
    {2.312, 1.963, 1.624, 1.315},
};
constexpr double ALPH0[4][4] = {
    {0.107, 0.119, 0.134, 0.154},
    {0.206, 0.235, 0.272, 0.317},
    {0.172, 0.193, 0.218, 0.249},
    {0.121, 0.136, 0.157, 0.184},
};

constexpr double kSqrtPi = 1.772454;

// A wavelength of the tables (air) in the wavelengths of the run: in vacuum
// runs the list lines, and hence the centres, are vacuum wavelengths.
double run_wavelength(double w) { return inppar.AIRLIM > 2000 ? 10 * air_to_vacuum(0.1 * w) : w; }

// The views of one density's table: its points, offsets and profiles.
struct Table {
  int n;                 // points
  const double* dlm;     // offsets, n values
  const double* prf[4];  // profile at the four temperatures, n values each
};

Table table(int ihe, int j) {
  Table t{prohe1.NWLHE1(j, ihe), nullptr, {}};
  if (ihe == 1) {
    t.dlm = &pro447.DLM447(1, j);
    for (int k = 1; k <= 4; ++k) t.prf[k - 1] = &pro447.PRF447(1, k, j);
  } else {
    t.dlm = &prohe1.DLMHE1(1, j, ihe - 1);
    for (int k = 1; k <= 4; ++k) t.prf[k - 1] = &prohe1.PRFHE1(1, k, j, ihe - 1);
  }
  return t;
}

[[noreturn]] void reject(int ihe, int j, const std::string& what) {
  char line[16];
  std::snprintf(line, sizeof line, "%.2f", WLAM0[ihe - 1]);
  const std::string sep = what.starts_with("data record") ? ", " : ": ";
  quit("he1ini: " + io::file_name(kUnit) + ": line " + line + ", density " + std::to_string(j) + sep + what);
}

// One density block of line IHE: the header and NWL data records; returns
// log10 ne. The data of 4471 are formatted, those of the other lines list-directed.
double read_block(int ihe, int j) {
  int line = 0;
  int jne = 0;
  int nwl = 0;
  double wave = 0;
  double ne = 0;
  io::read_fmt(kUnit, "(/9X,I2,7X,F10.3,13X,I2,6X,E8.1,7X,I3/)", line, wave, jne, ne, nwl);
  if (!(ne > 0)) {
    reject(ihe, j, "electron density " + message_number(ne) + " is not positive");
  }
  const int limit = ihe == 1 ? M447WL : MHE1WL;
  if (nwl > limit) {
    reject(ihe, j, std::to_string(nwl) + " wavelength points, more than the limit " + std::to_string(limit));
  }
  if (nwl < 2) reject(ihe, j, std::to_string(nwl) + " wavelength points, at least 2 are needed");
  prohe1.NWLHE1(j, ihe) = nwl;
  for (int i = 1; i <= nwl; ++i) {
    double v[5];
    if (ihe == 1) {
      io::read_fmt(kUnit, "(5E10.2)", std::span<double>(v));
      pro447.DLM447(i, j) = v[0];
      for (int k = 1; k <= 4; ++k) {
        // The offset interpolation takes the logarithm of these values.
        if (!(v[k] > 0)) {
          reject(ihe, j,
                 "data record " + std::to_string(i) + ": profile value " + message_number(v[k]) +
                     " is not positive");
        }
        pro447.PRF447(i, k, j) = v[k];
      }
    } else {
      io::read_list(kUnit, std::span<double>(v));
      prohe1.DLMHE1(i, j, ihe - 1) = v[0];
      for (int k = 1; k <= 4; ++k) prohe1.PRFHE1(i, k, j, ihe - 1) = v[k];
    }
  }
  const Table t = table(ihe, j);
  for (int i = 1; i < nwl; ++i) {
    if (!(t.dlm[i] > t.dlm[i - 1])) {
      reject(ihe, j, "data record " + std::to_string(i + 1) + ": the offsets do not increase");
    }
  }
  // The far-wing extrapolation divides by the end offsets.
  if (t.dlm[0] == 0 || t.dlm[nwl - 1] == 0) reject(ihe, j, "an end offset is 0");
  return std::log10(ne);
}

// WX of one density's table at the offset DLAM for temperature point K (1..4).
double at_offset(int ihe, const Table& t, int k, double zlne, double dlam) {
  const double* p = t.prf[k - 1];
  const int n = t.n;
  if (dlam < t.dlm[0]) return extprf(dlam, k, ihe, zlne, t.dlm[0], p[0]);
  if (dlam > t.dlm[n - 1]) return extprf(dlam, k, ihe, zlne, t.dlm[n - 1], p[n - 1]);
  // The first interval whose upper offset reaches DLAM.
  const int i = static_cast<int>(std::lower_bound(t.dlm + 1, t.dlm + n - 1, dlam) - t.dlm) - 1;
  const double f = (dlam - t.dlm[i]) / (t.dlm[i + 1] - t.dlm[i]);
  // 4471 is interpolated in the logarithm of the profile.
  if (ihe == 1) return p[i] * std::exp(f * std::log(p[i + 1] / p[i]));
  return p[i] + f * (p[i + 1] - p[i]);
}

}  // namespace

void he1ini() {
  io::open(kUnit, kFile, "OLD");
  for (int ihe = 1; ihe <= 4; ++ihe) {
    const auto xne = [ihe](int j) -> double& { return ihe == 1 ? pro447.XNE447(j) : prohe1.XNEHE1(j); };
    for (int j = 1; j <= (ihe == 1 ? M447NE : MHE1NE); ++j) {
      xne(j) = read_block(ihe, j);
      // The density brackets and quadratics need increasing densities
      // (equal ones would divide by zero).
      if (j > 1 && !(xne(j) > xne(j - 1))) reject(ihe, j, "the electron densities do not increase");
    }
  }
  io::close(kUnit);
}

double phe1(int ID, double FR, int IHE) {
  const double t = modelp.TEMP(ID) + 2.42e-8 * modelp.VTURB2(ID);  // turbulence as a temperature
  const double tl = std::log10(t);
  const double ane = modelp.ELEC(ID);
  const double anel = std::log10(ane);
  const double lam = 2.997925e18 / FR;
  const double dlam = lam - run_wavelength(WLAM0[IHE - 1]);
  const double dopl = WLAM0[IHE - 1] * std::sqrt(4.125e7 * t) / 2.997925e10;

  const bool l4471 = IHE == 1;
  const auto xne = [l4471](int j) { return l4471 ? pro447.XNE447(j) : prohe1.XNEHE1(j); };
  if (!(tl <= XT0[3] + 0.1 && anel >= xne(1))) {
    // Voigt profile with the total Stark width; 4471 with its weaker component.
    const double a = wtot(t, ane, ID, IHE) / dopl;
    const double v = std::fabs(dlam) / dopl;
    if (!l4471) return voigtk(a, v);
    const double v1 = std::fabs(lam - run_wavelength(kWl4471b)) / dopl;
    return (voigtk(a, v1) + 8 * voigtk(a, v)) / 9;
  }

  const int ne = l4471 ? M447NE : MHE1NE;
  double zne[MHE1NE];
  for (int j = 1; j <= ne; ++j) zne[j - 1] = xne(j);
  const int j0 = profile_tables::window(std::span<const double>(zne, ne), anel, 3);
  const int k0 = profile_tables::window(std::span<const double>(XT0, 4), tl, 3);
  double wz[3];
  for (int m = 0; m < 3; ++m) {
    const int j = j0 + m;
    const Table tab = table(IHE, j);
    double wx[3];
    for (int q = 0; q < 3; ++q) wx[q] = at_offset(IHE, tab, k0 + q, zne[j - 1], dlam);
    wz[m] = yint(std::span<const double, 3>(XT0 + k0 - 1, 3), wx, tl);
  }
  const double w0 = yint(std::span<const double, 3>(zne + j0 - 1, 3), wz, anel);
  // The quadratics can extrapolate below 0 (above the largest density or
  // below 5000 K); a profile is not negative.
  return std::max(w0, 0.0) * dopl * kSqrtPi;
}

double wtot(double T, double ANE, int ID, int IHE) {
  const int i = modelp.ITLAG(ID);
  const auto weighted = [&](const double(&q)[4][4]) {
    const double* r = q[IHE - 1];
    return modelp.TLAG0(ID) * r[i - 1] + modelp.TLAG1(ID) * r[i - 2] + modelp.TLAG2(ID) * r[i - 3];
  };
  const double alpha = std::pow(1e-13 * ANE, 0.25) * weighted(ALPH0);
  const double we = weighted(W0) * ANE * 1e-16;
  const double alam0 = WLAM0[IHE - 1];
  const double f0 = 1.884e19 / (alam0 * alam0);
  const double sig = std::pow(4.32e-5 * we / std::sqrt(T) * f0 / std::pow(ANE, 0.3333), 0.3333);
  return we * (1 + 1.36 * std::pow(alpha, 0.8889) / sig);
}

double extprf(double DLAM, int IX, int IHE, double ZLNE, double DLAST, double PLAST) {
  const double we = W0[IHE - 1][IX - 1] * std::pow(10.0, ZLNE) * 1e-16;
  const double f = std::pow(std::fabs(DLAST), 2.5) * (PLAST - we / (3.14159 * DLAST * DLAST));
  return (f / std::sqrt(std::fabs(DLAM)) + we / 3.14159) / (DLAM * DLAM);
}

}  // namespace korvane
