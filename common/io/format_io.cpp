// Formatted records: the edit-descriptor interpreter for output and input,
// on units and on internal texts.
#include <climits>
#include <string>

#include "common/io/io_internal.hpp"

namespace korvane::io::detail {
namespace {

// Walks the I/O list element by element.
class ItemCursor {
 public:
  // Empty items at the head of the list are passed over here, so that more() is right before the
  // first advance().
  explicit ItemCursor(std::span<const Item> list) : list_(list) { skip_empty(); }
  bool more() const { return i_ < list_.size(); }
  const Item& item() const { return list_[i_]; }
  std::size_t element() const { return j_; }
  std::size_t number() const { return n_; }  // 1-based element number, for messages
  // Afterwards the cursor stands either past the end or on an item with at least one element,
  // never on an empty one. For items with counts 2, 0 and 1 it visits (0, 0), (0, 1) and (2, 0),
  // numbered 1, 2 and 3. Call it only while more() holds, since it reads list_[i_].
  void advance() {
    ++n_;
    if (++j_ >= list_[i_].count) {
      ++i_;
      j_ = 0;
      skip_empty();
    }
  }

 private:
  void skip_empty() {
    while (i_ < list_.size() && list_[i_].count == 0) ++i_;
  }
  std::span<const Item> list_;
  std::size_t i_ = 0, j_ = 0, n_ = 1;
};

// The pointer in an item carries no type, so T must agree with it.kind. Callers settle the kind
// first.
template <class T>
T& elem(const Item& it, std::size_t j) {
  return static_cast<T*>(it.ptr)[j];
}

// Elements of a StdString item are separate string objects, each with its own length. Those of the
// other text kind lie back to back at a fixed width: with width 8, element 2 starts at character
// 16.
std::string_view text_of(const Item& it, std::size_t j) {
  if (it.kind == Item::Kind::StdString) return elem<std::string>(it, j);
  return std::string_view(static_cast<const char*>(it.ptr) + j * it.width, it.width);
}

// The table is indexed by e.op, so its order must follow the values of the data edits in Edit. A
// negative w or d means that the number is absent and is left out of the name.
std::string edit_name(const Edit& e) {
  static const char* names[] = {"I", "F", "E", "D", "G", "A", "L"};
  std::string s = names[e.op];
  if (e.w >= 0) s += std::to_string(e.w);
  if (e.d >= 0 && e.op != Edit::A && e.op != Edit::L) s += "." + std::to_string(e.d);
  return s;
}

// Since this does not return, the code after a kind check may read the element with the matching
// type.
[[noreturn]] void mismatch(std::string_view format, const Edit& e, const Item& it) {
  fail("format \"" + std::string(format) + "\": edit descriptor " + edit_name(e) + " for a " +
       kind_name(it.kind) + " item");
}

// Steps through a format, handing the control edits to the handler and
// returning the data edits one by one.
template <class H>
class Walker {
 public:
  // The format and the handler are held by reference and must outlive the walker. So must the
  // edits returned by next(), which point into the format.
  Walker(std::string_view text, const Format& f, H& h) : text_(text), f_(f), h_(h) {}

  // The next data edit, or nullptr when the statement ends (no item left and
  // a data edit, a colon or the final parenthesis reached).
  const Edit* next(bool have_item) {
    for (;;) {
      const Edit& e = f_.ed[static_cast<std::size_t>(pos_)];
      if (is_data(e.op)) {
        // Nothing is consumed here: the position stays on the data edit that found no item.
        if (!have_item) return nullptr;
        // Zero means that the edit has just been reached. For 3I5 the counter is set to 3 and the
        // same edit is returned three times, with the position moving on at the third.
        if (left_ == 0) left_ = e.rep;
        if (--left_ == 0) ++pos_;
        used_ = true;
        return &e;
      }
      switch (e.op) {
        case Edit::Open:
          // The frame counts the passes through the group, the current one included, so a group
          // without a repeat count starts at 1.
          push(pos_, e.rep);
          ++pos_;
          break;
        case Edit::Close:
          // With no frame open this is the final parenthesis. Items that remain start a new record
          // and a further pass from the reversion point.
          if (depth_ == 0) {
            if (!have_item) return nullptr;
            // Reverting to a part without data edits would never end.
            if (!f_.has_data || (reverted_ && !used_)) {
              fail("format \"" + std::string(text_) + "\" has no data edit descriptor for the items");
            }
            // These flags catch a reversion that uses up no item. For (I5,(1X)) with two items,
            // the first reversion goes back to (1X), comes here again with used_ still false, and
            // fails instead of looping.
            reverted_ = true;
            used_ = false;
            h_.new_record();
            pos_ = f_.revert;
            // Reversion to a group brings its repeat count back too, while index 0 is the outer
            // parenthesis, which has no frame. With (I3,2(F5.1)) and seven items the records hold
            // 3, 2 and 2 items.
            if (pos_ != 0) push(pos_, f_.ed[static_cast<std::size_t>(pos_)].rep);
            ++pos_;
          } else if (--stack_[depth_ - 1].left > 0) {
            // Go back to the first edit inside the group. With a count of 2 the first closing
            // leaves 1 and repeats, the second leaves 0 and drops the frame.
            pos_ = stack_[depth_ - 1].open + 1;
          } else {
            --depth_;
            ++pos_;
          }
          break;
        case Edit::Lit:
          h_.literal(e.lit);
          ++pos_;
          break;
        case Edit::X:
          // For X the repeat count is the distance to move, whereas TL, TR and T keep their number
          // in w.
          h_.right(e.rep);
          ++pos_;
          break;
        case Edit::TR:
          h_.right(e.w);
          ++pos_;
          break;
        case Edit::TL:
          h_.left(e.w);
          ++pos_;
          break;
        case Edit::T:
          h_.tab(e.w);
          ++pos_;
          break;
        case Edit::Slash:
          for (int i = 0; i < e.rep; ++i) h_.new_record();
          ++pos_;
          break;
        case Edit::Scale:
          // The scale factor stays in force for the rest of the statement, across reversions too,
          // until another P edit replaces it.
          scale = e.k;
          ++pos_;
          break;
        case Edit::Colon:
          // A colon ends the statement once the items run out, so that a literal after it is not
          // written.
          if (!have_item) return nullptr;
          ++pos_;
          break;
        case Edit::BN:
          blank_zero = false;
          ++pos_;
          break;
        case Edit::BZ:
          blank_zero = true;
          ++pos_;
          break;
        default:
          ++pos_;
          break;
      }
    }
  }

  // Both settings are read by the caller after next() returns, when they include the control edits
  // that stood before the returned data edit.
  int scale = 0;
  bool blank_zero = false;

 private:
  struct Frame {
    int open;
    int left;
  };
  void push(int open, int rep) {
    if (depth_ >= static_cast<int>(stack_.size()))
      fail("format \"" + std::string(text_) + "\" nests too deep");
    stack_[static_cast<std::size_t>(depth_++)] = Frame{open, rep};
  }

  std::string_view text_;
  const Format& f_;
  H& h_;
  int pos_ = 1;   // past the outer "("
  int left_ = 0;  // repetitions left of the current data edit
  bool reverted_ = false;
  bool used_ = false;            // a data edit was used since the last reversion
  std::array<Frame, 32> stack_;  // filled by push() before use
  int depth_ = 0;
};

// ---- Output ----------------------------------------------------------------------

class Writer {
 public:
  // The record buffer is kept between statements (one statement runs at a time).
  explicit Writer(RecordOut& out) : out_(out), rec_(buffer()) { rec_.clear(); }

  // Literals take the same way as data fields, so they too land at the current column and can
  // overwrite earlier text.
  void literal(std::string_view s) {
    std::string& r = open_field();
    r.append(s);
    close_field();
  }
  // Moves change the column alone. Blanks are added when a later field needs them, so a trailing
  // 5X does not lengthen the record.
  void right(int n) { col_ += static_cast<std::size_t>(n); }
  // The column is unsigned, so a move past the left edge must stop at 0 rather than wrap round.
  void left(int n) { col_ = col_ > static_cast<std::size_t>(n) ? col_ - static_cast<std::size_t>(n) : 0; }
  void tab(int n) { col_ = static_cast<std::size_t>(n - 1); }
  void new_record() {
    out_.put(rec_);
    rec_.clear();
    col_ = 0;
  }
  // The last record is put even when it is empty, so each completed statement writes at least one.
  void finish() { out_.put(rec_); }

  // The string to append a field to; close_field() places it at the column.
  std::string& open_field() {
    // At or past the end of the record the gap is filled with blanks and the field is appended in
    // place. Otherwise it is built in scratch_, because its length is not known until it is
    // complete. Each call needs its close_field() before the next move or field.
    if (col_ >= rec_.size()) {
      rec_.append(col_ - rec_.size(), ' ');
      direct_ = true;
      return rec_;
    }
    direct_ = false;
    scratch_.clear();
    return scratch_;
  }
  void close_field() {
    if (direct_) {
      col_ = rec_.size();
      return;
    }
    // Over earlier text (after T or TL): overwrite it.
    const std::size_t n = std::min(scratch_.size(), rec_.size() - col_);
    // At most the rest of the record is replaced, but the whole field goes in, so it may lengthen
    // the record. With "ABCDE", column 3 and field "xyz", n is 2 and the result is "ABCxyz".
    rec_.replace(col_, n, scratch_);
    col_ += scratch_.size();
  }

 private:
  static std::string& buffer() {
    static std::string b;
    return b;
  }
  RecordOut& out_;
  std::string& rec_;
  std::string scratch_;
  std::size_t col_ = 0;
  bool direct_ = true;
};

void put_item(std::string_view format, const Edit& e, const Item& it, std::size_t j, int scale,
              std::string& out) {
  using K = Item::Kind;
  const bool integer = it.kind == K::Int || it.kind == K::Long;
  const bool real = it.kind == K::Float || it.kind == K::Double;
  // Any kind but Int is read as long here, and any but Float as double below, so both may be
  // called only after the kind has been checked.
  const auto ival = [&]() -> long { return it.kind == K::Int ? elem<int>(it, j) : elem<long>(it, j); };
  const auto rval = [&]() -> double {
    return it.kind == K::Float ? elem<float>(it, j) : elem<double>(it, j);
  };
  switch (e.op) {
    case Edit::I:
      if (!integer) mismatch(format, e, it);
      put_int(out, ival(), e.w, e.d);
      return;
    case Edit::F:
      if (!real) mismatch(format, e, it);
      put_fixed(out, rval(), e.w, e.d, scale);
      return;
    case Edit::E:
    case Edit::D:
      if (!real) mismatch(format, e, it);
      put_exp(out, rval(), e.w, e.d, e.e, scale, e.op == Edit::E ? 'E' : 'D');
      return;
    case Edit::G:
      if (real) {
        put_general(out, rval(), e.w, e.d, e.e, scale);
      } else if (integer) {
        // The d of a G edit is not passed on for an integer; -1 stands for an absent number.
        put_int(out, ival(), e.w, -1);
      } else if (it.kind == K::Bool) {
        put_logical(out, elem<bool>(it, j), e.w);
      } else {
        const std::string_view t = text_of(it, j);
        // Text under G is right-justified: "ABC" with width 6 gets three blanks in front, and with
        // width 2 becomes "AB".
        if (static_cast<std::size_t>(e.w) > t.size())
          out.append(static_cast<std::size_t>(e.w) - t.size(), ' ');
        out.append(t.substr(0, static_cast<std::size_t>(e.w)));
      }
      return;
    case Edit::A: {
      if (it.kind != K::Text && it.kind != K::StdString) mismatch(format, e, it);
      const std::string_view t = text_of(it, j);
      // Without a width, A takes the length of the element itself, so nothing is padded or cut.
      const std::size_t w = e.w < 0 ? t.size() : static_cast<std::size_t>(e.w);
      if (w > t.size()) out.append(w - t.size(), ' ');
      out.append(t.substr(0, w));
      return;
    }
    case Edit::L:
      if (it.kind != K::Bool) mismatch(format, e, it);
      put_logical(out, elem<bool>(it, j), e.w);
      return;
    default:
      return;
  }
}

void write_with(std::string_view text, RecordOut& out, std::span<const Item> list) {
  const Format& f = format_of(text);
  Writer w(out);
  Walker<Writer> walk(text, f, w);
  ItemCursor cur(list);
  // The walker is asked once more after the last item, which lets it write what follows. With the
  // format (I3,' km',I3) and one item, ' km' is still written before the second I3 ends the loop.
  while (const Edit* e = walk.next(cur.more())) {
    std::string& s = w.open_field();
    put_item(text, *e, cur.item(), cur.element(), walk.scale, s);
    w.close_field();
    cur.advance();
  }
  w.finish();
}

// ---- Input ------------------------------------------------------------------------

class Reader {
 public:
  // The first record is fetched at once, so a read with an empty list still consumes one.
  explicit Reader(RecordIn& in) : in_(in) { new_record(); }

  void literal(std::string_view) { fail("a quoted text or H edit in an input format"); }
  void right(int n) { col_ += static_cast<std::size_t>(n); }
  void left(int n) { col_ = col_ > static_cast<std::size_t>(n) ? col_ - static_cast<std::size_t>(n) : 0; }
  void tab(int n) { col_ = static_cast<std::size_t>(n - 1); }
  void new_record() {
    // The flag true marks the end of the input, as against a bad field, which bad_field() throws
    // with false.
    if (!in_.next(rec_)) throw IoFailure{true, ""};
    col_ = 0;
  }

  // The next w characters of the record (fewer, or none, past its end).
  std::string_view field(std::size_t w) {
    std::string_view f;
    if (col_ < rec_.size()) f = rec_.substr(col_, w);
    // The column moves by the full width even past the end of a short record, so later fields keep
    // their positions.
    col_ += w;
    return f;
  }
  std::string_view rest() {
    std::string_view f;
    if (col_ < rec_.size()) f = rec_.substr(col_);
    col_ = std::max(col_, rec_.size());
    return f;
  }

 private:
  RecordIn& in_;
  std::string_view rec_;
  std::size_t col_ = 0;
};

[[noreturn]] void bad_field(std::string_view what, std::string_view field, std::size_t item) {
  throw IoFailure{false, "bad " + std::string(what) + " \"" + std::string(field) + "\" for item " +
                             std::to_string(item) + " of a formatted read"};
}

void get_item(std::string_view format, const Edit& e, const Item& it, std::size_t j, std::size_t number,
              int scale, bool bz, Reader& r) {
  using K = Item::Kind;
  // Reads a text element from a field of w characters. For a StdString item without a width, w is
  // ignored and the rest of the record is taken; with one, the string gets exactly w characters.
  const auto text_in = [&](std::size_t w) {
    if (it.kind == K::StdString) {
      std::string& s = elem<std::string>(it, j);
      if (e.w < 0) {
        s.assign(r.rest());
      } else {
        const std::string_view f = r.field(w);
        s.assign(f);
        s.append(w - f.size(), ' ');
      }
      return;
    }
    // A fixed text of length L from a field of w characters (blank-padded
    // past the end of the record): the rightmost L when w >= L, else the
    // field followed by blanks.
    const std::size_t len = it.width;
    char* p = static_cast<char*>(it.ptr) + j * len;
    const std::string_view f = r.field(w);
    // With length 4, the field "ABCDEF" of width 6 gives "CDEF", and "ABC" of width 3 gives "ABC
    // ". If the record ends after "ABCDE", skip is still 2 and the result is "CDE ", since the
    // missing characters count as blanks.
    if (w >= len) {
      const std::size_t skip = w - len;  // characters of the field before the kept ones
      for (std::size_t i = 0; i < len; ++i) {
        const std::size_t k = skip + i;
        p[i] = k < f.size() ? f[k] : ' ';
      }
    } else {
      for (std::size_t i = 0; i < len; ++i) p[i] = i < f.size() ? f[i] : ' ';
    }
  };
  switch (e.op) {
    case Edit::I:
    case Edit::F:
    case Edit::E:
    case Edit::D:
    case Edit::G: {
      const std::string_view f = r.field(static_cast<std::size_t>(e.w));
      if (it.kind == K::Int || it.kind == K::Long) {
        if (e.op != Edit::I && e.op != Edit::G) mismatch(format, e, it);
        long v = 0;
        if (!parse_int_field(f, bz, v)) bad_field("integer", f, number);
        if (it.kind == K::Int) {
          // The field is parsed as long, so a value that int cannot hold must be refused before
          // the cast. Where int has 32 bits, 3000000000 is a bad field here.
          if (v < INT_MIN || v > INT_MAX) bad_field("integer", f, number);
          elem<int>(it, j) = static_cast<int>(v);
        } else {
          elem<long>(it, j) = v;
        }
      } else if (it.kind == K::Double) {
        if (e.op == Edit::I) mismatch(format, e, it);
        if (!parse_real_field(f, e.d, scale, bz, elem<double>(it, j))) bad_field("real", f, number);
      } else if (it.kind == K::Float) {
        if (e.op == Edit::I) mismatch(format, e, it);
        if (!parse_real_field(f, e.d, scale, bz, elem<float>(it, j))) bad_field("real", f, number);
      } else if (e.op == Edit::G && it.kind == K::Bool) {
        if (!parse_logical_field(f, elem<bool>(it, j))) bad_field("logical", f, number);
      } else {
        mismatch(format, e, it);
      }
      return;
    }
    case Edit::A: {
      if (it.kind != K::Text && it.kind != K::StdString) mismatch(format, e, it);
      text_in(e.w < 0 ? it.width : static_cast<std::size_t>(e.w));
      return;
    }
    case Edit::L: {
      if (it.kind != K::Bool) mismatch(format, e, it);
      const std::string_view f = r.field(static_cast<std::size_t>(e.w));
      if (!parse_logical_field(f, elem<bool>(it, j))) bad_field("logical", f, number);
      return;
    }
    default:
      return;
  }
}

int read_with(std::string_view text, RecordIn& in, std::span<const Item> list, bool stat) {
  const Format& f = format_of(text);
  try {
    // The reader is built inside the try block because its constructor already fetches a record
    // and may meet the end of the input.
    Reader r(in);
    Walker<Reader> walk(text, f, r);
    ItemCursor cur(list);
    while (const Edit* e = walk.next(cur.more())) {
      get_item(text, *e, cur.item(), cur.element(), cur.number(), walk.scale, walk.blank_zero, r);
      cur.advance();
    }
  } catch (const IoFailure& x) {
    // Elements stored before the failure keep their new values; the rest of the list is untouched.
    return settle(x, in, stat);
  }
  return 0;
}

}  // namespace
}  // namespace korvane::io::detail

namespace korvane::io {

int write_fmt_items(int unit, std::string_view format, std::span<const Item> list, bool /*stat*/) {
  detail::write_with(format, detail::unit_output(unit), list);
  return 0;
}

int read_fmt_items(int unit, std::string_view format, std::span<const Item> list, bool stat) {
  return detail::read_with(format, detail::unit_input(unit), list, stat);
}

int read_fmt_text_items(std::string_view text, std::string_view format, std::span<const Item> list,
                        bool stat) {
  detail::TextIn in(text);
  return detail::read_with(format, in, list, stat);
}

std::string write_fmt_text_items(std::string_view format, std::span<const Item> list) {
  detail::TextOut out;
  detail::write_with(format, out, list);
  // A member of a local object is not moved by a plain return, so the move avoids copying the
  // text.
  return std::move(out.text);
}

}  // namespace korvane::io
