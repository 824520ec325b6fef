// The continuum sums of one depth and frequency.
#include "continuum/continuum_point.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "continuum/additional_sources.hpp"
#include "continuum/cross_sections.hpp"
#include "continuum/dissolved_levels.hpp"
#include "continuum/lyman_wings.hpp"
#include "continuum/negative_hydrogen.hpp"
#include "continuum/records.hpp"
#include "control/records.hpp"

namespace korvane {

namespace {

constexpr double kPlanckF = double(6.6256e-27f);  // h of the edge frequencies
constexpr double kPopFloor = double(1e-20f);

// Whether dwnfr1 at depth ID gives a finite fraction for every level of
// charge IZ = 1 or 2 with an edge FR0 <= 1e17 Hz and every FR > 0. There
// K <= 1 and XN^4 >= (5.734152e7)^4 / FR0^2 > 1e-3, so with BERGFC DWNE23
// Z^3 and DWCF at most 1e60 (all finite, not negative) BETA stays below
// 1e78, BETA^3 below 1e234 and F finite and not negative.
bool dissolution_finite(int ID) {
  const auto fits = [](double x) { return std::isfinite(x) && x >= 0 && x <= 1e60; };
  const double B = auxhyd.BERGFC, N23 = dwnpar.DWNE23(ID);
  if (!fits(B) || !fits(N23) || !fits(dwnpar.DWCD(ID))) return false;
  for (int Z = 1; Z <= 2; ++Z) {
    const double ZCUB = dwnpar.DWZCUB(Z);
    if (!fits(ZCUB) || !fits(dwnpar.DWCF(Z, ID)) || !fits(B * N23 * ZCUB)) return false;
  }
  return true;
}

}  // namespace

void fill_cross_sections(CrossArray& CROSS, const FreqArray& FR, int N) {
  // All MLEV rows of the columns are set: rows 1..NLEVEL by the loop below,
  // the others to +0. Those are +0 already but for a caller's own writes, so
  // they are compared first and written only where they differ: read-only,
  // their pages never become resident, which clearing MLEV x N values set
  // after set would make them.
  static constexpr std::array<double, MLEV> zeros{};
  const int NL = std::clamp(basnum.NLEVEL, 0, MLEV);
  const auto rest = static_cast<std::size_t>(MLEV - NL);
  for (int ij = 1; ij <= N; ++ij) {
    double* tail = &CROSS(1, ij) + NL;
    if (std::memcmp(tail, zeros.data(), rest * sizeof(double)) != 0) std::fill_n(tail, rest, 0.0);
  }
  for (int IT = 1; IT <= basnum.NLEVEL; ++IT) {
    for (int ij = 1; ij <= N; ++ij) {
      if (dissol.DISFLAG(IT) == 5) {
        // Dissolved edge: the cross-section goes on below the edge, down to the dissolution limit.
        CROSS(IT, ij) = sigk(FR(ij), IT, 1);
        if (dissol.DISFRQ(IT) > FR(ij)) CROSS(IT, ij) = 0;
      } else {
        CROSS(IT, ij) = sigk(FR(ij), IT, 0);
      }
    }
  }
}

DepthConstants depth_constants(int ID) {
  DepthConstants C;  // the level and ion tables are filled as far as they are used
  C.T = modelp.TEMP(ID);
  C.ANE = modelp.ELEC(ID);
  C.HKT = 4.79928144e-11 / C.T;
  C.TK = C.HKT / 6.6256e-27;
  C.SGFF = 3.694e8 / std::sqrt(C.T);
  C.CON = double(2.0706e-16f) / C.T / std::sqrt(C.T);
  C.CONTS = double(1e-36f) / C.CON;
  C.SCE = 6.6516e-25 * C.ANE;
  C.DWFINITE = dissolution_finite(ID);
  for (int i = 1; i <= basnum.NLEVEL; ++i) {
    const double EX = levpar.ENION(i) * C.TK;
    C.EXPLEV[i - 1] = EX < 700 ? std::exp(EX) : 0;
    C.FREDGE[i - 1] = levpar.ENION(i) / kPlanckF;
  }
  for (int IL = 1; IL <= basnum.NION; ++IL) {
    const double ARG = C.HKT * ionpar.FRNFF(IL);
    C.EXPFF[IL - 1] = ARG < 700 ? std::exp(ARG) : 0;
  }
  return C;
}

PointSums continuum_point(int ID, const DepthConstants& C, double FR, const CrossArray& CROSS, int ij,
                          PointRules rules) {
  PointSums s{};
  const double T = C.T;
  const double HKTFR = C.HKT * FR;
  for (int IL = 1; IL <= basnum.NION; ++IL) {
    const int NNX = ionpar.NNEXT(IL);
    const double ANP = modelp.LEVPOP(NNX, ID);  // population of the ion's continuum level
    const bool ion_open = !rules.population_floor || ANP >= kPopFloor;
    for (int i = ionpar.NFIRST(IL); ion_open && i <= ionpar.NLAST(IL); ++i) {
      if (rules.population_floor && modelp.LEVPOP(i, ID) < kPopFloor) continue;
      double SG = 0;
      if (levpar.IFWOP(i) < 0) {
        SG = sgmerg(i, ID, FR);
      } else {
        SG = CROSS(i, ij);
        if (dissol.DISFLAG(i) == 5) {
          const int IZ = ionpar.IZ(levpar.IEL(i));
          // Without a cross-section at FR the fraction is not needed: SG DW
          // stays +-0, and the level is skipped, whenever DW is finite.
          const bool none =
              SG == 0 && C.DWFINITE && (IZ == 1 || IZ == 2) && FR > 0 && C.FREDGE[i - 1] <= 1e17;
          if (!none) {
            double DW = 1;
            dwnfr1(FR, C.FREDGE[i - 1], ID, IZ, DW);
            SG *= DW;
          }
        }
      }
      if (SG <= 0) continue;
      s.ABF += modelp.LEVPOP(i, ID) * SG;
      // With the threshold the term is kept from CONTS on. Guard: where
      // exp(E / kT) alone would overflow (large ionisation energies at low
      // temperature) it is combined with exp(-h nu / kT) in one exponent and
      // kept in EBFX, which carries that factor already.
      const double EX = levpar.ENION(i) * C.TK;
      const double BASE = modelp.OCCPRB(i, ID) * SG * ANP;
      if (rules.conts_drop && EX < 700) {
        const double XX = BASE * C.EXPLEV[i - 1];
        if (XX >= C.CONTS) s.EBF += levpar.G(i) * XX * C.CON / levpar.G(NNX);
      } else if (BASE > 0) {
        const double ARG = EX - HKTFR;
        if (ARG >= 700) {
          s.EBFX += levpar.G(i) * std::exp(std::log(BASE) + ARG) * C.CON / levpar.G(NNX);
        } else if (rules.conts_drop) {
          s.EBFX += levpar.G(i) * (BASE * std::exp(ARG)) * C.CON / levpar.G(NNX);
        } else {
          // Without the threshold the term is formed factor by factor, from the weight on.
          s.EBFX += levpar.G(i) * modelp.OCCPRB(i, ID) * SG * ANP * std::exp(ARG) * C.CON / levpar.G(NNX);
        }
      }
    }
    if (ionpar.MODEFF(IL) != 0 && ANP > 0) {
      if (IL == auxind.IELHM) {
        s.AFF += sffhmi(ANP, FR, T);
      } else {
        const int IZ = ionpar.IZ(IL);
        const int CH = IZ * IZ;
        const double SF1 = C.SGFF * CH * ANP / (FR * FR * FR);
        // exp(h nu_nff / kT) - 1 stands for the bound-free of the levels above the explicit ones.
        const bool above = !(FR < ionpar.FRNFF(IL));
        const double ARG = C.HKT * (above ? ionpar.FRNFF(IL) : FR);
        if (ARG < 700) {
          double SF2 = above ? C.EXPFF[IL - 1] : std::exp(ARG);
          if (ionpar.MODEFF(IL) == 2) SF2 = gfree(T, FR / CH) + SF2 - 1;
          s.AFF += SF1 * SF2;
        } else {
          s.AFF += std::exp(std::log(SF1) + ARG);  // the Gaunt-factor correction is negligible here
        }
      }
    }
  }
  opadd(0, ID, FR, s.ABAD, s.EMAD, s.SCAD);
  if (opcpar.IOPHLI != 0) {
    lymlin(ID, FR, s.ABLY, s.EMLY, s.SCLY);
    s.ABAD += s.ABLY;
    s.EMAD += s.EMLY;
    s.SCAD += s.SCLY;
  }
  s.X = std::exp(-HKTFR);
  s.X1 = 1 - s.X;
  const double F15 = double(1e-15f) * FR;
  s.B = 0.014743 * (F15 * F15 * F15);
  return s;
}

}  // namespace korvane
