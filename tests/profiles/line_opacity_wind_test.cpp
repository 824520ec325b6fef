// Wind-mode atomic line opacity: the line integral, Kirchhoff's law with the
// local Planck function, agreement with the plane-parallel routine, lines
// under radiation temperatures, the rejection of lines and of their emission
// per depth, the nearest grid points found at the first depth, and windows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "control/records.hpp"
#include "linelist/damping.hpp"
#include "linelist/records.hpp"
#include "profiles/line_opacity.hpp"
#include "profiles/records.hpp"
#include "profiles/voigt.hpp"
#include "synthesis/records.hpp"

namespace korvane {
namespace {

constexpr double kC = 2.997925e18;  // Angstrom / s
constexpr double kHK = 4.79928144e-11;
constexpr int kN = 800;
constexpr double kBlue = 4380, kRed = 4396;  // Angstrom
constexpr double kDopV = 3e4;                // c over the Doppler velocity (wind DOPINV)
constexpr double kGfConst = 4.201467;        // the line list stores ln(gf) - 4.201467

enum class Kind { Lte, Tabulated, Explicit, HeliumI, RadiationT };

class WindLines : public ::testing::Test {
 protected:
  Array1<double, MFRQ> AB, EM;

  void SetUp() override {
    pretab();
    basicm = Basicm{};
    basicm.ISPHER = 1;
    basnum = Basnum{};
    basnum.ND = 2;
    lasers.LASOFF = true;
    blapar.OPRMIN = 1e-3;
    velaux = Velaux{};
    velaux.VELMAX = 1e8;
    linrej = Linrej{};
    linprf.NSETSP = 0;
    lintot.NLNSET = 0;
    prohe1.XNEHE1(1) = 30;  // no He I table applies: its Voigt fall-back
    grid(kBlue, kRed, kN);
    for (int id = 1; id <= 2; ++id) {
      modelp.TEMP(id) = id == 1 ? 8000 : 9500;
      modelp.ELEC(id) = 1e13;
      modelp.VTURB2(id) = 0;
      prfqua.VDWFAC(id) = 0;
      prfqua.DOPINV(26, id) = prfqua.DOPINV(2, id) = kDopV;
      modelp.POPNU(id, 1, 26) = modelp.POPNU(id, 1, 2) = 1;
      modelp.ITLAG(id) = 3;
      modelp.TLAG0(id) = 1;
      modelp.TLAG1(id) = modelp.TLAG2(id) = 0;
      for (int k = 1; k <= 3; ++k) modelp.ABSCON(k, id) = 1e-8;
      covel.VEL(id) = 0;
      for (int s = 1; s <= 3; ++s) opavel.TRADIA(s, id) = modelp.TEMP(id);
      opavel.DILUT(id) = 0.3;
      // Explicit levels 5 (lower) and 9 (upper), not in LTE.
      modelp.LEVPOP(5, id) = 2e5;
      modelp.LEVPOP(9, id) = 4e4;
    }
    levpar.G(5) = 2;
    levpar.G(9) = 4;
    levpar.ENION(5) = levpar.ENION(9) = 0;
  }

  // NP points from BLUE to RED (Angstrom), equidistant in frequency, with
  // the factor 2 h nu^3 / c^2 of each point as the wind driver sets it.
  static void grid(double blue, double red, int np) {
    const double f1 = kC / blue, f2 = kC / red;
    basnum.NFREQ = extmod.NFX = np;
    for (int ij = 1; ij <= np; ++ij) {
      freqsy.FREQ(ij) = f1 + (f2 - f1) * (ij - 1) / (np - 1);
      freqsy.WLAM(ij) = kC / freqsy.FREQ(ij);
      const double x = 1e-15 * freqsy.FREQ(ij);
      freqsy.BNUFAC(ij) = 0.014743 * x * x * x;
    }
  }
  static double step() { return freqsy.FREQ(1) - freqsy.FREQ(2); }

  // A line of the given kind at WL (Angstrom) with damping parameter A at depth 1.
  static int add_line(Kind kind, double wl, double a = 1e-3) {
    const int il = ++lintot.NLNSET;
    for (auto* v :
         {&lintot.SETLIN, &lintot.LINNLC, &lintot.LINION, &lintot.LINLLO, &lintot.LINLUP, &lintot.LINCON,
          &linprf.LINSPC, &linprf.LINPRC, &linprf.LINGRI, &ipotls.LINPOT, &linctr.IJCNTR})
      v->ensure(il);
    for (auto* v : {&lintot.LINELO, &lintot.LINEUP, &lintot.LINGFL, &lintot.LINBNU, &linprf.LINGRD,
                    &linprf.LINGST, &linprf.LINGVW})
      v->ensure(il);
    lintot.LINFRQ.ensure(il);
    lintot.SETLIN(il) = il;
    lintot.LINFRQ(il) = kC / wl;
    lintot.LINION(il) = kind == Kind::HeliumI ? 201 : 2601;
    lintot.LINNLC(il) = kind == Kind::Tabulated ? il : kind == Kind::Explicit ? -1 : 0;
    lintot.LINLLO(il) = kind == Kind::Explicit ? 5 : 0;
    lintot.LINLUP(il) = kind == Kind::Explicit ? 9 : 0;
    lintot.LINCON(il) = 2;
    lintot.LINELO(il) = lintot.LINEUP(il) = 15000;      // no energy correction of explicit levels
    lintot.LINGFL(il) = static_cast<float>(-kGfConst);  // gf = 1
    const double x = 1e-15 * lintot.LINFRQ(il);
    lintot.LINBNU(il) = static_cast<float>(0.014743 * x * x * x);
    linprf.LINSPC(il) = kind == Kind::HeliumI ? 3 : 0;  // He I 4387.93
    linprf.LINPRC(il) = linprf.LINGRI(il) = 0;
    linprf.LINGST(il) = linprf.LINGVW(il) = 0;
    ipotls.LINPOT(il) = 2;
    linctr.IJCNTR(il) = 0;
    // Radiative damping that gives the parameter a (profil: LINGRD DOPINV / nu / 4 pi).
    linprf.LINGRD(il) = static_cast<float>(a * lintot.LINFRQ(il) / kDopV / double(0.07957747f));
    for (int id = 1; id <= 2; ++id) {
      linnlt.NLTOPA(il, id) = 3e-12;
      linnlt.NLTSRC(il, id) = 2e-6;
    }
    return il;
  }

  void run(int id) {
    AB.fill(-7);
    EM.fill(-7);
    linopw(id, AB, EM);
  }
  // Integral of AB over frequency (the grid is equidistant).
  double integral() const {
    double s = 0;
    for (int ij = 1; ij <= basnum.NFREQ; ++ij) s += AB(ij);
    return s * step();
  }
  // First and last point with opacity, (0, 0) for none.
  std::pair<int, int> window() const {
    int lo = 0, hi = 0;
    for (int ij = 1; ij <= basnum.NFREQ; ++ij) {
      if (AB(ij) != 0) {
        if (lo == 0) lo = ij;
        hi = ij;
      }
    }
    return {lo, hi};
  }
};

// A weak line (a = 1e-3) with 20 points per Doppler width: the integral over
// frequency is 0.02654 gf (N/U) exp(-E/kT) (1 - exp(-h nu0/kT)); the window
// of 3.17 Doppler widths loses about 2e-4 of it.
TEST_F(WindLines, WeakLineIntegratesToItsStrength) {
  const double nu0 = kC / 4388.0;
  const double dnu = nu0 / kDopV;  // Doppler width, Hz
  basnum.NFREQ = extmod.NFX = 2000;
  for (int ij = 1; ij <= 2000; ++ij) {
    freqsy.FREQ(ij) = nu0 - (ij - 1000.5) * 0.05 * dnu;
    const double x = 1e-15 * freqsy.FREQ(ij);
    freqsy.BNUFAC(ij) = 0.014743 * x * x * x;
  }
  add_line(Kind::Lte, 4388.0);
  const double gf = 0.3, popnu = 2.5e3;
  lintot.LINGFL(1) = static_cast<float>(std::log(gf) - kGfConst);
  modelp.POPNU(1, 1, 26) = popnu;
  modelp.ABSCON(2, 1) = 1;  // a line far below the continuum
  run(1);
  const double t = modelp.TEMP(1);
  const double expected =
      0.02654 * gf * popnu * std::exp(-double(lintot.LINELO(1)) / t) * -std::expm1(-kHK * nu0 / t);
  EXPECT_NEAR(integral() / expected, 1.0, 2e-2);
  const auto [lo, hi] = window();
  EXPECT_NEAR((hi - lo) * 0.05 / 2, 3.17, 0.06);
}

TEST_F(WindLines, LteLinesEmitWithTheLocalPlanckFunctionAtEachPoint) {
  // One line at the first point, so that points 1 and 2 get opacity too.
  add_line(Kind::Lte, kBlue, 0.05);
  add_line(Kind::Lte, 4385.0, 0.01);
  add_line(Kind::Lte, 4385.3, 0.2);
  add_line(Kind::HeliumI, 4387.93);
  for (int id : {1, 2}) {
    run(id);
    EXPECT_GT(AB(1), 0);
    EXPECT_GT(AB(2), 0);
    const double hkt = kHK / modelp.TEMP(id);
    for (int ij = 1; ij <= kN; ++ij) {
      ASSERT_GT(AB(ij), 0) << ij;
      EXPECT_NEAR(EM(ij) / AB(ij), freqsy.BNUFAC(ij) / std::expm1(freqsy.FREQ(ij) * hkt),
                  1e-13 * EM(ij) / AB(ij))
          << id << " " << ij;
    }
    EXPECT_EQ(opavel.DILUT(id), 0.3);  // the dilution is not the line routine's
  }
}

// The same LTE line on the same frequencies: the wind grid from point 1, the
// plane-parallel grid from point 3, DOPINV per unit frequency in the wind.
// Where both windows reach, the wind opacity takes the stimulated emission
// at the line's frequency instead of STIMS of the set.
TEST_F(WindLines, SameLineAsThePlaneParallelRoutine) {
  const int il = add_line(Kind::Lte, 4385.0, 0.02);
  run(1);
  const Array1<double, MFRQ> wind = AB;
  const double nu0 = lintot.LINFRQ(il);
  const int ijc = linctr.IJCNTR(il);

  basicm.ISPHER = 0;
  prfqua.DOPINV(26, 1) = kDopV / nu0;
  const double stims = 0.9;
  lindep.STIMS(1) = stims;
  lindep.PLANKS(1) = 1;
  basnum.NFREQ = kN + 2;
  for (int ij = kN + 2; ij >= 3; --ij) freqsy.FREQ(ij) = freqsy.FREQ(ij - 2);
  freqsy.FREQ(1) = freqsy.FREQ(3);
  freqsy.FREQ(2) = freqsy.FREQ(kN + 2);
  linctr.FRCON = (kN - 1) / (freqsy.FREQ(1) - freqsy.FREQ(2));
  linctr.IJCNTR(il) = ijc + 2;
  linop(1, AB, EM, blapar.OPRMIN * modelp.ABSCON(2, 1));
  const double scale = -std::expm1(-kHK * nu0 / modelp.TEMP(1)) / stims;
  int compared = 0;
  for (int ij = 1; ij <= kN; ++ij) {
    if (wind(ij) == 0 || AB(ij + 2) == 0) continue;
    ++compared;
    EXPECT_NEAR(wind(ij) / (AB(ij + 2) * scale), 1.0, 1e-12) << ij;
  }
  EXPECT_GT(compared, 40);
}

// With radiation temperatures an LTE line takes its lower level from the
// temperature of its slot and emits with the Planck function of the local
// temperature at its own frequency.
TEST_F(WindLines, RadiationTemperatureLines) {
  const int il = add_line(Kind::Lte, 4385.0, 0.02);
  run(1);
  const Array1<double, MFRQ> lte = AB;
  velaux.ITRAD = 1;
  opavel.TRADIA(1, 1) = opavel.TRADIA(3, 1) = 3000;  // other slots than the line's
  run(1);
  const double nu0 = lintot.LINFRQ(il);
  const double t = modelp.TEMP(1);
  const double x = 1e-15 * nu0;
  const double planck0 = 0.014743 * x * x * x / std::expm1(kHK * nu0 / t);
  for (int ij = 1; ij <= kN; ++ij) {
    EXPECT_NEAR(AB(ij), lte(ij), 1e-13 * lte(ij)) << ij;
    if (AB(ij) > 0) {
      EXPECT_NEAR(EM(ij) / AB(ij), planck0, 1e-13 * planck0) << ij;
    }
  }
  const double tr = 0.8 * t;
  opavel.TRADIA(2, 1) = tr;
  run(1);
  const double factor = std::exp(lintot.LINELO(il) * (1 / t - 1 / tr));
  for (int ij = 1; ij <= kN; ++ij) EXPECT_NEAR(AB(ij), lte(ij) * factor, 1e-12 * lte(ij) * factor) << ij;

  // The centre opacity to the bit, as (1 - e^(-h nu/kT)) N/U e^(gf - E/kTr)
  // DOP1 in this order, whose roundings differ from those of the LTE line's
  // order N/U e^(...) DOP1 (1 - e^(...)) for some of these densities.
  double agam = 0;
  profil(il, 26, 1, agam);
  const double dop1 = kDopV / nu0;
  const int ijc = linctr.IJCNTR(il);
  const double prf = voigtk(agam, dop1 * std::abs(freqsy.FREQ(ijc) - nu0));
  const double e = std::exp(-nu0 * (kHK * (1 / t)));
  const double boltz = std::exp(double(lintot.LINGFL(il)) - double(lintot.LINELO(il)) / tr);
  int differ = 0;
  for (const double popnu : {1.3, 2.7, 3.1, 5.9, 7.3, 11.7, 13.1, 17.9}) {
    modelp.POPNU(1, 1, 26) = popnu;
    run(1);
    EXPECT_EQ(AB(ijc), (1 - e) * popnu * boltz * dop1 * prf) << popnu;
    if (popnu * boltz * dop1 * (1 - e) != (1 - e) * popnu * boltz * dop1) ++differ;
  }
  EXPECT_GT(differ, 0) << "no density tells the two orders apart";
}

TEST_F(WindLines, NonLteLinesEmitWithTheirSourceFunction) {
  // Tabulated: the source function of the table. Explicit levels, with no
  // energy correction: X = (2e5 / 2) / (4e4 / 4) = 10, S = 2 h nu^3 / c^2 / 9.
  for (const Kind kind : {Kind::Tabulated, Kind::Explicit}) {
    lintot.NLNSET = 0;
    const int il = add_line(kind, 4391.0);
    run(1);
    const double S = kind == Kind::Tabulated ? 2e-6 : lintot.LINBNU(il) / 9.0;
    int seen = 0;
    for (int ij = 1; ij <= kN; ++ij) {
      if (AB(ij) == 0) continue;
      ++seen;
      EXPECT_NEAR(EM(ij) / AB(ij), S, 1e-12 * S) << ij;
    }
    EXPECT_GT(seen, 40);
  }
}

// Which lines absorb (A) and emit (E) for every setting of the rejection
// flags, on either side of the velocity limit. The flags alone decide: the
// velocity changes nothing.
TEST_F(WindLines, RejectionFlagsDecideWhatAbsorbsAndEmits) {
  struct Row {
    int ilnrej, nltoff, iemrej;
    const char* lte;  // LTE, tabulated, explicit, He I, radiation-temperature line
    const char* tab;
    const char* expl;
    const char* he1;
    const char* trad;
  };
  const Row rows[] = {
      {0, 0, 0, "AE", "AE", "AE", "AE", "AE"}, {0, 0, 1, "A-", "A-", "A-", "A-", "A-"},
      {0, 1, 0, "AE", "AE", "AE", "AE", "AE"}, {0, 1, 1, "A-", "A-", "A-", "A-", "A-"},
      {1, 0, 0, "--", "AE", "AE", "--", "--"}, {1, 0, 1, "--", "A-", "A-", "--", "--"},
      {1, 1, 0, "--", "--", "--", "--", "--"}, {1, 1, 1, "--", "--", "--", "--", "--"},
  };
  const struct {
    Kind kind;
    double wl;
  } kinds[] = {{Kind::Lte, 4385},
               {Kind::Tabulated, 4391},
               {Kind::Explicit, 4393},
               {Kind::HeliumI, 4387.93},
               {Kind::RadiationT, 4385}};
  for (const Row& r : rows) {
    const char* expect[] = {r.lte, r.tab, r.expl, r.he1, r.trad};
    for (const double vel : {0.5e8, 2e8}) {
      for (int k = 0; k < 5; ++k) {
        lintot.NLNSET = 0;
        add_line(kinds[k].kind, kinds[k].wl);
        velaux.ITRAD = kinds[k].kind == Kind::RadiationT ? 1 : 0;
        velaux.NLTOFF = r.nltoff;
        linrej.ILNREJ(2) = r.ilnrej;
        linrej.IEMREJ(2) = r.iemrej;
        covel.VEL(2) = vel;
        linctr.IJCNTR(1) = static_cast<int>(std::lround((freqsy.FREQ(1) - kC / kinds[k].wl) / step())) + 1;
        run(2);
        bool absorbs = false, emits = false;
        for (int ij = 1; ij <= kN; ++ij) {
          absorbs = absorbs || AB(ij) > 0;
          emits = emits || EM(ij) > 0;
        }
        const std::string got = std::string(absorbs ? "A" : "-") + (emits ? "E" : "-");
        EXPECT_EQ(got, expect[k]) << "ILNREJ " << r.ilnrej << " NLTOFF " << r.nltoff << " IEMREJ " << r.iemrej
                                  << " VEL " << vel << " kind " << k;
        // The He I line is evaluated at every point of the set.
        if (kinds[k].kind == Kind::HeliumI && absorbs) {
          EXPECT_TRUE(AB(1) > 0 && AB(kN) > 0);
        }
      }
    }
  }
}

// At the first depth every line kept there gets the point nearest to its
// centre: a guess from the mean spacing, 3 + (FREQ(1) - nu0) FRCON, refined
// point by point when it lies strictly inside the grid, kept as it is
// otherwise. Later depths use these points.
TEST_F(WindLines, NearestPointsAtTheFirstDepth) {
  struct Case {
    double steps;  // (FREQ(1) - nu0) in grid steps
    int ijcntr;
  };
  // Offsets clear of whole steps, so that rounding cannot move a guess.
  const Case cases[] = {
      {0.2, 1},            // guess 3, walked to the first point
      {-1.5, 1},           // guess 1: kept
      {-2.5, 0},           // guess 0: kept
      {10.3, 11},          // guess 13, walked back
      {kN - 4.7, kN - 4},  // guess NFX - 1, walked back
      {kN - 2.5, kN},      // guess NFX: kept, though points NFX - 2 and NFX - 1 are nearer
      {kN - 0.8, kN + 2},  // beyond the last point: guess NFX + 2, kept
  };
  for (const Case& c : cases) {
    lintot.NLNSET = 0;
    add_line(Kind::Lte, kC / (freqsy.FREQ(1) - c.steps * step()));
    run(1);
    EXPECT_EQ(linctr.IJCNTR(1), c.ijcntr) << c.steps;
    EXPECT_DOUBLE_EQ(linctr.FRCON, (kN - 1) / (freqsy.FREQ(1) - freqsy.FREQ(kN)));
  }

  // Points crowding towards the blue end: the guess from the mean spacing is
  // far off, and the walk finds the nearest point.
  for (int ij = 1; ij <= kN; ++ij) {
    const double u = (ij - 1.0) / (kN - 1);
    freqsy.FREQ(ij) = kC / kBlue - (kC / kBlue - kC / kRed) * u * u;
  }
  lintot.NLNSET = 0;
  const int a = add_line(Kind::Lte, 4390.0);
  const int b = add_line(Kind::Lte, 4394.0);
  const int c = add_line(Kind::Lte, 4381.0);
  linrej.ILNREJ(1) = 1;  // an LTE line rejected at the first depth keeps its old point
  linctr.IJCNTR(c) = -77;
  lintot.LINNLC(b) = 1;  // a non-LTE line is kept
  run(1);
  int nearest = 1;
  for (int ij = 2; ij <= kN; ++ij) {
    if (std::abs(freqsy.FREQ(ij) - lintot.LINFRQ(b)) < std::abs(freqsy.FREQ(nearest) - lintot.LINFRQ(b)))
      nearest = ij;
  }
  EXPECT_EQ(linctr.IJCNTR(b), nearest);
  EXPECT_EQ(linctr.IJCNTR(c), -77);
  // Depth 2 neither moves the points nor uses the line frequencies to find them.
  linrej.ILNREJ(1) = 0;
  run(1);
  const int ija = linctr.IJCNTR(a);
  lintot.LINFRQ(a) = kC / 4385.0;
  run(2);
  EXPECT_EQ(linctr.IJCNTR(a), ija);
}

// The window against the continuum at the line's own continuum point: 3.17
// Doppler widths, or sqrt(EX0) widths beyond EX0 = 10, as whole points plus
// 1.5; the whole set without a continuum. A window ending at point 2 or
// below drops the line.
TEST_F(WindLines, WindowsAgainstTheContinuumOfTheLine) {
  const int il = add_line(Kind::Lte, 4388.0, 0.05);
  const int mid = kN / 2;
  linctr.IJCNTR(il) = mid;
  run(2);  // depth 2 keeps the point set here
  const double nu0 = lintot.LINFRQ(il);
  const double dop1 = kDopV / nu0;
  const double frcon = linctr.FRCON;
  // AB0 from the centre point and the Voigt function there.
  const double ab0 = AB(mid) / voigtk(0.05, dop1 * std::abs(freqsy.FREQ(mid) - nu0));
  const double agam = 0.05;
  struct Case {
    double abscon, oprmin;
    int half;  // points on either side, -1 for the whole set
  };
  const double ex100 = agam * ab0 / 100;  // continuum that makes EX0 = 100
  const Case cases[] = {
      {1.0, 1e-3, static_cast<int>(1.5 + frcon * double(3.17f) / dop1)},
      {ex100 / 1e-3, 1e-3, static_cast<int>(1.5 + frcon * 10 / dop1)},
      {0.0, 1e-3, -1},
      {1.0, 0.0, -1},
  };
  for (const Case& c : cases) {
    modelp.ABSCON(2, 2) = c.abscon;
    modelp.ABSCON(1, 2) = modelp.ABSCON(3, 2) = 1e-30;  // not the line's continuum point
    blapar.OPRMIN = c.oprmin;
    run(2);
    const auto [lo, hi] = window();
    if (c.half < 0) {
      EXPECT_EQ(lo, 1) << c.abscon << " " << c.oprmin;
      EXPECT_EQ(hi, kN) << c.abscon << " " << c.oprmin;
    } else {
      EXPECT_NEAR(mid - lo, c.half, 1) << c.abscon;
      EXPECT_NEAR(hi - mid, c.half, 1) << c.abscon;
    }
  }
  // A centre outside the set: the line is taken while its window reaches point 3.
  modelp.ABSCON(2, 2) = 1.0;
  blapar.OPRMIN = 1e-3;
  const int half = static_cast<int>(1.5 + frcon * double(3.17f) / dop1);
  for (const auto& [ijc, seen] : {std::pair{3 - half, true}, std::pair{2 - half, false}}) {
    linctr.IJCNTR(il) = ijc;
    run(2);
    EXPECT_EQ(window().first != 0, seen) << ijc;
  }
}

}  // namespace
}  // namespace korvane
