// Reading and selection of molecular line lists: the three layouts in text
// and binary form, unreadable records, the molecule codes, air to vacuum,
// the end of the interval, the strength test at one or several depths, and
// the portions of a list longer than the portion limit.
#include "linelist/molecular_lines.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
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

namespace fs = std::filesystem;

constexpr double C_NM = 2.997925e17;
constexpr double FOURPI1 = double(0.07957747f);

// One line of a list: the nine fields of the widest layout.
struct Mline {
  double alam, anum = 106, gf = -1, excl = 1000, gr = 1e8, f6 = 2e-5, f7 = 3e-7, f8 = 0.05, f9 = 0.6;
};

// A text record of the first NP fields, the wavelength in columns 1-10.
std::string text_record(const Mline& l, int np, int pad = 0) {
  const double f[9] = {l.alam, l.anum, l.gf, l.excl, l.gr, l.f6, l.f7, l.f8, l.f9};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%10.4f", f[0]);
  std::string s = buf;
  for (int k = 1; k < np; ++k) {
    std::snprintf(buf, sizeof buf, " %*.9g", 1 + pad, f[k]);
    s += buf;
  }
  return s + "\n";
}

class Inmoli : public io::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    basicm = Basicm{};
    basnum = Basnum{};
    testing::one_depth_list();  // the interval 499-520 nm, one depth
    blapar.TEMSTD = 4000;
    mlinre = Mlinre{};
    moltot = Moltot{};
    alendm = Alendm{};
    moltot.NMLIST = 1;
    moltot.MLUNIT(1) = 20;
    lispar.LISTFN(1) = "mol.txt";
    lispar.IBIN(1) = 0;
    brdstd.GSSTD = 3.1e-5;
    brdstd.GWSTD = 1e-7;
    molflg.TMOLIM = 9000;
    molflg.NMOLEC = 454;
    mlinm0_portion = MLINM0;
    modelp.TEMP(1) = 4000;
    for (int m = 1; m <= MMOL; ++m) molpar.MOLNU(m, 1) = 1e30;  // every line strong
  }
  void TearDown() override {
    mlinm0_portion = MLINM0;
    InTempDir::TearDown();
  }

  // A fresh call on the interval of the fixture.
  static void again() {
    io::reset_all();
    limpar.ALAM0 = 499;
    limpar.FRFIN = C_NM / 520;
    mlinre.NXTMOL(1) = 0;
  }

  static void write_text(const std::vector<Mline>& lines, int np, const std::string& extra = "") {
    std::string s;
    for (const Mline& l : lines) s += text_record(l, np);
    put_file("mol.txt", s + extra);
    lispar.LISTFN(1) = "mol.txt";
    lispar.IBIN(1) = 0;
  }
  // Binary list of records of NPR reals.
  static void write_binary(const std::vector<Mline>& lines, int npr, const std::string& name = "mol.bin") {
    io::open(30, name, "REPLACE", "UNFORMATTED");
    for (const Mline& l : lines) {
      LineRecord r;
      r.NPR = npr;
      r.R = {l.alam, l.anum, l.gf, l.excl, l.gr, l.f6, l.f7, l.f8, l.f9, 0};
      write_line_record(30, r);
    }
    io::close(30);
    lispar.LISTFN(1) = name;
    lispar.IBIN(1) = 1;
  }

  static std::vector<double> loaded() {
    std::vector<double> w;
    for (int il = 1; il <= moltot.NMLIN(1); ++il) w.push_back(C_NM / moltot.MLFRQ(il, 1));
    return w;
  }
  // The stop of a call for list ILIST, empty when it completes; its report in OUT.
  static std::string stop_of(std::string* out = nullptr, int ilist = 1) {
    try {
      const std::string s = io::printed([ilist] { inmoli(ilist); });
      if (out) *out = s;
    } catch (const Stop& s) {
      EXPECT_NE(s.status, 0);
      return s.message;
    }
    return "";
  }
  static std::string log_file() {
    io::flush(11);
    return file_bytes("fort.11");
  }
};

TEST_F(Inmoli, LayoutFromTheFirstRecordAndItsDamping) {
  const Mline a{500.1}, b{500.2, 108, -2, 2000, 5e7, 4e-5, 5e-7, 0.07, 0.45};
  struct Case {
    const char* what;
    std::string text;
    int mlbrd;
  };
  std::string wide = text_record(a, 9, 10);  // a 9-number record longer than 80 characters
  ASSERT_GT(wide.size(), 90u);
  const std::vector<Case> cases = {
      {"9 numbers", text_record(a, 9) + text_record(b, 9), 1},
      {"9 numbers, 90 characters", wide + text_record(b, 9), 1},
      {"7 numbers", text_record(a, 7) + text_record(b, 7), 0},
      {"4 numbers", text_record(a, 4) + text_record(b, 4), 0},
      {"9 numbers first, then 7: 9 numbers read over the lines",
       text_record(a, 9) + text_record(b, 7) + text_record(b, 2), 1},
  };
  for (const Case& c : cases) {
    again();
    put_file("mol.txt", c.text);
    std::string out;
    ASSERT_EQ(stop_of(&out), "") << c.what;
    EXPECT_EQ(out.find("no applicable format"), std::string::npos) << c.what;
    EXPECT_EQ(moltot.MLBRD(1), c.mlbrd) << c.what;
    ASSERT_EQ(moltot.NMLIN(1), 2) << c.what;
    EXPECT_DOUBLE_EQ(moltot.MLFRQ(2, 1), C_NM / 500.2) << c.what;
    EXPECT_EQ(moltot.MLMOL(2, 1), 4) << c.what;  // OH
    EXPECT_FLOAT_EQ(moltot.MLGFL(2, 1), float(double(2.3025851f) * -2 - double(4.201467f))) << c.what;
    EXPECT_FLOAT_EQ(moltot.MLELO(2, 1), float(double(1.4387887f) * 2000)) << c.what;
    const std::string w = c.what;
    if (c.mlbrd == 1) {
      if (w.find("then 7") != std::string::npos) continue;
      EXPECT_EQ(moltot.MLGST(2, 1), 0.0f) << c.what;
      EXPECT_EQ(moltot.MLGVW(2, 1), 0.0f) << c.what;
      EXPECT_FLOAT_EQ(moltot.MLGRD(2, 1), float(5e7 * FOURPI1)) << c.what;
      EXPECT_FLOAT_EQ(moltot.MLGH2(2, 1), 4e-5f) << c.what;
      EXPECT_FLOAT_EQ(moltot.MLXH2(2, 1), 5e-7f) << c.what;
      EXPECT_FLOAT_EQ(moltot.MLGHE(2, 1), 0.07f) << c.what;
      EXPECT_FLOAT_EQ(moltot.MLXHE(2, 1), 0.45f) << c.what;
    } else if (w == "7 numbers") {
      EXPECT_FLOAT_EQ(moltot.MLGRD(2, 1), float(5e7 * FOURPI1));
      EXPECT_FLOAT_EQ(moltot.MLGST(2, 1), float(4e-5 * FOURPI1 * double(3.125e-5f)));
      EXPECT_FLOAT_EQ(moltot.MLGVW(2, 1), float(5e-7 * FOURPI1));
    } else {
      // The defaults of the 4-number form.
      EXPECT_FLOAT_EQ(moltot.MLGRD(2, 1), float(double(2.4e13f) / (500.2 * 500.2) * FOURPI1));
      EXPECT_FLOAT_EQ(moltot.MLGST(2, 1), float(3.1e-5 * FOURPI1 * double(3.125e-5f)));
      EXPECT_FLOAT_EQ(moltot.MLGVW(2, 1), float(1e-7 * FOURPI1));
    }
  }
  // No layout fits a first record of three numbers: said, and read as 4 numbers.
  again();
  put_file("mol.txt", "  500.1000 106 -1\n" + text_record(b, 4));
  std::string out;
  ASSERT_EQ(stop_of(&out), "");
  EXPECT_NE(out.find(" no applicable format of line list           1\n"), std::string::npos) << out;
  EXPECT_EQ(moltot.MLBRD(1), 0);
}

TEST_F(Inmoli, BinaryLayoutFromTheFirstRecordLength) {
  struct Case {
    int npr;       // reals written per record
    int nrec;      // records
    int expected;  // the layout read; 0 = stop
  };
  for (const Case c : {Case{9, 2, 9}, Case{10, 2, 9}, Case{8, 2, 7}, Case{7, 1, 7}, Case{4, 2, 4},
                       Case{5, 1, 4}, Case{3, 2, 0}}) {
    again();
    std::vector<Mline> lines;
    for (int k = 0; k < c.nrec; ++k)
      lines.push_back({500.1 + 0.1 * k, 106, -1, 1000, 2e8, 6e-5, 7e-7, 0.2, 0.3});
    write_binary(lines, c.npr);
    const std::string stop = stop_of();
    if (c.expected == 0) {
      EXPECT_NE(stop.find("\"mol.bin\" holds 24 bytes"), std::string::npos) << stop;
      continue;
    }
    ASSERT_EQ(stop, "") << c.npr << " reals";
    ASSERT_EQ(moltot.NMLIN(1), c.nrec) << c.npr;
    EXPECT_EQ(moltot.MLBRD(1), c.expected == 9 ? 1 : 0) << c.npr;
    const float gr =
        c.expected == 4 ? float(double(2.4e13f) / (500.1 * 500.1) * FOURPI1) : float(2e8 * FOURPI1);
    EXPECT_FLOAT_EQ(moltot.MLGRD(1, 1), gr) << c.npr;
    if (c.expected == 9) {
      EXPECT_FLOAT_EQ(moltot.MLXHE(1, 1), 0.3f);
    }
    if (c.expected == 7) {
      EXPECT_FLOAT_EQ(moltot.MLGVW(1, 1), float(7e-7 * FOURPI1));
    }
  }
  // A record shorter than the first stops the run, naming the file.
  again();
  io::open(30, "mol.bin", "REPLACE", "UNFORMATTED");
  LineRecord r;
  r.NPR = 7;
  r.R = {500.1, 106, -1, 1000, 1e8, 1e-5, 1e-7};
  write_line_record(30, r);
  r.NPR = 4;
  r.R[0] = 500.2;
  write_line_record(30, r);
  io::close(30);
  EXPECT_NE(stop_of().find("\"mol.bin\" is shorter than its first (7 reals)"), std::string::npos);
}

TEST_F(Inmoli, UnreadableRecordsAreSkippedExceptInNineNumberLists) {
  for (const int np : {7, 4, 9}) {
    again();
    const std::string bad =
        "  500.2000 106 x.5" + std::string(np > 4 ? " 1 2 3 4" : " 1") + (np == 9 ? " 5 6\n" : "\n");
    write_text({{500.1}}, np, bad + text_record({500.3}, np));
    const std::string stop = stop_of();
    if (np == 9) {
      EXPECT_NE(stop.find("unit 20"), std::string::npos) << stop;
      EXPECT_NE(stop.find("mol.txt"), std::string::npos) << stop;
    } else {
      EXPECT_EQ(stop, "") << np;
      const auto w = loaded();
      ASSERT_EQ(w.size(), 2u) << np;
      EXPECT_NEAR(w[0], 500.1, 1e-9);
      EXPECT_NEAR(w[1], 500.3, 1e-9);
    }
  }
}

TEST_F(Inmoli, MoleculeCodes) {
  struct Case {
    double anum;
    int nmolec;
    int index;  // 0: skipped
  };
  // A stale entry of the code table is cleared by every call.
  molflg.IMOLC(605) = 7;
  // The molecule fixture of the equilibrium holds 9 molecules: TiO (29) lies beyond.
  int fixture = 0;
  {
    std::ifstream in(fs::path(KORVANE_FIXTURES) / "molecules" / "tsuji.molec_bc2");
    for (std::string l; std::getline(in, l) && l.rfind("END", 0) != 0;) ++fixture;
  }
  ASSERT_EQ(fixture, 9);
  for (const Case c : {Case{0, 454, 0}, Case{605, 454, 0}, Case{11001, 454, 0}, Case{-106, 454, 0},
                       Case{10108, 454, 3}, Case{606.12, 454, 8}, Case{607.9999, 454, 6}, Case{822, 454, 29},
                       Case{822, fixture, 0}, Case{606, fixture, 8}}) {
    again();
    molflg.NMOLEC = c.nmolec;
    write_text({{500.1, c.anum}}, 7);
    ASSERT_EQ(stop_of(), "") << c.anum;
    EXPECT_EQ(molflg.IMOLC(605), 0);
    ASSERT_EQ(moltot.NMLIN(1), c.index > 0 ? 1 : 0) << c.anum;
    if (c.index > 0) {
      EXPECT_EQ(moltot.MLMOL(1, 1), c.index) << c.anum;
    }
    EXPECT_DOUBLE_EQ(alendm.WLMEND(1), 500.1) << "read, though skipped";
  }
}

TEST_F(Inmoli, CodesNameTheirMoleculesInTheMoleculeTable) {
  // Each code's atomic numbers (two-digit groups after the first) are the
  // constituent atoms of the molecule at its position in the table, whose
  // records are "(a8,5e13.5,9i3)": name, five coefficients, the number of
  // constituent kinds and (atomic number, count) pairs.
  const fs::path table = fs::path(KORVANE_FIXTURES).parent_path().parent_path() / "data" / "tsuji.molec_bc2";
  if (!fs::exists(table)) GTEST_SKIP() << "no molecule table at " << table;
  std::vector<std::vector<int>> atoms{{}};
  std::vector<std::string> names{""};
  {
    std::ifstream in(table);
    for (std::string l; std::getline(in, l);) {
      names.push_back(l.substr(0, l.find(' ')));
      std::vector<int> z;
      if (l.size() > 73) {
        std::istringstream s(l.substr(73));
        int n = 0, el = 0, count = 0;
        s >> n;
        for (int k = 0; k < n && s >> el >> count; ++k) {
          for (int c = 0; el != 99 && c < count; ++c) z.push_back(el);
        }
      }
      std::sort(z.begin(), z.end());
      atoms.push_back(z);
    }
  }
  write_text({{500.1}}, 7);
  ASSERT_EQ(stop_of(), "");
  int set = 0;
  for (int code = 1; code <= 11000; ++code) {
    const int index = molflg.IMOLC(code);
    if (index == 0) continue;
    ++set;
    ASSERT_LT(index, static_cast<int>(atoms.size())) << code;
    std::vector<int> z;
    int rest = code;
    for (; rest >= 100; rest /= 100) z.push_back(rest % 100);
    z.push_back(rest);
    std::sort(z.begin(), z.end());
    EXPECT_EQ(atoms[static_cast<std::size_t>(index)], z)
        << code << " " << names[static_cast<std::size_t>(index)];
  }
  EXPECT_EQ(set, 29);
  EXPECT_EQ(names[static_cast<std::size_t>(molflg.IMOLC(822))], "TiO");
  EXPECT_EQ(names[static_cast<std::size_t>(molflg.IMOLC(10108))], "H2O");
}

TEST_F(Inmoli, AirWavelengthsToVacuumOnlyWhenAsked) {
  // The 4-number default damping comes from the wavelength as read.
  for (const double airlim : {2000.0, 9.999999843067494e17}) {
    again();
    inppar.AIRLIM = airlim;
    write_text({{190.0}, {500.0}}, 4);
    limpar.ALAM0 = 189;
    ASSERT_EQ(stop_of(), "");
    const auto w = loaded();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_DOUBLE_EQ(w[0], 190.0);
    if (airlim > 2000) {
      EXPECT_NEAR(w[1], 500.139, 5e-4);
    } else {
      EXPECT_DOUBLE_EQ(w[1], 500.0);
    }
    EXPECT_FLOAT_EQ(moltot.MLGRD(2, 1), float(double(2.4e13f) / (500.0 * 500.0) * FOURPI1));
  }
}

TEST_F(Inmoli, TheRecordAtTheEndPlusCutoffIsUsed) {
  const double end = C_NM / limpar.FRFIN + blapar.CUTOFF;
  write_binary({{500.1}, {end}, {std::nextafter(end, 1e9)}, {end + 1}}, 7);
  ASSERT_EQ(stop_of(), "");
  EXPECT_EQ(loaded(), (std::vector<double>{500.1, end}));
  EXPECT_DOUBLE_EQ(alendm.WLMEND(1), end);
  EXPECT_DOUBLE_EQ(mlinre.ALASTM(1), C_NM / limpar.FRFIN);
  EXPECT_EQ(mlinre.NXTMOL(1), 0);
}

TEST_F(Inmoli, TextAndBinaryListsGiveTheSameLines) {
  std::vector<Mline> lines;
  for (int k = 0; k < 6; ++k) {
    lines.push_back({500.1 + 0.37 * k, k % 2 ? 607 : 106.0, -3 + 0.4 * k, 500 + 1234.5 * k, 1e8 * (k + 1),
                     1.5e-5 * (k + 1), 2e-7 * k, 0.03 * k, 0.5 + 0.01 * k});
  }
  for (const int np : {9, 7, 4}) {
    // The binary list holds the values the text list reads.
    std::vector<Mline> as_read;
    for (const Mline& l : lines) {
      std::istringstream s(text_record(l, 9));
      Mline r{};
      s >> r.alam >> r.anum >> r.gf >> r.excl >> r.gr >> r.f6 >> r.f7 >> r.f8 >> r.f9;
      as_read.push_back(r);
    }
    const auto snapshot = [] {
      std::vector<double> v;
      for (int il = 1; il <= moltot.NMLIN(1); ++il) {
        v.insert(v.end(), {moltot.MLFRQ(il, 1), moltot.MLELO(il, 1), moltot.MLGFL(il, 1), moltot.MLEXT(il, 1),
                           moltot.MLGRD(il, 1), moltot.MLGST(il, 1), moltot.MLGVW(il, 1),
                           double(moltot.MLMOL(il, 1))});
        if (moltot.MLBRD(1) == 1) {
          v.insert(v.end(),
                   {moltot.MLGH2(il, 1), moltot.MLXH2(il, 1), moltot.MLGHE(il, 1), moltot.MLXHE(il, 1)});
        }
      }
      v.push_back(alendm.WLMEND(1));
      v.push_back(moltot.MLBRD(1));
      return v;
    };
    again();
    write_text(lines, np);
    ASSERT_EQ(stop_of(), "") << np;
    ASSERT_EQ(moltot.NMLIN(1), 6) << np;
    const auto text = snapshot();
    again();
    write_binary(as_read, np);
    ASSERT_EQ(stop_of(), "") << np;
    EXPECT_EQ(snapshot(), text) << np;
  }
}

TEST_F(Inmoli, StrengthAtTheStandardDepthAndTheExtent) {
  // AB0 = exp(ln gf - 4.201467 - E/kT) N/U / DOPFR / AVAB; gf = 1, E = 0.
  const double DOPFR = blapar.DOPSTD * 1e7 / limpar.ALAM0;
  const double AVAB = blapar.OPRMIN * modelp.ABSREF(1);
  const double unit = DOPFR * AVAB / std::exp(-double(4.201467f));
  struct Case {
    double ab0;
    bool kept;
  };
  for (const Case c : {Case{1.5, true}, Case{0.75, false}, Case{100, true}, Case{1e-40, false}}) {
    again();
    molpar.MOLNU(5, 1) = c.ab0 * unit;
    write_text({{500.1, 106, 0, 0}}, 7);
    ASSERT_EQ(stop_of(), "");
    ASSERT_EQ(moltot.NMLIN(1), c.kept ? 1 : 0) << c.ab0;
    if (c.kept) {
      EXPECT_NEAR(moltot.MLEXT(1, 1) / (DOPFR * std::sqrt(10 * c.ab0)), 1, 1e-6) << c.ab0;
    }
  }
  // A strong line with a large excitation energy falls below the limit of the exponent.
  again();
  molpar.MOLNU(5, 1) = 1e300;
  write_text({{500.1, 106, 0, 1e6}}, 7);
  ASSERT_EQ(stop_of(), "");
  EXPECT_EQ(moltot.NMLIN(1), 0);
}

TEST_F(Inmoli, SeveralDepthsTakeTheFirstDepthThatPasses) {
  // Ten depths; the line passes at depth 7 only (NDSTEP 3 visits 1, 4, 7,
  // 10), another at depth 8 only. The line lies at the third continuum
  // frequency, whose continuum is 1; the second, much weaker, must not be used.
  basnum.ND = 10;
  basnum.NFREQC = 3;
  freqsy.FREQC(1) = C_NM / 400;
  freqsy.FREQC(2) = C_NM / 500.05;
  freqsy.FREQC(3) = C_NM / 600;
  molpar.AMASM(5) = 13;
  const double gfp = -double(4.201467f);  // gf 1, E = 0
  const auto ab0_at = [&](int id, double lam) {
    const double T = modelp.TEMP(id);
    const double DOPS = C_NM / lam * 3.33564e-11 * std::sqrt(modelp.VTURB2(id) + 1.65e8 * T / 13);
    return std::exp(gfp) * molpar.MOLNU(5, id) / (blapar.OPRMIN * modelp.ABSCON(3, id) * DOPS);
  };
  const auto setup = [&](int pass_at) {
    for (int id = 1; id <= 10; ++id) {
      modelp.TEMP(id) = 3000 + 100 * id;
      modelp.VTURB2(id) = 1e10;
      modelp.ABSCON(2, id) = 1e-30;
      modelp.ABSCON(3, id) = 1;
      molpar.MOLNU(5, id) = 1;
    }
    molpar.MOLNU(5, pass_at) = 3 / ab0_at(pass_at, 500.1);
  };
  struct Case {
    int ndstep, ispher, pass_at;
    bool kept;
    const char* note;
  };
  for (const Case c :
       {Case{3, 0, 7, true, ""}, Case{3, 0, 8, false, ""},
        Case{-2, 0, 8, true, " INMOLI: NDSTEP =          -2 is negative; every depth is examined"},
        Case{0, 1, 8, true, " INMOLI: wind mode with NDSTEP = 0; every depth is examined"}}) {
    again();
    basnum.NDSTEP = c.ndstep;
    basicm.ISPHER = c.ispher;
    setup(c.pass_at);
    write_text({{500.1, 106, 0, 0}}, 7);
    ASSERT_EQ(stop_of(), "") << c.ndstep;
    ASSERT_EQ(moltot.NMLIN(1), c.kept ? 1 : 0) << c.ndstep << " " << c.pass_at;
    // The extent: the strength at the depth that kept the line, the standard Doppler width.
    if (c.kept) {
      const double DOPFR = blapar.DOPSTD * 1e7 / limpar.ALAM0;
      EXPECT_NEAR(moltot.MLEXT(1, 1) / (DOPFR * std::sqrt(30.0)), 1, 1e-6);
    }
    if (*c.note) {
      EXPECT_NE(log_file().find(c.note), std::string::npos) << log_file();
    }
  }
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto k = text.find(what); k != std::string::npos; k = text.find(what, k + 1)) ++n;
  return n;
}

TEST_F(Inmoli, PortionsOfALongList) {
  // Twelve lines 0.1 nm apart from 500.0 nm, four to a portion.
  mlinm0_portion = 4;
  std::vector<Mline> lines;
  for (int k = 0; k < 8; ++k) lines.push_back({500.0 + 0.1 * k});
  write_text(lines, 7);
  std::string report;
  ASSERT_EQ(stop_of(&report), "");
  EXPECT_NE(
      report.find(
          "0 **** MORE LINES THAN MLINM0, LINE LIST TRUNCATED \n       AT LAMBDA       500.4000  NM\n\n"),
      std::string::npos)
      << report;
  EXPECT_EQ(moltot.NMLIN(1), 4);
  EXPECT_NEAR(mlinre.ALASTM(1), 500.3 - 0.1, 1e-9);
  EXPECT_DOUBLE_EQ(mlinre.FRLSTM(1), C_NM / mlinre.ALASTM(1));
  EXPECT_EQ(mlinre.NXTMOL(1), 1);
  EXPECT_NEAR(alendm.WLMEND(1), 500.4, 1e-9);

  // The set loop ended at ALEND: the next portion starts CUTOFF before it.
  struct Portion {
    double alend;
    std::vector<double> lines;
    double alastm;
    int nxtmol;
  };
  for (const Portion& p : {Portion{500.25, {500.2, 500.3, 500.4, 500.5}, 500.4, 1},
                           Portion{500.45, {500.4, 500.5, 500.6, 500.7}, 520, 0}}) {
    io::reset_all();
    nxtini.ALEND = p.alend;
    ASSERT_EQ(stop_of(&report), "");
    EXPECT_DOUBLE_EQ(limpar.ALAM0, p.alend);
    const auto w = loaded();
    ASSERT_EQ(w.size(), p.lines.size()) << p.alend;
    for (std::size_t k = 0; k < w.size(); ++k) EXPECT_NEAR(w[k], p.lines[k], 1e-9) << p.alend;
    EXPECT_NEAR(mlinre.ALASTM(1), p.alastm, 1e-9) << p.alend;
    EXPECT_EQ(mlinre.NXTMOL(1), p.nxtmol) << p.alend;
    EXPECT_EQ(count_of(report, "MORE LINES THAN MLINM0"), p.nxtmol) << p.alend;
    // One summary per call.
    EXPECT_EQ(count_of(report, " MOLECULAR LINES - FROM UNIT  20, FILE  mol.txt:   0.000 M\n"), 1) << report;
  }
  EXPECT_EQ(moltot.NMLCUM(1), 12);
  EXPECT_EQ(report, "\n " + std::string(44, '-') +
                        "\n MOLECULAR LINES - FROM UNIT  20, FILE  mol.txt:   0.000 M\n " +
                        std::string(44, '-') + "\n\n");
}

TEST_F(Inmoli, StopsAndEarlyReturns) {
  // A portion whose cut lies at or before its start would be read again and again.
  mlinm0_portion = 2;
  limpar.ALAM0 = 499.95;
  write_text({{500.00}, {500.01}, {500.02}}, 7);
  const std::string stop = stop_of();
  EXPECT_NE(stop.find("molecular list 1 (\"mol.txt\") holds MLINM0 = 2 lines within CUTOFF = 0.1"),
            std::string::npos)
      << stop;
  EXPECT_NE(stop.find("499.95"), std::string::npos) << stop;
  mlinm0_portion = MLINM0;

  // A list wholly before the interval and a missing list stop with the layer's message.
  again();
  write_text({{400.0}, {401.0}}, 7);
  EXPECT_NE(stop_of().find("end of file"), std::string::npos);
  again();
  lispar.LISTFN(1) = "none.txt";
  EXPECT_NE(stop_of().find("none.txt"), std::string::npos);

  // A list named beyond the units of the control file takes the unit of its
  // default name; a standard unit is refused.
  again();
  write_text({{500.1}}, 7);
  lispar.LISTFN(2) = "mol.txt";
  lispar.IBIN(2) = 0;
  moltot.MLUNIT(2) = 0;
  std::string report;
  ASSERT_EQ(stop_of(&report, 2), "");
  EXPECT_NE(report.find(" MOLECULAR LINES - FROM UNIT  21, FILE  mol.txt:"), std::string::npos) << report;
  EXPECT_EQ(moltot.NMLIN(2), 1);
  again();
  moltot.MLUNIT(2) = 6;
  EXPECT_NE(stop_of(nullptr, 2).find("molecular list 2 is given unit 6"), std::string::npos);

  // tabrook's "fort.12" is the atomic identification table, which would be
  // written over the list while it is read.
  again();
  write_binary({{500.1}}, 7, "fort.12");
  EXPECT_NE(stop_of().find("molecular list 1 \"fort.12\" is the file of the line identification table"),
            std::string::npos);

  // Nothing is read above the molecule limit, except in the table mode -3.
  for (const int modrun : {0, -3}) {
    again();
    moltot.NMLIN(1) = 77;
    basicm.MODRUN = modrun;
    modelp.TEMP(1) = 9500;
    write_text({{500.1}}, 7);
    std::string out;
    ASSERT_EQ(stop_of(&out), "");
    EXPECT_EQ(moltot.NMLIN(1), modrun == 0 ? 77 : 1) << modrun;
    EXPECT_EQ(out.empty(), modrun == 0) << modrun;
  }

  // No record within the interval's end: the last wavelength read is the interval's start.
  again();
  modelp.TEMP(1) = 4000;
  basicm.MODRUN = 0;
  alendm.WLMEND(1) = 123;
  write_text({{530.0}}, 7);
  ASSERT_EQ(stop_of(), "");
  EXPECT_EQ(moltot.NMLIN(1), 0);
  EXPECT_DOUBLE_EQ(alendm.WLMEND(1), 499 - 0.1);
}

}  // namespace
}  // namespace korvane
