// Keyword parameters: the 44 named run parameters of the keyword file, their
// built-in defaults, the echo of the file and the hand-over to the records
// through the scratch file "fort.84".
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "atmosphere/records.hpp"
#include "common/io/io.hpp"
#include "common/limits.hpp"
#include "common/records.hpp"
#include "common/utilities.hpp"
#include "control/input.hpp"
#include "profiles/records.hpp"

namespace korvane {

namespace {

constexpr int NKEYW = 44;
constexpr int TEXT_COLUMNS = 80;

// One keyword: its name, its default as text, and the member that receives it
// (exactly one of the two pointers is set).
struct Keyword {
  std::string_view name;
  std::string_view deflt;
  int* ivalue = nullptr;
  double* rvalue = nullptr;
};

// TRAD and WDIL are accepted for compatibility of keyword files; nothing uses them.
double TRAD = 0;
double WDIL = 0;

std::array<Keyword, NKEYW> keyword_table() {
  return {{
      {"IATREF", "     1", &intkey.IATREF},
      {"BERGFC", "  1.D0", nullptr, &auxhyd.BERGFC},
      {"IHYDPR", "     0", &hheprf.IHYDPR},
      {"NUNHHE", "     0", &hhebrd.NUNHHE},
      {"STHE", " 1.e19", nullptr, &hhebrd.STHE},
      {"ND", "    70", &basnum.ND},
      {"NFREQS", "   120", &basnum.NFREQS},
      {"IBFAC", "     0", &basicm.IBFAC},
      {"INTRPL", "     0", &intkey.INTRPL},
      {"ICHANG", "     0", &intkey.ICHANG},
      {"IFEOS", "     0", &basicm.IFEOS},
      {"IOPHMI", "     1", &opcpar.IOPHMI},
      {"IOPH2P", "     1", &opcpar.IOPH2P},
      {"IOPHEM", "     1", &opcpar.IOPHEM},
      {"IOPCH", "     1", &opcpar.IOPCH},
      {"IOPOH", "     1", &opcpar.IOPOH},
      {"IOPH2M", "     1", &opcpar.IOPH2M},
      {"IOH2H2", "     1", &opcpar.IOH2H2},
      {"IOH2HE", "     1", &opcpar.IOH2HE},
      {"IOH2H1", "     1", &opcpar.IOH2H1},
      {"IOHHE", "     1", &opcpar.IOHHE},
      {"IRSCT", "     1", &opcpar.IRSCT},
      {"IRSCH2", "     1", &opcpar.IRSCH2},
      {"IRSCHE", "     1", &opcpar.IRSCHE},
      {"TRAD", "    0.", nullptr, &TRAD},
      {"WDIL", "    0.", nullptr, &WDIL},
      {"VTB", "    2.", nullptr, &modelp.VTB},
      {"IFMOL", "     1", &molflg.IFMOL},
      {"TMOLIM", " 9000.", nullptr, &molflg.TMOLIM},
      {"MOLTAB", "     1", &molflg.MOLTAB},
      {"IRWTAB", "     1", &molflg.IRWTAB},
      {"IIRWIN", "     1", &molflg.IIRWIN},
      {"IPFEXO", "     1", &molflg.IPFEXO},
      {"CUTLYM", "    0.", nullptr, &auxhyd.CUTLYM},
      {"CUTBAL", "    0.", nullptr, &auxhyd.CUTBAL},
      {"IHXENB", "     0", &xenprf.IHXENB},
      {"GSSTD", "3.1e-5", nullptr, &brdstd.GSSTD},
      {"GWSTD", "1.0e-7", nullptr, &brdstd.GWSTD},
      {"IHGOM", "     0", &gompar.IHGOM},
      {"HGLIM", " 1.e18", nullptr, &gompar.HGLIM},
      {"ERANGE", "  0.10", nullptr, &qflags.ERANGE_},
      {"ISPICK", "     1", &qflags.ISPICK},
      {"ILPICK", "     1", &qflags.ILPICK},
      {"IPPICK", "     1", &qflags.IPPICK},
  }};
}

bool is_separator(char c) {
  return c == ' ' || c == '(' || c == ')' || c == '=' || c == '*' || c == '/' || c == ',';
}

// The first 80 columns of a line, blank-padded.
std::string columns80(std::string_view line) {
  std::string text(line.substr(0, std::min<std::size_t>(line.size(), TEXT_COLUMNS)));
  text.resize(TEXT_COLUMNS, ' ');
  return text;
}

bool is_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

std::vector<KeywordDefault> keyword_defaults() {
  std::vector<KeywordDefault> out;
  for (const Keyword& k : keyword_table())
    out.push_back({k.name, k.deflt.substr(k.deflt.find_first_not_of(' '))});
  return out;
}

void getwrd(std::string_view text, int k0, int& k1, int& k2) {
  const auto column = [&](int i) { return i <= static_cast<int>(text.size()) ? text[i - 1] : ' '; };
  k1 = 0;
  k2 = 0;
  for (int i = k0; i <= TEXT_COLUMNS; ++i) {
    if (k1 == 0) {
      if (!is_separator(column(i))) k1 = i;
    } else if (is_separator(column(i))) {
      k2 = i - 1;
      return;
    }
  }
  k1 = 0;
  k2 = 0;
}

void nstpar(std::string_view finstd) {
  const auto table = keyword_table();
  // Value slots: a value is right-justified in 6 columns; a longer one is kept whole.
  std::array<std::string, NKEYW> slot;
  for (int k = 0; k < NKEYW; ++k) slot[k] = std::string(table[k].deflt);

  if (!is_blank(finstd)) io::open(4, finstd, "UNKNOWN");
  io::write_fmt(6, "(/' INPUT KEYWORD PARAMETERS:'/' -------------------------')");

  // Names and values alternate over the whole file; a value may start the
  // line after its name.  An unknown name is skipped together with the word
  // after it, and the lines read while looking for that word are not echoed.
  enum class Expect { Name, Value, Skip };
  Expect expect = Expect::Name;
  int entry = 0;
  std::string line;
  while (io::read_line_stat(4, line) == 0) {
    const std::string text = columns80(line);
    if (expect != Expect::Skip) io::write_fmt(6, "(1X,A)", text);
    int k0 = 1;
    int k1 = 0;
    int k2 = 0;
    for (;;) {
      getwrd(text, k0, k1, k2);
      if (k1 == 0) break;
      const std::string_view word = std::string_view(text).substr(k1 - 1, k2 - k1 + 1);
      k0 = k2 + 2;
      switch (expect) {
        case Expect::Name:
          expect = Expect::Skip;
          for (int k = 0; k < NKEYW; ++k) {
            if (table[k].name == word) {
              entry = k;
              expect = Expect::Value;
              break;
            }
          }
          break;
        case Expect::Value:
          slot[entry] = std::string(word.size() < 6 ? 6 - word.size() : 0, ' ') + std::string(word);
          expect = Expect::Name;
          break;
        case Expect::Skip:
          expect = Expect::Name;
          break;
      }
    }
  }
  io::close(4);

  for (const auto& s : slot) io::write_fmt(84, "(1X,A)", s);
  io::close(84);
  for (int k = 0; k < NKEYW; ++k) {
    const Keyword& kw = table[k];
    const int status = kw.ivalue ? io::read_list_stat(84, *kw.ivalue) : io::read_list_stat(84, *kw.rvalue);
    if (status != 0) {
      quit("nstpar: keyword " + std::string(kw.name) + " has the value " +
           slot[k].substr(slot[k].find_first_not_of(' ')) +
           (kw.ivalue ? ", which is not an integer" : ", which is not a number"));
    }
  }
  io::close(84);

  if (basicm.MODRUN < -2) {
    opcpar.IRSCT = 0;
    opcpar.IRSCHE = 0;
    opcpar.IRSCH2 = 0;
  }

  // Bounds of the arrays these counts index.
  if (basnum.ND > MDEP) {
    quit("nstpar: keyword ND = " + std::to_string(basnum.ND) +
         " exceeds the limit MDEP = " + std::to_string(MDEP));
  }
  if (basnum.NFREQS > MFRQ) {
    quit("nstpar: keyword NFREQS = " + std::to_string(basnum.NFREQS) +
         " exceeds the limit MFRQ = " + std::to_string(MFRQ));
  }
}

}  // namespace korvane
