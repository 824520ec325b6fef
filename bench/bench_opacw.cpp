// opacw with the set grid (IFLIN 1) at one depth of a hot H-He atmosphere:
// 2000 continuum points and a 2000-point set over 5100-6200 Angstrom, a
// window without hydrogen lines at log g 4, no He II lines, no line list.
// The explicit atoms are those of the hot-star example: H I n = 1..8, He I
// with seven levels, He II n = 1..5, all with Gaunt factors.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "continuum/records.hpp"
#include "continuum/wind_opacity.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"
#include "synthesis/hydrogen_set.hpp"
#include "synthesis/records.hpp"

namespace {

using namespace korvane;

constexpr double kH = 6.625600372492502e-27;  // h of the edge frequencies
constexpr double kRyd = 3.28805e15;
constexpr double kCang = 2.997925e18;

struct Level {
  double edge, g;
  int n;
};

// One ion of atom IA with its levels from level `first` on; returns the next free level.
int add_ion(int IL, int IA, int IZ, int first, const std::vector<Level>& levels) {
  ionpar.NFIRST(IL) = first;
  ionpar.NLAST(IL) = first + static_cast<int>(levels.size()) - 1;
  ionpar.NNEXT(IL) = ionpar.NLAST(IL) + 1;
  ionpar.IZ(IL) = IZ;
  ionpar.MODEFF(IL) = 1;
  const int nff = levels.back().n + 1;
  ionpar.FRNFF(IL) = kRyd * IZ * IZ / (nff * nff);
  int i = first;
  for (const Level& l : levels) {
    levpar.ENION(i) = kH * l.edge;
    levpar.G(i) = l.g;
    levpar.NQUANT(i) = l.n;
    levpar.IAT(i) = IA;
    levpar.IEL(i) = IL;
    trapar.BFKIND(i) = 1;
    ++i;
  }
  levpar.IAT(i) = IA;
  levpar.IEL(i) = IL;
  levpar.G(i) = IZ == 1 && IA == 2 ? 2 : 1;
  return i;
}

std::vector<Level> hydrogenic(int IZ, int n2) {
  std::vector<Level> v;
  for (int n = 1; n <= n2; ++n) v.push_back({kRyd * IZ * IZ / (n * n), 2.0 * n * n, n});
  return v;
}

void setup() {
  const double eV = 2.417989e14;  // Hz per eV
  basnum.NATOM = 2;
  basnum.NION = 3;
  int next = add_ion(1, 1, 1, 1, hydrogenic(1, 8));
  atopar.NKA(1) = next;
  auxind.IATH = 1;
  auxind.IELH = 1;
  auxind.IELHM = 0;
  auxind.N0H = 1;
  auxind.NKH = next;
  next = add_ion(2, 2, 1, next + 1,
                 {{24.587 * eV, 1, 1},
                  {4.768 * eV, 3, 2},
                  {3.972 * eV, 1, 2},
                  {3.623 * eV, 9, 2},
                  {3.369 * eV, 3, 2},
                  {1.55 * eV, 36, 3},
                  {0.87 * eV, 64, 4}});
  next = add_ion(3, 2, 2, next, hydrogenic(2, 5));
  atopar.NKA(2) = next;
  auxind.IATHE = 2;
  auxind.IELHE1 = 2;
  auxind.IELHE2 = 3;
  basnum.NLEVEL = next;
  opcpar.IRSCT = opcpar.IRSCHE = opcpar.IOPHEM = 1;
  inppar.AIRLIM = 9.999999843067494e17;
  inppar.LOGG = 4;

  // One depth at 15000 K, populations roughly Saha-Boltzmann.
  const int ID = 1;
  const double T = 15000, ne = 1e14;
  modelp.TEMP(ID) = T;
  modelp.ELEC(ID) = ne;
  inppar.YTOT(ID) = 1.1;
  inppar.WMM(ID) = 2.0e-24;
  modelp.DENS(ID) = 1e14 * 1.1 * 2.0e-24;
  modelp.POPNU(ID, 1, 2) = 1e12;
  for (int i = 1; i <= basnum.NLEVEL; ++i) {
    modelp.OCCPRB(i, ID) = 1;
    modelp.LEVPOP(i, ID) = 1e14 * std::exp(-0.3 * i);
  }
  for (int n = 1; n <= MQNUM; ++n) modelp.OCCHYD(n, ID) = 1;

  basicm.MODRUN = 0;
  basicm.IDSTD = 1;
  blapar.OPRMIN = 1e-4;
  he2par.IFHE2 = 0;
  lintot.NLNSET = 0;
  molflg.IFMOL = 0;
  photcs.NPHT = 0;

  // Continuum grid and set grid, both log-spaced in wavelength.
  const double w1 = 5100, w2 = 6200;
  basnum.NFREQC = MFRQ;
  for (int k = 1; k <= MFRQ; ++k) {
    freqsy.WLAMC(k) = w1 * std::pow(w2 / w1, (k - 1.0) / (MFRQ - 1));
    freqsy.FREQC(k) = kCang / freqsy.WLAMC(k);
  }
  basnum.NFREQ = MFRQ;
  for (int ij = 1; ij <= MFRQ; ++ij) {
    freqsy.WLAM(ij) = (w1 + 0.1) * std::pow((w2 - 0.1) / (w1 + 0.1), (ij - 1.0) / (MFRQ - 1));
    freqsy.FREQ(ij) = kCang / freqsy.WLAM(ij);
    int k = 1;
    while (k < MFRQ - 1 && freqsy.FREQC(k + 1) >= freqsy.FREQ(ij)) ++k;
    freqsy.IJCI(ij) = k;
    freqsy.CIW1(ij) = (freqsy.FREQ(ij) - freqsy.FREQC(k + 1)) / (freqsy.FREQC(k) - freqsy.FREQC(k + 1));
    hylsew(ij);
  }
}

void BM_OpacwSetGrid(benchmark::State& state) {
  setup();
  static CrossArray CROSS;
  static FreqArray ABSO, EMIS, ABSOC, EMISC, SCATC;
  crosew(CROSS);
  for (auto _ : state) {
    opacw(1, CROSS, ABSO, EMIS, ABSOC, EMISC, SCATC, 1);
    benchmark::DoNotOptimize(ABSO.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * MFRQ);
}
BENCHMARK(BM_OpacwSetGrid)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
