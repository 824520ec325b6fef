// Lorentzian widths of the atomic and molecular lines, and the temperature
// interpolation weights of the widths tabulated at 5000 to 40000 K.
#include "linelist/damping.hpp"

#include <cmath>

#include "atmosphere/records.hpp"
#include "common/records.hpp"
#include "linelist/records.hpp"
#include "synthesis/records.hpp"

namespace korvane {

namespace {

// log10 T of the width tables: 5000, 10000, 20000, 40000 K.
constexpr float TT[4] = {3.699f, 4.0f, 4.301f, 4.602f};

constexpr int kNHe1 = 20;  // lines of the special He I table

// Special He I lines: electron widths on the temperature grid and the
// wavelength in Angstrom (w), ion widths (v), and for lines without tables a
// density coefficient (c).
constexpr float HE1W[kNHe1][5] = {
    {5.99f, 6.65f, 6.61f, 6.21f, 3819.6f},      {2.95f, 3.13f, 3.23f, 3.3f, 3867.5f},
    {0.0f, 0.0f, 0.0f, 0.0f, 3871.79f},         {0.142f, 0.166f, 0.182f, 0.19f, 3888.65f},
    {0.0f, 0.0f, 0.0f, 0.0f, 3926.53f},         {1.54f, 1.48f, 1.4f, 1.29f, 3964.73f},
    {41.6f, 50.5f, 57.4f, 65.8f, 4009.27f},     {1.32f, 1.35f, 1.38f, 1.46f, 4120.8f},
    {7.83f, 8.75f, 8.69f, 8.04f, 4143.76f},     {5.83f, 6.37f, 6.82f, 6.99f, 4168.97f},
    {0.0f, 0.0f, 0.0f, 0.0f, 4437.55f},         {1.63f, 1.61f, 1.49f, 1.35f, 4471.5f},
    {0.588f, 0.62f, 0.641f, 0.659f, 4713.2f},   {2.6f, 2.48f, 2.24f, 1.96f, 4921.93f},
    {0.627f, 0.597f, 0.568f, 0.532f, 5015.68f}, {1.05f, 1.09f, 1.11f, 1.14f, 5047.74f},
    {0.277f, 0.298f, 0.296f, 0.293f, 5875.7f},  {0.714f, 0.666f, 0.602f, 0.538f, 6678.15f},
    {3.49f, 3.63f, 3.47f, 3.19f, 4026.2f},      {4.97f, 5.1f, 4.81f, 4.31f, 4387.93f},
};
constexpr float HE1V[kNHe1][4] = {
    {1.52f, 4.54f, 9.14f, 10.2f},
    {0.607f, 0.71f, 0.802f, 0.901f},
    {0.0f, 0.0f, 0.0f, 0.0f},
    {0.0396f, 0.0434f, 0.0476f, 0.0526f},
    {0.0f, 0.0f, 0.0f, 0.0f},
    {0.507f, 0.585f, 0.665f, 0.762f},
    {0.93f, 1.71f, 13.6f, 27.2f},
    {0.288f, 0.325f, 0.365f, 0.41f},
    {1.33f, 6.8f, 12.9f, 14.3f},
    {1.1f, 1.37f, 1.56f, 1.76f},
    {0.0f, 0.0f, 0.0f, 0.0f},
    {1.34f, 1.69f, 1.82f, 1.63f},
    {0.128f, 0.143f, 0.161f, 0.181f},
    {2.04f, 2.74f, 2.95f, 2.74f},
    {0.187f, 0.21f, 0.237f, 0.27f},
    {0.231f, 0.26f, 0.291f, 0.327f},
    {0.0591f, 0.065f, 0.0719f, 0.0799f},
    {0.231f, 0.26f, 0.295f, 0.339f},
    {2.18f, 3.76f, 4.79f, 4.56f},
    {1.86f, 5.32f, 7.07f, 7.15f},
};
constexpr float HE1C[kNHe1] = {0.0f,    0.0f, 1.83e-4f, 0.0f, 1.13e-4f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                               1.6e-4f, 0.0f, 0.0f,     0.0f, 0.0f,     0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

// A quantity Q(1..4) on the temperature grid, interpolated to depth ID with
// the weights of tint.
template <class Q>
double at_depth(int id, const Q& q) {
  const int j = modelp.ITLAG(id);
  return modelp.TLAG0(id) * q(j) + modelp.TLAG1(id) * q(j - 1) + modelp.TLAG2(id) * q(j - 2);
}

}  // namespace

void tint() {
  for (int id = 1; id <= basnum.ND; ++id) {
    const double t = std::log10(modelp.TEMP(id));
    const int j = t > double(TT[2]) ? 4 : 3;
    const double tj = TT[j - 1];
    const double tj1 = TT[j - 2];
    const double tj2 = TT[j - 3];
    modelp.ITLAG(id) = j;
    modelp.TLAG0(id) = (t - tj1) * (t - tj2) / ((tj - tj1) * (tj - tj2));
    modelp.TLAG1(id) = (tj - t) * (t - tj2) / ((tj - tj1) * (tj1 - tj2));
    modelp.TLAG2(id) = (t - tj1) * (t - tj) / ((tj1 - tj2) * (tj - tj2));
  }
}

void profil(int il, int iat, int id, double& agam) {
  agam = linprf.LINGRD(il);
  const int iprc = linprf.LINPRC(il);
  const int igri = linprf.LINGRI(il);
  double gam = 0.0;
  // A special-profile index outside its table gets the standard damping.
  if (iprc > 0 && iprc <= kNHe1) {
    gamhe(iprc, modelp.TEMP(id), modelp.ELEC(id), modelp.LEVPOP(auxind.NKH, id), id, gam);
    agam += gam;
  } else if (iprc < 0 && igri >= 1 && igri <= MGRIEM) {
    const std::array<double, 4> wgr = {linprf.GRIWID(1, igri), linprf.GRIWID(2, igri), linprf.GRIWID(3, igri),
                                       linprf.GRIWID(4, igri)};
    griem(id, modelp.TEMP(id), modelp.ELEC(id), lintot.LINION(il) % 100, lintot.LINFRQ(il), wgr, gam);
    agam += gam;
  } else {
    agam += modelp.ELEC(id) * linprf.LINGST(il);
  }
  agam += prfqua.VDWFAC(id) * linprf.LINGVW(il);
  double d = prfqua.DOPINV(iat, id);
  if (basicm.ISPHER > 0) d = d / lintot.LINFRQ(il);  // wind mode: DOPINV per unit frequency
  agam = agam * d * double(0.07957747f);             // 1 / (4 pi)
}

void griem(int id, double t, double ane, int ion, double fr, const std::array<double, 4>& wgr, double& gam) {
  if (t <= 0.0) {
    gam = 0.0;
    return;
  }
  const double w = at_depth(id, [&wgr](int k) { return wgr.at(static_cast<std::size_t>(k - 1)); });
  const double f = double(1e-10f) * fr;
  gam = double(4.2e-14f) * w * ane * f * f;
  if (ion > 1) gam = double(0.1f) * gam;
  if (gam < 0.0) gam = 0.0;
}

void gamhe(int ind, double t, double ane, double anp, int id, double& gam) {
  const float* w = HE1W[ind - 1];
  const float* v = HE1V[ind - 1];
  if (w[0] == 0.0f) {
    gam = ane * double(HE1C[ind - 1]) * std::pow(t, double(0.16667f));
    return;
  }
  const double we = at_depth(id, [w](int k) { return double(w[k - 1]); });
  const double wp = at_depth(id, [v](int k) { return double(v[k - 1]); });
  const double lambda = w[4];
  gam = 1884.0 * (ane * we + anp * wp) / (lambda * lambda);
  if (gam < 0.0) gam = 0.0;
}

double gvdw(int il, int ilist, int id) {
  if (moltot.MLBRD(ilist) != 1) return prfqua.VDWFAC(id) * moltot.MLGVW(il, ilist);
  // Half widths in cm^-1 per bar of H2 and He at 296 K; 4.1388e-12 = k c / 1e6.
  const double t = modelp.TEMP(id);
  const double r = 296.0 / t;
  const double nh2 = molpar.AH2MOL(id);
  const double nhe = modelp.POPNU(id, 1, 2);
  return double(4.1388e-12f) * t *
         (moltot.MLGH2(il, ilist) * std::pow(r, double(moltot.MLXH2(il, ilist))) * nh2 +
          moltot.MLGHE(il, ilist) * std::pow(r, double(moltot.MLXHE(il, ilist))) * nhe);
}

}  // namespace korvane
