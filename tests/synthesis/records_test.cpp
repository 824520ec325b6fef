// The shared records of synthesis, line lists, profiles and the opacity table:
// all headers together, array shapes against the limits, the growable per-line
// tables, and that the large static records cost no memory until used.
#include "synthesis/records.hpp"

#include <gtest/gtest.h>

#include <string>

#include "linelist/records.hpp"
#include "optable/records.hpp"
#include "profiles/records.hpp"
#include "tests/common/fresh_process.hpp"

namespace korvane {
namespace {

template <class A>
constexpr long count_of(const A&) {
  return static_cast<long>(sizeof(A::v) / sizeof(A::v[0]));
}

static_assert(decltype(freqsy.FREQ)::size() == MFRQ && decltype(freqsy.IJCI)::size() == MFRQ);
static_assert(decltype(rteopa.RTABS)::size1() == MFRQ && decltype(rteopa.RTABS)::size2() == MDEP);
static_assert(decltype(prfqua.DOPINV)::size1() == MELEM && decltype(prfqua.DOPINV)::size2() == MDEP);
static_assert(decltype(consca.CSCEM)::size1() == MDEP && decltype(consca.CSCEM)::size2() == 2);
static_assert(decltype(copac.ABSW)::size2() == MDENS && decltype(conscv.SCEMW)::size2() == MDENS);
static_assert(decltype(extmod.KYRAY)::size1() == MRAY && decltype(extmod.KYRAY)::size2() == 2 * MPRAY);
static_assert(decltype(covel.VZRAY)::size2() == 2 * MDEP && decltype(coraf.VZFINE)::size2() == 2 * MPRAY);
static_assert(decltype(opavel.TRADIA)::size1() == 3);
static_assert(decltype(linctr.IJCNTM)::size2() == MLIST && decltype(moltot.MLFRQ)::size2() == MLIST);
static_assert(decltype(linnlt.NLTOPA)::size1() == MNLT && decltype(linprf.GRIWID)::size2() == MGRIEM);
static_assert(decltype(linprf.SETSPC)::size() == MSETSP && decltype(alendm.WLMEND)::size() == MLIST);
static_assert(decltype(voitab.H0)::size() == 2001);
static_assert(decltype(callarda.QSATAB)::size1() == MQSAT && decltype(callardc.QSATAB)::size2() == 6);
static_assert(count_of(hydprf.PRFTAB) == 55L * 7 * 20 * 78 && count_of(hydprf.PRFHYD) == 78L * MDEP * 55);
static_assert(count_of(xenprf.XENTB) == 78L * 55 * 7 * 20 && count_of(he2prf.PRFHE2) == 19L * MDEP * 36);
static_assert(count_of(prohe1.PRFHE1) == 50L * 4 * 8 * 3 && count_of(pro447.PRF447) == 80L * 4 * 7);
static_assert(count_of(fintab.FINTAB) == long{MTEMP} * MRHO * MFGRID);
static_assert(decltype(initab.ABLTAB)::size() == MFACC && decltype(gridf0.WLGRID)::size() == MFGRID);

// 4-byte reals where the records hold them, 8-byte elsewhere.
static_assert(sizeof(lintot.LINFRQ.v[0]) == 8 && sizeof(lintot.LINGFL.v[0]) == 4);
static_assert(sizeof(moltot.MLFRQ.c[0].v[0]) == 8 && sizeof(moltot.MLGFL.c[0].v[0]) == 4);
static_assert(sizeof(fintab.FINTAB.v[0]) == 4 && sizeof(linprf.GRIWID.v[0]) == 4);

TEST(Records, PerLineTablesStartEmptyAndGrowOnDemand) {
  EXPECT_EQ(lintot.LINFRQ.size(), 0);
  EXPECT_EQ(moltot.MLFRQ.size(2), 0);
  moltot.MLFRQ.ensure(5, 2);
  moltot.MLFRQ(5, 2) = 3.0e14;
  EXPECT_EQ(moltot.MLFRQ.size(1), 0);  // the other lists stay empty
  EXPECT_EQ(moltot.MLFRQ.size(2), 5);
  EXPECT_EQ(moltot.MLFRQ(5, 2), 3.0e14);
#ifdef KORVANE_BOUNDS_CHECK
  EXPECT_THROW(moltot.MLFRQ(6, 2), Stop);
  EXPECT_THROW(moltot.MLFRQ(1, MLIST + 1), Stop);
  EXPECT_THROW(lintot.LINFRQ(1), Stop);
#endif
  moltot.MLFRQ.clear(2);
}

TEST(Records, FourIndexTablesRunFirstIndexFastest) {
  hydprf.PRFTAB(2, 1, 1, 1) = 1.0;
  hydprf.PRFTAB(1, 1, 1, 2) = 2.0;
  EXPECT_EQ(hydprf.PRFTAB.data()[1], 1.0);
  EXPECT_EQ(hydprf.PRFTAB.data()[55L * 7 * 20], 2.0);
#ifdef KORVANE_BOUNDS_CHECK
  EXPECT_THROW(hydprf.PRFTAB(1, 1, 21, 1), Stop);
#endif
  hydprf.PRFTAB.fill(0.0);
}

// Hundreds of MB of static tables: none of it may be resident before it is
// used, so a continuum run stays small.  Measured in a process of its own,
// since the other tests of this binary fill some of the tables.
TEST(Records, StaticTablesAreNotResidentUntilUsed) {
  if (test::resident_kb() < 0) GTEST_SKIP() << "no /proc/self/status on this system";
  test::expect_in_fresh_process([] {
    const long kb = test::resident_kb();
    std::string wrong;
    if (kb >= 64 * 1024) wrong += "resident " + std::to_string(kb) + " kB, more than 64 MB; ";
    if (fintab.FINTAB(MTEMP, MRHO, MFGRID) != 0.0f || initab.ABLTAB(MFACC) != 0.0) wrong += "tables not zero";
    return wrong;
  });
}

}  // namespace
}  // namespace korvane
