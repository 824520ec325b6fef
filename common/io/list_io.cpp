// List-directed records: reading values separated by blanks, commas and line
// ends, and writing records in the layout described in io.hpp.
#include <array>
#include <climits>
#include <string>

#include "common/io/io_internal.hpp"

namespace korvane::io::detail {
namespace {

// Character classes of list-directed input, looked up by table for speed.
constexpr unsigned char kBlank = 1, kEnd = 2;
// Blanks carry both bits, so anything blank() accepts also ends a bare value; comma and slash
// carry only kEnd and must be handled by name. Counting '\r' as a blank keeps the carriage return
// of a CRLF line out of the last value.
constexpr std::array<unsigned char, 256> kClass = [] {
  std::array<unsigned char, 256> t{};
  for (const unsigned char c : {' ', '\t', '\r', '\n'}) t[c] = kBlank | kEnd;
  t[static_cast<unsigned char>(',')] = kEnd;
  t[static_cast<unsigned char>('/')] = kEnd;
  return t;
}();
inline bool blank(char c) { return kClass[static_cast<unsigned char>(c)] & kBlank; }
inline bool ends_value(char c) { return kClass[static_cast<unsigned char>(c)] & kEnd; }

// Holds the state of one read statement. The scan position and any unused repeats go away with the
// object, which is how the rest of the last line is dropped; a reader must not be kept for a
// second statement.
class ListReader {
 public:
  explicit ListReader(RecordIn& in) : in_(in) {}

  void read(std::span<const Item> list) {
    // The first record is taken before the list is looked at, so a read with no items still
    // consumes one record.
    if (!in_.next(rec_)) throw IoFailure{true, ""};
    std::size_t number = 0;
    for (const Item& it : list) {
      for (std::size_t j = 0; j < it.count; ++j) {
        // Counts elements over the whole list, null values included, so a message gives the
        // position within the statement and not within one span.
        ++number;
        const Tok t = next_token();
        if (t == Tok::Slash) return;
        if (t == Tok::Null) continue;
        assign(it, j, number);
      }
    }
  }

 private:
  enum class Tok { Value, Null, Slash };

  Tok next_token() {
    // Repeats left from an earlier r* are served before the record is scanned again: "3*1.5"
    // delivers one value when it is parsed and two more from here.
    if (repeat_ > 0) {
      --repeat_;
      if (rep_kind_ == Tok::Value) {
        tok_ = rep_text_;
        quoted_ = rep_quoted_;
      }
      return rep_kind_;
    }
    // Blanks and line ends separate values; a blank line supplies none.  A
    // line end counts as a blank, so a comma after the line end that follows
    // a value still belongs to that value's separator.
    char c = 0;
    // In "1,,2" the first comma is consumed along with the 1, so open_sep_ is false and the second
    // comma yields a null value. With "1" on one line and ",2" on the next, open_sep_ is still
    // true, so the comma is skipped here and 2 is the next value.
    for (;;) {
      while (p_ < rec_.size() && blank(rec_[p_])) ++p_;
      if (p_ < rec_.size()) {
        c = rec_[p_];
        if (c != ',' || !open_sep_) break;
        ++p_;
        open_sep_ = false;
        continue;
      }
      if (!in_.next(rec_)) throw IoFailure{true, ""};
      p_ = 0;
    }
    const std::size_t n = rec_.size();
    if (c == ',') {
      ++p_;
      return Tok::Null;  // nothing between this comma and the previous separator
    }
    if (c == '/') return Tok::Slash;
    // A repeat count r* in front of the value (or of nothing: r null values).
    std::size_t q = p_;
    while (q < n && rec_[q] >= '0' && rec_[q] <= '9') ++q;
    long r = 1;
    bool repeated = false;
    if (q > p_ && q < n && rec_[q] == '*') {
      r = 0;
      for (std::size_t i = p_; i < q; ++i) {
        r = r * 10 + (rec_[i] - '0');
        // Stopping here keeps r from overflowing on a long run of digits; the range check below
        // then rejects it, as it does a count of zero.
        if (r > 100000000) break;
      }
      if (r <= 0 || r > 100000000) {
        const std::string t(rec_.substr(p_, q + 1 - p_));
        skip_line();
        throw IoFailure{false, "bad repeat count \"" + t + "\" in a list-directed read"};
      }
      repeated = true;
      p_ = q + 1;
    }
    Tok kind = Tok::Value;
    // Only a repeat count can be followed by nothing: "2*," gives two null values, and its comma
    // is taken below as their separator.
    if (repeated && (p_ >= n || ends_value(rec_[p_]))) {
      kind = Tok::Null;
    } else if (rec_[p_] == '\'' || rec_[p_] == '"') {
      // This may fetch further records, after which n no longer fits rec_; the code below
      // therefore asks rec_.size() again.
      quoted_text(rec_[p_]);
      tok_ = qbuf_;
      quoted_ = true;
    } else {
      const std::size_t b = p_;
      while (p_ < n && !ends_value(rec_[p_])) ++p_;
      tok_ = rec_.substr(b, p_ - b);
      quoted_ = false;
    }
    // The separator after the value: blanks, then at most one comma.
    while (p_ < rec_.size() && blank(rec_[p_])) ++p_;
    open_sep_ = true;
    if (p_ < rec_.size() && rec_[p_] == ',') {
      ++p_;
      open_sep_ = false;
    }
    if (repeated) {
      // One of the r values is delivered by this call, so r - 1 remain.
      repeat_ = r - 1;
      rep_kind_ = kind;
      if (kind == Tok::Value) {
        rep_text_.assign(tok_);
        rep_quoted_ = quoted_;
        tok_ = rep_text_;
      }
    }
    return kind;
  }

  // A quoted text; a doubled quote stands for one; it may go on over line ends.
  void quoted_text(char q) {
    qbuf_.clear();
    ++p_;
    for (;;) {
      // The line end itself adds no character: the pieces on either side are joined directly.
      if (p_ >= rec_.size()) {
        if (!in_.next(rec_)) throw IoFailure{true, ""};
        p_ = 0;
        continue;
      }
      const char c = rec_[p_++];
      if (c == q) {
        // The second quote must be in the same record; a quote that is the last character of a
        // record closes the text.
        if (p_ < rec_.size() && rec_[p_] == q) {
          qbuf_.push_back(q);
          ++p_;
          continue;
        }
        return;
      }
      qbuf_.push_back(c);
    }
  }

  void skip_line() { p_ = rec_.size(); }

  [[noreturn]] void bad(const Item& it, std::size_t number) {
    throw IoFailure{false, "bad value \"" + std::string(tok_) + "\" for " + kind_name(it.kind) + " item " +
                               std::to_string(number) + " of a list-directed read"};
  }

  void assign(const Item& it, std::size_t j, std::size_t number) {
    using K = Item::Kind;
    switch (it.kind) {
      case K::Int: {
        long v = 0;
        // The token is parsed as a long first, so a number outside the range of int is reported as
        // a bad value and not cut down. Quoted tokens are refused for numbers and logicals.
        if (quoted_ || !parse_list_int(tok_, v) || v < INT_MIN || v > INT_MAX) bad(it, number);
        static_cast<int*>(it.ptr)[j] = static_cast<int>(v);
        return;
      }
      case K::Long: {
        long v = 0;
        if (quoted_ || !parse_list_int(tok_, v)) bad(it, number);
        static_cast<long*>(it.ptr)[j] = v;
        return;
      }
      case K::Float:
        // The parser writes to the element only on success, so a bad value leaves it unchanged.
        if (quoted_ || !parse_list_real(tok_, static_cast<float*>(it.ptr)[j])) bad(it, number);
        return;
      case K::Double:
        if (quoted_ || !parse_list_real(tok_, static_cast<double*>(it.ptr)[j])) bad(it, number);
        return;
      case K::Bool: {
        std::string_view t = tok_;
        if (!t.empty() && t[0] == '.') t.remove_prefix(1);
        if (quoted_ || t.empty()) bad(it, number);
        const char c = t[0];
        if (c == 'T' || c == 't') {
          static_cast<bool*>(it.ptr)[j] = true;
        } else if (c == 'F' || c == 'f') {
          static_cast<bool*>(it.ptr)[j] = false;
        } else {
          bad(it, number);
        }
        return;
      }
      case K::Text: {
        // The elements of a Text item lie back to back, it.width characters each.
        char* p = static_cast<char*>(it.ptr) + j * it.width;
        for (std::size_t i = 0; i < it.width; ++i) p[i] = i < tok_.size() ? tok_[i] : ' ';
        return;
      }
      case K::StdString:
        static_cast<std::string*>(it.ptr)[j].assign(tok_);
        return;
    }
  }

  RecordIn& in_;
  std::string_view rec_;
  std::size_t p_ = 0;
  // Views rec_, qbuf_ or rep_text_, so it must be used before the next token is fetched.
  std::string_view tok_;
  bool quoted_ = false;
  std::string qbuf_;
  bool open_sep_ = false;  // the last value's separator holds no comma yet
  long repeat_ = 0;
  Tok rep_kind_ = Tok::Null;
  std::string rep_text_;
  bool rep_quoted_ = false;
};

// Elements assigned before a failure keep their new values; nothing is rolled back.
int read_list(RecordIn& in, std::span<const Item> list, bool stat) {
  ListReader r(in);
  try {
    r.read(list);
  } catch (const IoFailure& f) {
    return settle(f, in, stat);
  }
  return 0;
}

// Builds the whole record in memory. The int 5 followed by the texts "ab" and "cd" gives a blank,
// 5 in 11 columns, a blank, then "abcd". An empty list gives an empty string, without the leading
// blank.
std::string list_record(std::span<const Item> list) {
  using K = Item::Kind;
  std::string rec;
  bool first = true, prev_text = false;
  for (const Item& it : list) {
    const bool text = it.kind == K::Text || it.kind == K::StdString;
    for (std::size_t j = 0; j < it.count; ++j) {
      if (first || !(text && prev_text)) rec.push_back(' ');
      first = false;
      prev_text = text;
      switch (it.kind) {
        case K::Int:
          put_int(rec, static_cast<const int*>(it.ptr)[j], 11, -1);
          break;
        case K::Long:
          put_int(rec, static_cast<const long*>(it.ptr)[j], 20, -1);
          break;
        case K::Float:
          // For 1.5 this prints 1.50000000 right-justified in 16 - 2 - 2 = 12 columns, then 4
          // blanks.
          put_list_real(rec, static_cast<const float*>(it.ptr)[j], 9, 16, 2);
          break;
        case K::Double:
          put_list_real(rec, static_cast<const double*>(it.ptr)[j], 17, 25, 3);
          break;
        case K::Bool:
          rec.push_back(static_cast<const bool*>(it.ptr)[j] ? 'T' : 'F');
          break;
        case K::Text:
          rec.append(static_cast<const char*>(it.ptr) + j * it.width, it.width);
          break;
        case K::StdString:
          rec.append(static_cast<const std::string*>(it.ptr)[j]);
          break;
      }
    }
  }
  return rec;
}

}  // namespace
}  // namespace korvane::io::detail

namespace korvane::io {

int read_list_items(int unit, std::span<const Item> list, bool stat) {
  return detail::read_list(detail::unit_input(unit), list, stat);
}

// False also results when the file ends partway through the list, so some elements may already
// hold new values. A bad value goes to settle with stat false, which stops the run.
bool read_list_more_items(int unit, std::span<const Item> list) {
  detail::RecordIn& in = detail::unit_input(unit);
  detail::ListReader r(in);
  try {
    r.read(list);
  } catch (const detail::IoFailure& f) {
    if (f.end) return false;
    detail::settle(f, in, false);
  }
  return true;
}

// The text is the only record, so reading "1 2" into three items sets two and then meets end of
// file.
int read_list_text_items(std::string_view text, std::span<const Item> list, bool stat) {
  detail::TextIn in(text);
  return detail::read_list(in, list, stat);
}

void write_list_items(int unit, std::span<const Item> list) {
  detail::unit_output(unit).put(detail::list_record(list));
}

std::string write_list_text_items(std::span<const Item> list) { return detail::list_record(list); }

}  // namespace korvane::io
