// Reading and selection of the atomic line list: the layouts of the text and
// binary lists, second records, the decoding of the element and stage, air
// to vacuum, the strength test against the continuum, the stored damping
// and extent, the portion limit with its restart, and the interval that
// follows the lines kept.
#include "linelist/atomic_lines.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/line_record.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"
#include "control/records.hpp"
#include "linelist/records.hpp"
#include "synthesis/records.hpp"
#include "tests/common/io_test_util.hpp"
#include "tests/linelist/list_setup.hpp"

namespace korvane {
namespace {

constexpr double C_NM = 2.997925e17;

// One line record of the list.
struct Line {
  double alam, anum = 26.00, gf = 0, excl = 0, ql = 1, excu = 20000, qu = 2, agam = 8, gs = -5, gw = -7;
  int inext = 0;
};

std::string text_record(const Line& l, bool quantum = false) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "%10.4f %6.2f %7.3f %11.3f %4.1f %11.3f %4.1f %6.2f %6.2f %6.2f %d", l.alam,
                l.anum, l.gf, l.excl, l.ql, l.excu, l.qu, l.agam, l.gs, l.gw, l.inext);
  return std::string(buf) + (quantum ? " 1 2 1 3 1 0\n" : "\n");
}

class Inilin : public io::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    basicm = Basicm{};
    basnum = Basnum{};
    testing::one_depth_list();
  }

  // A fresh call: units closed, the interval of the fixture again.
  static void again() {
    io::reset_all();
    limpar.ALAM0 = 499;
    limpar.FRFIN = C_NM / 520;
    nxtini.NXTLIN = 0;
  }

  void write_text(const std::vector<Line>& lines, bool quantum = false, const std::string& extra = "") {
    std::string s;
    for (const Line& l : lines) s += text_record(l, quantum);
    put_file("list.txt", s + extra);
  }

  // Binary list of NPR = 10 reals and NPI integers per record.
  void write_binary(const std::vector<Line>& lines, int npr = 10, int npi = 7) {
    io::open(30, "list.bin", "REPLACE", "UNFORMATTED");
    for (const Line& l : lines) {
      LineRecord r;
      r.NPR = npr;
      r.NPI = npi;
      r.R = {l.alam, l.anum, l.gf, l.excl, l.ql, l.excu, l.qu, l.agam, l.gs, l.gw};
      r.I = {l.inext, 1, 2, 1, 3, 1, 0};
      write_line_record(30, r);
    }
    io::close(30);
    lispar.LISTFN(0) = "list.bin";
    lispar.IBIN(0) = 1;
  }

  // The wavelengths (nm) of the lines loaded.
  static std::vector<double> loaded() {
    std::vector<double> w;
    for (int il = 1; il <= lintot.NLNTOT; ++il) w.push_back(C_NM / lintot.LINFRQ(il));
    return w;
  }

  static std::string log_file() {
    io::flush(11);
    return file_bytes("fort.11");
  }

  static std::string stop_of(void (*f)()) {
    try {
      f();
    } catch (const Stop& s) {
      return s.message;
    }
    return "";
  }
};

TEST_F(Inilin, TextLayoutFollowsTheWordsOfTheFirstRecord) {
  // 11 words: basic layout; 17: quantum numbers, read with the record.
  write_text({{500.1}, {500.2}});
  inilin();
  EXPECT_EQ(lintot.NLNTOT, 2);
  EXPECT_NE(log_file().find(" INILIN: NO quantum numbers given in linelist\n"), std::string::npos);

  again();
  std::remove("fort.11");
  write_text({{500.1}, {500.2}}, true);
  inilin();
  EXPECT_EQ(lintot.NLNTOT, 2);
  EXPECT_EQ(log_file().find("NO quantum numbers"), std::string::npos);
}

TEST_F(Inilin, BinaryLayoutsAndAMolecularLayoutRefused) {
  struct Case {
    int npr, npi;
    const char* log;  // expected in fort.11, or the stop
    bool stops;
  };
  for (const Case c :
       {Case{10, 7, "", false}, Case{10, 1, " INILIN: no quantum numbers in binary linelist", false},
        Case{9, 0, "binary line record shorter than 10 reals and 1 integers on unit 19", true}}) {
    again();
    std::remove("fort.11");
    write_binary({{500.1}, {500.2}, {500.3}}, c.npr, c.npi);
    const std::string stop = stop_of(inilin);
    if (c.stops) {
      EXPECT_NE(stop.find(c.log), std::string::npos) << stop;
      continue;
    }
    EXPECT_EQ(stop, "") << c.npr;
    EXPECT_EQ(lintot.NLNTOT, 3) << c.npr;
    if (*c.log) {
      EXPECT_NE(log_file().find(c.log), std::string::npos) << c.npr;
    }
  }
}

TEST_F(Inilin, SecondRecordIsReadOnceInTextAndNeverInBinary) {
  // The second record of the middle line gives a profile code and widths.
  const std::string second = "1.5 2.5 3.5 4.5 0 0 -1\n";
  for (const int llopt : {0, 15}) {
    again();
    nxtini.LLOPT = llopt;
    for (const bool quantum : {false, true}) {
      again();
      Line a{500.1}, b{500.2}, c{500.3};
      b.inext = 1;
      put_file("list.txt",
               text_record(a, quantum) + text_record(b, quantum) + second + text_record(c, quantum));
      lispar.LISTFN(0) = "list.txt";
      lispar.IBIN(0) = 0;
      inilin();
      ASSERT_EQ(loaded().size(), 3u) << llopt << quantum;
      EXPECT_NEAR(loaded()[2], 500.3, 1e-9);
      EXPECT_EQ(linprf.LINPRC(2), -1);
      EXPECT_EQ(linprf.LINGRI(2), 1);
      EXPECT_FLOAT_EQ(linprf.GRIWID(4, 1), 4.5f);
      EXPECT_EQ(linprf.LINPRC(3), 0);
    }
  }
  // A binary record with INEXT set is followed by the next line.
  again();
  nxtini.LLOPT = 1;
  Line b{500.2};
  b.inext = 1;
  write_binary({{500.1}, b, {500.3}});
  inilin();
  EXPECT_EQ(lintot.NLNTOT, 3);
  EXPECT_EQ(linprf.LINPRC(2), 0);
  // No explicit ion uses quantum-number limits: LLOPT becomes 20 for good.
  EXPECT_EQ(nxtini.LLOPT, 20);
  EXPECT_NE(log_file().find(" INILIN: if present, quant. num. limits are ignored"), std::string::npos);
}

TEST_F(Inilin, ElementAndStageFromTheCode) {
  struct Case {
    double anum;
    int ifhe2, nstage;
    int linion;  // 0: skipped
  };
  for (const Case c :
       {Case{1.00, 0, 3, 0}, Case{99.40, 0, 3, 0}, Case{2.01, 0, 3, 202}, Case{2.01, 1, 3, 0},
        Case{26.01, 0, 3, 2602}, Case{26.1, 0, 3, 0}, Case{26.1, 0, 11, 2611}, Case{99.31, 0, 40, 0}}) {
    again();
    he2par.IFHE2 = c.ifhe2;
    atoini.NSTAGE(26) = c.nstage;
    Line l{500.1, c.anum};
    write_text({l, {500.5}});
    inilin();
    const int il = lintot.NLNTOT == 2 ? 1 : 0;
    EXPECT_EQ(il ? lintot.LINION(1) : 0, c.linion) << c.anum << " IFHE2 " << c.ifhe2;
  }
  // Stage 11 has no ionisation potential: the Stark estimate takes n*^2 = 25.
  again();
  Line l{500.1, 26.1};
  l.gs = 0;
  write_text({l, {500.5}});
  inilin();
  ASSERT_EQ(lintot.LINION(1), 2611);
  EXPECT_NEAR(linprf.LINGST(1) / (1e-8 * std::pow(25.0, 2.5)), 1, 1e-6);
}

TEST_F(Inilin, LevelsAreOrderedByEnergy) {
  Line l{500.1};
  l.excl = -30000;  // the sign is dropped
  l.excu = 10000;
  write_text({l, {500.2}});
  inilin();
  EXPECT_FLOAT_EQ(lintot.LINELO(1), float(double(1.4387887f) * 10000));
  EXPECT_FLOAT_EQ(lintot.LINEUP(1), float(double(1.4387887f) * 30000));
}

TEST_F(Inilin, AirWavelengthsToVacuumOnlyWhenAsked) {
  limpar.ALAM0 = 199;
  limpar.FRFIN = C_NM / 600;
  struct Case {
    double airlim;
    std::vector<double> nm;
  };
  for (const Case& c :
       {Case{9.999999843067494e17, {199.9, 300.08747, 500.13949}}, Case{2000, {199.9, 300.0, 500.0}}}) {
    again();
    limpar.ALAM0 = 199;
    limpar.FRFIN = C_NM / 600;
    inppar.AIRLIM = c.airlim;
    write_text({{199.9}, {300.0}, {500.0}, {500.5}, {500.6}});
    inilin();
    const auto w = loaded();
    ASSERT_GE(w.size(), 4u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(w[k], c.nm[k], 2e-5) << c.airlim << " " << k;
  }
}

TEST_F(Inilin, RecordsBeforeTheIntervalAreSkippedByTheirWavelength) {
  // The skip reads only columns 1-10: the records before the interval need
  // no valid fields beyond them.
  put_file("list.txt", "  490.0000 bad record\n  498.8000 also bad\n" + text_record({498.95}) +
                           text_record({500.0}) + text_record({500.1}));
  inilin();
  EXPECT_NEAR(loaded().front(), 498.95, 1e-9);  // at ALAM0 - CUTOFF and beyond
  EXPECT_EQ(lintot.NLNTOT, 3);
  // A binary list whose first record lies inside the interval keeps it.
  again();
  write_binary({{500.0}, {500.1}, {500.2}});
  inilin();
  EXPECT_NEAR(loaded().front(), 500.0, 1e-9);
  EXPECT_EQ(lintot.NLNTOT, 3);
}

TEST_F(Inilin, StrengthThresholdAtTheStandardDepth) {
  // GX = GFP - EPP / TEMSTD exactly -30 drops the line whatever its
  // population; AB0 exactly 1 keeps it.
  const double GFP = double(2.3025851f) * 0 - double(4.201467f);
  Line weak{500.1};
  weak.excl = 10000;
  weak.excu = 30000;
  const double EPP = double(1.4387887f) * weak.excl;
  double T = EPP / (GFP + 30);
  for (int k = 0; k < 50 && GFP - EPP / T != -30; ++k) T = std::nextafter(T, GFP - EPP / T > -30 ? 0.0 : 1e9);
  ASSERT_EQ(GFP - EPP / T, -30.0);
  blapar.TEMSTD = T;
  modelp.POPNU(1, 1, 26) = 1e60;
  write_text({weak, {500.2}, {500.3}});
  inilin();
  EXPECT_NEAR(loaded().front(), 500.2, 1e-9);

  again();
  blapar.TEMSTD = 5000;
  const double GX = GFP;  // EXCL = 0
  const double DW0 = blapar.DOPSTD * 1e7 / limpar.ALAM0;
  const double AVAB = blapar.OPRMIN * modelp.ABSREF(1);
  double pop = DW0 * AVAB / std::exp(GX);
  for (int k = 0; k < 50 && std::exp(GX) * pop / DW0 / AVAB != 1; ++k) {
    pop = std::nextafter(pop, std::exp(GX) * pop / DW0 / AVAB > 1 ? 0.0 : 1e300);
  }
  ASSERT_EQ(std::exp(GX) * pop / DW0 / AVAB, 1.0);
  modelp.POPNU(1, 1, 26) = pop;
  Line exact{500.1};
  exact.excl = 0;
  Line below = exact;  // a little weaker: AB0 = 1 - 3e-7
  below.alam = 500.15;
  below.excl = 0.001;
  write_text({exact, below, {500.2, 27.0}, {500.3, 27.0}});
  inilin();
  ASSERT_GE(loaded().size(), 1u);
  EXPECT_NEAR(loaded()[0], 500.1, 1e-9);
  EXPECT_EQ(lintot.LINION(2), 2701);  // the slightly weaker line is dropped
  EXPECT_FLOAT_EQ(lintot.LINEXT(1), float(DW0 * double(3.17f)));
}

TEST_F(Inilin, DepthByDepthTestTakesTheFirstDepthThatPasses) {
  // NDSTEP 3 over 10 depths: 1, 4, 7, 10 in this order. Only depth 7 and
  // depth 10 pass; depths that are not examined would pass too.
  basnum.ND = 10;
  basnum.NDSTEP = 3;
  basnum.NFREQC = 2;
  freqsy.FREQC(1) = C_NM / 100;
  freqsy.FREQC(2) = C_NM / 1000;
  Line l{500.1};
  l.excl = 0;
  const double GFP = -double(4.201467f);
  const double DW = blapar.DOPSTD * 1e7 / 500.1;
  const double AB7 = 400;  // extent sqrt(400) = 20 Doppler widths
  for (int id = 1; id <= 10; ++id) {
    modelp.TEMP(id) = 5000;
    modelp.DENS(id) = 1e-7;
    modelp.VTURB2(id) = 0;
    modelp.ABSCON(2, id) = 1;
    const double DOPS = C_NM / 500.1 * double(3.33564e-11f) * std::sqrt(1.65e8 * 5000 / atobln.AMAS(26));
    const double ab = id == 1 || id == 4 ? 0.5 : (id == 7 ? AB7 : 9e6);
    modelp.POPNU(id, 1, 26) = ab * blapar.OPRMIN * DOPS / std::exp(GFP);
  }
  write_text({l, {500.2, 27.0}, {500.3, 27.0}});
  inilin();
  ASSERT_EQ(lintot.LINION(1), 2601);
  EXPECT_NEAR(lintot.LINEXT(1) / DW, 20, 1e-5);

  // A negative step examines every depth and says so.
  again();
  basnum.NDSTEP = -2;
  inilin();
  ASSERT_EQ(lintot.LINION(1), 2601);
  EXPECT_NEAR(lintot.LINEXT(1) / DW, 3000, 1e-2);  // depth 2 passes first: sqrt(9e6)
  EXPECT_NE(log_file().find("NDSTEP ="), std::string::npos);
}

TEST_F(Inilin, DampingConstantsAndTheirEstimates) {
  // ENEV 8 eV for the stage (8 x stage in the fixture); upper level 20000 cm^-1.
  const double xn = 1 * 13.595000267028809 / (8 - 20000 / 8067.60009765625);
  struct Case {
    const char* what;
    Line l;
    double grd, gst, gvw;
  };
  Line grid{500.1};
  Line est{500.1, 20.00};
  est.agam = 0;
  est.gs = 0;
  est.gw = 0;
  Line sc = est;
  sc.anum = 21.00;
  Line rh = est;
  rh.anum = 45.00;
  Line high = est;
  high.excu = 80000;  // above the potential: n*^2 = 25
  Line huge{500.1};
  huge.agam = 40;
  huge.gw = 39;
  const double nu = C_NM / 500.1;
  const double grd0 = double(2.4734e-22f) * nu * nu;
  const double p10 = double(2.3025851f);
  for (const Case& c : {
           Case{"given", grid, std::exp(p10 * 8), std::exp(p10 * -5), std::exp(p10 * -7)},
           Case{"estimates", est, grd0, 1e-8 * std::pow(xn, 2.5),
                double(4.5e-9f) * std::pow(2.5 * xn * xn, double(0.4f))},
           Case{"element 21", sc, grd0, 1e-8 * std::pow(xn, 2.5),
                double(4.5e-9f) * std::pow(24.0, double(0.4f))},
           Case{"element 45", rh, grd0, 1e-8 * std::pow(xn, 2.5),
                double(4.5e-9f) * std::pow(0.5, double(0.4f))},
           Case{"upper level above the limit", high, grd0, 1e-8 * std::pow(25.0, 2.5),
                double(4.5e-9f) * std::pow(2.5 * 625, double(0.4f))},
           Case{"beyond 32-bit range", huge, grd0, std::exp(p10 * -5),
                double(4.5e-9f) * std::pow(19.0, double(0.4f))},
       }) {
    again();
    write_text({c.l, {500.2}});
    inilin();
    EXPECT_NEAR(linprf.LINGRD(1) / c.grd, 1, 1e-6) << c.what;
    EXPECT_NEAR(linprf.LINGST(1) / c.gst, 1, 1e-6) << c.what;
    EXPECT_NEAR(linprf.LINGVW(1) / c.gvw, 1, 1e-6) << c.what;
    EXPECT_TRUE(std::isfinite(linprf.LINGRD(1)));
  }
  EXPECT_NE(log_file().find("above 10**38"), std::string::npos);
}

TEST_F(Inilin, PortionCutAtTheLimitAndTheOverlapReadAgain) {
  mlin0_portion = 3;
  blapar.CUTOFF = 0.06;
  std::vector<Line> lines;
  for (int k = 0; k < 8; ++k) lines.push_back({500.0 + 0.05 * k});
  write_text(lines);
  // Stale level indices of an earlier portion are not kept.
  lintot.LINLLO.ensure(1);
  lintot.LINLLO(1) = 7;
  inilin();
  EXPECT_EQ(lintot.NLNTOT, 3);
  EXPECT_EQ(nxtini.NXTLIN, 1);
  EXPECT_EQ(lintot.LINLLO(1), 0);
  EXPECT_NEAR(C_NM / limpar.FRFIN, 500.10 - 0.06, 1e-9);  // line 3 minus CUTOFF
  EXPECT_EQ(lblank.ISETNO, 0);

  // The set loop ended at 500.03 nm: the next portion starts there, with
  // the final wavelength as its end, and reads again from 499.97 nm on.
  nxtini.ALEND = 500.03;
  inilin();
  EXPECT_EQ(nxtini.NXTLIN, 1);
  EXPECT_NEAR(limpar.ALAM0, 500.03, 1e-12);
  EXPECT_NEAR(loaded().front(), 500.0, 1e-9);
  EXPECT_EQ(lintot.NLNTOT, 3);

  // A cut that ends before the portion's start would reload for ever.
  blapar.CUTOFF = 2;
  nxtini.ALEND = 500.5;
  EXPECT_NE(stop_of(inilin).find("MLIN0 = 3"), std::string::npos);
}

TEST_F(Inilin, IntervalFollowsTheLinesKept) {
  const double DOPLAM = blapar.DOPSTD * 1e7 / 499 * 499 * 499 / C_NM;
  struct Case {
    int modrun;
    double alam0, end;
  };
  write_text({{505.0}, {506.0}, {507.0}});
  for (const Case c : {Case{0, 505.0 - 4 * DOPLAM, 506.0 - 4 * DOPLAM}, Case{1, 499, 520}}) {
    again();
    basicm.MODRUN = c.modrun;
    limpar.ALAM0 = 499;
    limpar.FRFIN = C_NM / 520;
    inilin();
    EXPECT_NEAR(limpar.ALAM0, c.alam0, 1e-9) << c.modrun;
    EXPECT_NEAR(C_NM / limpar.FRFIN, c.end, 1e-9) << c.modrun;
  }
  // No line kept: the interval stays.
  again();
  basicm.MODRUN = 0;
  limpar.ALAM0 = 499;
  write_text({{530.0}});
  inilin();
  EXPECT_EQ(lintot.NLNTOT, 0);
  EXPECT_EQ(limpar.ALAM0, 499);
}

TEST_F(Inilin, UnreadableRecordsAreSkippedAndCounted) {
  write_text({{500.1}}, false, "  500.2000 26.00 x 0 1 20000 2 8 -5 -7 0\n" + text_record({500.3}));
  inilin();
  EXPECT_EQ(lintot.NLNTOT, 2);
  EXPECT_NE(log_file().find("1 unreadable records"), std::string::npos);
}

TEST_F(Inilin, BadSettingsStopWithAMessage) {
  struct Case {
    const char* what;
    void (*arm)();
    const char* message;
  };
  write_text({{500.1}, {500.2}});
  put_file("fort.12", text_record({500.1}) + text_record({500.2}));
  for (const Case& c : {
           Case{"negative ratio", [] { blapar.OPRMIN = -1e-4; }, "OPRMIN"},
           Case{"no reference continuum", [] { modelp.ABSREF(1) = 0; }, "standard depth 1"},
           Case{"identification file", [] { lispar.LISTFN(0) = "fort.12"; }, "rename"},
           Case{"missing list", [] { lispar.LISTFN(0) = "none.txt"; }, "none.txt"},
       }) {
    again();
    blapar.OPRMIN = 1e-4;
    modelp.ABSREF(1) = 1;
    lispar.LISTFN(0) = "list.txt";
    c.arm();
    EXPECT_NE(stop_of(inilin).find(c.message), std::string::npos) << c.what;
  }
  // OPRMIN = 0 keeps every line, with a window over whole sets.
  again();
  blapar.OPRMIN = 0;
  lispar.LISTFN(0) = "list.txt";
  modelp.POPNU(1, 1, 26) = 1e-30;
  inilin();
  EXPECT_EQ(lintot.NLNTOT, 2);
  EXPECT_TRUE(std::isinf(lintot.LINEXT(1)));
}

}  // namespace
}  // namespace korvane
