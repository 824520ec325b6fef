// Parsing of edit-descriptor lists into a flat list of edits with matched
// parentheses; each distinct format text is parsed once and kept.
#include <cctype>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "common/io/io_internal.hpp"

namespace korvane::io::detail {
namespace {

// Reads the text once from left to right. p_ is not reset, so each object serves for one parse().
class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  // The outer parentheses are optional: "I5,F8.2" and "(I5,F8.2)" give the same edits, with Open
  // at index 0 and Close at the end. The walker relies on both.
  Format parse() {
    Format f;
    skip_blanks();
    const bool paren = p_ < s_.size() && s_[p_] == '(';
    if (paren) ++p_;
    f.ed.push_back(Edit{Edit::Open});
    // Indices of the parentheses still open. The outer one is entered even if the text lacks it,
    // so a size of 1 means top level.
    std::vector<int> open{0};
    int last_top_open = 0;  // "(" of the last top-level group
    for (;;) {
      skip_blanks();
      if (p_ >= s_.size()) {
        if (paren || open.size() > 1) bad("missing \")\"");
        break;
      }
      const char c = s_[p_];
      if (c == ',') {
        ++p_;
        continue;
      }
      if (c == ')') {
        ++p_;
        const int o = open.back();
        open.pop_back();
        f.ed.push_back(Edit{Edit::Close});
        if (open.empty()) {
          if (!paren) bad("unbalanced \")\"");
          skip_blanks();
          if (p_ < s_.size()) bad("text after the closing \")\"");
          f.match.resize(f.ed.size(), -1);
          break;
        }
        // Back at top level, the group just closed is the latest candidate for reversion. In
        // (I3,2(F5.1)) its parenthesis has index 2, which ends up in revert.
        if (open.size() == 1) last_top_open = o;
        continue;
      }
      if (c == '\'' || c == '"') {
        Edit e{Edit::Lit};
        e.lit = quoted(c);
        f.ed.push_back(std::move(e));
        continue;
      }
      if (c == '/') {
        ++p_;
        f.ed.push_back(Edit{Edit::Slash});
        continue;
      }
      if (c == ':') {
        ++p_;
        f.ed.push_back(Edit{Edit::Colon});
        continue;
      }
      // An optional (signed, for P) number in front of the descriptor.
      bool has_num = false, neg = false;
      long num = 0;
      if (c == '-' || c == '+') {
        neg = c == '-';
        ++p_;
        skip_blanks();
        if (!digit()) bad("sign without a number");
      }
      if (digit()) {
        has_num = true;
        num = number();
      }
      skip_blanks();
      if (p_ >= s_.size()) bad("number at the end");
      const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(s_[p_])));
      if ((neg || (has_num && u == 'P')) && u != 'P') bad("signed repeat count");
      // Zero is accepted for P, where 0P sets the scale back to none, and for X, where 0X moves
      // nothing.
      if (has_num && num == 0 && u != 'P' && u != 'X') bad("zero repeat count");
      const int rep = has_num ? static_cast<int>(num) : 1;
      if (s_[p_] == '(') {
        ++p_;
        Edit e{Edit::Open};
        e.rep = rep;
        // The index is taken before the push, when the size of the list equals the position the
        // new edit will have.
        open.push_back(static_cast<int>(f.ed.size()));
        f.ed.push_back(e);
        continue;
      }
      // The number before H is the length of the text, whose characters are taken as they stand,
      // separators included: 3HA,B gives "A,B". The length is checked before the cut so that a
      // short text is an error.
      if (u == 'H') {
        if (!has_num) bad("H without a count");
        ++p_;
        if (p_ + static_cast<std::size_t>(num) > s_.size()) bad("Hollerith text runs past the end");
        Edit e{Edit::Lit};
        e.lit = std::string(s_.substr(p_, static_cast<std::size_t>(num)));
        p_ += static_cast<std::size_t>(num);
        f.ed.push_back(std::move(e));
        continue;
      }
      // Here the number is the scale factor itself, not a repeat. In 1PE12.4 the loop goes
      // straight on to the E edit, without a comma.
      if (u == 'P') {
        ++p_;
        if (!has_num) bad("P without a scale factor");
        Edit e{Edit::Scale};
        e.k = static_cast<int>(neg ? -num : num);
        f.ed.push_back(e);
        continue;
      }
      if (u == '/') {
        ++p_;
        Edit e{Edit::Slash};
        e.rep = rep;
        f.ed.push_back(e);
        continue;
      }
      if (u == 'X') {
        ++p_;
        Edit e{Edit::X};
        e.rep = has_num ? static_cast<int>(num) : 1;
        f.ed.push_back(e);
        continue;
      }
      ++p_;
      Edit e{Edit::I};
      e.rep = rep;
      switch (u) {
        case 'I':
          e.op = Edit::I;
          e.w = need_width();
          if (dot()) e.d = need_number();
          break;
        case 'F':
          e.op = Edit::F;
          e.w = need_width();
          e.d = dot() ? need_number() : 0;
          break;
        case 'E':
        case 'D':
        case 'G':
          e.op = u == 'E' ? Edit::E : u == 'D' ? Edit::D : Edit::G;
          e.w = need_width();
          e.d = dot() ? need_number() : 0;
          skip_blanks();
          // An E right after the decimals belongs to the same edit: E12.4E3 has w 12, d 4 and e 3.
          // A following E edit therefore needs a comma in front of it.
          if (u != 'D' && p_ < s_.size() && (s_[p_] == 'E' || s_[p_] == 'e')) {
            ++p_;
            e.e = need_number();
          }
          break;
        case 'A':
          e.op = Edit::A;
          skip_blanks();
          // A width of -1 tells the reader and the writer that none was given.
          e.w = digit() ? static_cast<int>(number()) : -1;
          break;
        case 'L':
          e.op = Edit::L;
          e.w = need_width();
          break;
        case 'T': {
          skip_blanks();
          const char v =
              p_ < s_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(s_[p_]))) : ' ';
          e.op = Edit::T;
          if (v == 'L' || v == 'R') {
            e.op = v == 'L' ? Edit::TL : Edit::TR;
            ++p_;
          }
          e.w = need_number();
          // tab() subtracts 1 and converts to an unsigned column, so position 0 must not get
          // through.
          if (e.op == Edit::T && e.w < 1) bad("T position below 1");
          break;
        }
        case 'B': {
          skip_blanks();
          const char v =
              p_ < s_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(s_[p_]))) : ' ';
          if (v != 'N' && v != 'Z') bad("unknown descriptor B");
          ++p_;
          e.op = v == 'N' ? Edit::BN : Edit::BZ;
          break;
        }
        default:
          bad(std::string("unknown descriptor \"") + s_[p_ - 1] + "\"");
      }
      if (is_data(e.op)) f.has_data = true;
      // X was dealt with above and P, H and slash as well, so this refuses a number before T, TL,
      // TR, BN and BZ.
      if (!is_data(e.op) && has_num && e.op != Edit::X) bad("repeat count on a control descriptor");
      f.ed.push_back(e);
    }
    if (f.match.size() != f.ed.size()) f.match.resize(f.ed.size(), -1);
    // Match parentheses.
    std::vector<int> st;
    for (int i = 0; i < static_cast<int>(f.ed.size()); ++i) {
      if (f.ed[static_cast<std::size_t>(i)].op == Edit::Open) st.push_back(i);
      if (f.ed[static_cast<std::size_t>(i)].op == Edit::Close) {
        f.match[static_cast<std::size_t>(i)] = st.back();
        f.match[static_cast<std::size_t>(st.back())] = i;
        st.pop_back();
      }
    }
    // Without outer parentheses, the Open at index 0 is still unpaired after the loop. Its Close
    // is added here, and the two are matched by hand.
    if (!paren)
      f.ed.push_back(Edit{Edit::Close}), f.match.push_back(0), f.match[0] = static_cast<int>(f.ed.size()) - 1;
    // This stays 0 when there is no inner group, and reversion then restarts the whole format.
    f.revert = last_top_open;
    return f;
  }

 private:
  [[noreturn]] void bad(const std::string& why) { fail("bad format \"" + std::string(s_) + "\": " + why); }
  void skip_blanks() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\n')) ++p_;
  }
  bool digit() const { return p_ < s_.size() && s_[p_] >= '0' && s_[p_] <= '9'; }
  // Digits, which may be interrupted by blanks as in fixed-form sources.
  long number() {
    long v = 0;
    for (;;) {
      skip_blanks();
      if (!digit()) break;
      v = v * 10 + (s_[p_++] - '0');
      // Checked after each digit, so v cannot overflow and the result fits the int it is cast to.
      if (v > 100000000) bad("number too large");
    }
    return v;
  }
  int need_number() {
    skip_blanks();
    if (!digit()) bad("number expected");
    return static_cast<int>(number());
  }
  int need_width() {
    const int w = need_number();
    if (w <= 0) bad("zero field width");
    return w;
  }
  bool dot() {
    skip_blanks();
    if (p_ < s_.size() && s_[p_] == '.') {
      ++p_;
      return true;
    }
    return false;
  }
  // Starts on the opening quote. A doubled quote stands for one, so 'it''s' gives it's, and the
  // other kind of quote is an ordinary character.
  std::string quoted(char q) {
    std::string out;
    ++p_;
    for (;;) {
      if (p_ >= s_.size()) bad("unterminated text");
      const char c = s_[p_++];
      if (c == q) {
        if (p_ < s_.size() && s_[p_] == q) {
          out.push_back(q);
          ++p_;
          continue;
        }
        return out;
      }
      out.push_back(c);
    }
  }

  std::string_view s_;
  std::size_t p_ = 0;
};

struct Cache {
  // The map owns the formats through pointers, so their addresses stay valid as it grows. The
  // recent slots and the references handed out by format_of() depend on that.
  std::unordered_map<std::string, std::unique_ptr<Format>> map;
  // The last texts looked up, by address: format texts are mostly literals.
  struct Recent {
    const char* data = nullptr;
    std::size_t size = 0;
    const Format* f = nullptr;
    // A copy of the characters, because a buffer at the same address may since have been filled
    // with another format of the same length.
    std::string text;
  };
  std::array<Recent, 64> recent;
};

Cache& cache() {
  static Cache c;
  return c;
}

}  // namespace

// Tries the slot for the address first, then the map by content, and parses only if both fail. The
// result belongs to the cache, so callers may keep the reference.
const Format& format_of(std::string_view text) {
  Cache& c = cache();
  // Dropping the low three bits puts addresses within the same 8 bytes in one slot: 0x1008 gives
  // 513, hence slot 1 of 64. Texts that share a slot just displace each other there and are still
  // found in the map.
  const std::size_t slot = (reinterpret_cast<std::uintptr_t>(text.data()) >> 3) % c.recent.size();
  Cache::Recent& r = c.recent[slot];
  if (r.data == text.data() && r.size == text.size() && r.text == text) return *r.f;
  std::string key(text);
  auto it = c.map.find(key);
  if (it == c.map.end()) {
    // Parsing comes before the insertion, so a bad format leaves no entry behind.
    auto f = std::make_unique<Format>(Parser(text).parse());
    it = c.map.emplace(key, std::move(f)).first;
  }
  r.data = text.data();
  r.size = text.size();
  r.f = it->second.get();
  // The key is moved last, after the map has taken its own copy.
  r.text = std::move(key);
  return *r.f;
}

}  // namespace korvane::io::detail
