// The keyword table of the user's guide against the program's own: every
// keyword once, with the program's default text.  A failure names the
// keyword.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "control/input.hpp"

namespace korvane {
namespace {

// Name and default of every row "| `NAME` | `default` | ..." of the
// guide's section on the keyword file; a name given twice is reported.
std::map<std::string, std::string> guide_keywords() {
  std::ifstream in(std::string(KORVANE_DOCS) + "/guide.md");
  EXPECT_TRUE(in) << KORVANE_DOCS << "/guide.md";
  const std::regex row(R"(^\| `([A-Z][A-Z0-9]*)` \| `([^`]*)` \|)");
  std::map<std::string, std::string> found;
  bool in_section = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) in_section = line.find("The keyword file") != std::string::npos;
    std::smatch m;
    if (!in_section || !std::regex_search(line, m, row)) continue;
    EXPECT_TRUE(found.emplace(m[1], m[2]).second) << m[1] << " is listed twice in the guide";
  }
  return found;
}

TEST(GuideKeywords, TableMatchesTheProgramsKeywords) {
  std::map<std::string, std::string> guide = guide_keywords();
  for (const KeywordDefault& k : keyword_defaults()) {
    const std::string name(k.name);
    const auto it = guide.find(name);
    if (it == guide.end()) {
      ADD_FAILURE() << name << " is missing from the guide's keyword table";
      continue;
    }
    EXPECT_EQ(it->second, k.deflt) << name << ": the guide's default differs from the program's";
    guide.erase(it);
  }
  for (const auto& [name, deflt] : guide) ADD_FAILURE() << name << " is in the guide but not a keyword";
}

}  // namespace
}  // namespace korvane
