// The shared records of subsystems 1 to 3 compile together, are sized by their
// limits, start zeroed (or at their built-in values) and index from 1 with the
// first index fastest.
#include "atmosphere/records.hpp"

#include <gtest/gtest.h>

#include <cstddef>

#include "common/records.hpp"
#include "continuum/records.hpp"
#include "control/records.hpp"

namespace korvane {
namespace {

static_assert(decltype(modelp.LEVPOP)::size1() == MLEV && decltype(modelp.LEVPOP)::size2() == MDEP);
static_assert(decltype(modelp.ABSCON)::size1() == MFRQ);
static_assert(decltype(modelp.OCCHYD)::size1() == MQNUM);
static_assert(decltype(popwrk.POPMAT)::size1() == MLEV && decltype(popwrk.POPMAT)::size2() == MLEV);
static_assert(decltype(molflg.IMOLC)::size() == 11000);
static_assert(decltype(molpar.MOLNU)::size1() == MMOL && decltype(moltst.PFMOL)::size1() == MMOLEQ);
static_assert(decltype(mrgpar.GMER)::size1() == MMERG);
static_assert(decltype(crsavg.AVFREQ)::size2() == MAVPT && decltype(crsavq.QFREQ)::size2() == MAVPT);
static_assert(decltype(velpar.ANGMU)::size() == MMU);
static_assert(decltype(lispar.LISTFN)::size() == MLIST + 1);
static_assert(sizeof(lteset.LTE) == 1 && sizeof(timeta.TMDELT) == 4);

// Members sit in the documented order: the Rayleigh switches are stored
// IRSCT, IRSCHE, IRSCH2, and the keyword values of auxhyd follow its four work values.
static_assert(sizeof(Opcpar) == 14 * sizeof(int));
static_assert(offsetof(Opcpar, IRSCT) == 11 * sizeof(int) && offsetof(Opcpar, IRSCH2) == 13 * sizeof(int));
static_assert(offsetof(Auxhyd, BERGFC) == 4 * sizeof(double) &&
              offsetof(Auxhyd, CUTBAL) == 6 * sizeof(double));

TEST(Records, StartZeroedBlankOrAtTheirBuiltInValues) {
  EXPECT_EQ(basicm.MODRUN, 0);
  EXPECT_EQ(basnum.ND, 0);
  EXPECT_FALSE(lteset.LTE);
  EXPECT_EQ(modelp.TEMP(MDEP), 0.0);
  EXPECT_EQ(topcs.SFIT(1650, MLEV), 0.0);
  EXPECT_EQ(nltpop.NLTPOP(MELEM, MSTAGE, MDEP), 0.0);
  EXPECT_EQ(printp.LEVLAB(MLEV).view(), "          ");
  EXPECT_EQ(lispar.LISTFN(0).view(), std::string(40, ' '));
  EXPECT_EQ(atobln.TYPAT(1).view(), "    ");
  EXPECT_EQ(comfh1.NELEQ, 92);
  EXPECT_FALSE(topb.LOPREAD);
  // A reset by value-initialisation gives the same start state.
  Comfh1 fresh{};
  EXPECT_EQ(fresh.NELEQ, 92);
  EXPECT_EQ(fresh.EPSEQ, 0.0);
}

TEST(Records, OneBasedFirstIndexFastest) {
  EXPECT_EQ(&modelp.TEMP(1), modelp.TEMP.data());
  const double* p = &modelp.POPNU(1, 1, 1);
  EXPECT_EQ(&modelp.POPNU(2, 1, 1) - p, 1);
  EXPECT_EQ(&modelp.POPNU(1, 2, 1) - p, MDEP);
  EXPECT_EQ(&modelp.POPNU(1, 1, 2) - p, MDEP * MSTAGE);
  EXPECT_EQ(&modelp.LEVPOP(1, 2) - &modelp.LEVPOP(1, 1), MLEV);
  // The line-list files are indexed 0 (atomic) to MLIST (molecular).
  EXPECT_EQ(&lispar.IBIN(0), lispar.IBIN.data());
  EXPECT_EQ(&lispar.IBIN(MLIST) - &lispar.IBIN(0), MLIST);
}

#ifdef KORVANE_BOUNDS_CHECK
TEST(Records, IndicesOutsideTheLimitsStop) {
  EXPECT_THROW(modelp.TEMP(0), Stop);
  EXPECT_THROW(modelp.TEMP(MDEP + 1), Stop);
  EXPECT_THROW(lispar.IBIN(-1), Stop);
  EXPECT_THROW(lispar.IBIN(MLIST + 1), Stop);
  EXPECT_THROW(ionpar.NFIRST(MIONS + 1), Stop);
  EXPECT_THROW(nltpop.NLTPOP(1, MSTAGE + 1, 1), Stop);
}
#endif

}  // namespace
}  // namespace korvane
