// The numbered-unit record I/O layer: every file and terminal transfer of the
// three programs goes through these calls.
//
// Units: 5 is standard input, 6 standard output, 0 standard error; any other
// unit used before an open() is the file "fort.N" in the working directory,
// connected (and created empty when missing) at first use, so a first read
// of a missing file meets end of file.  After a close() the next use connects
// that file again.  Output is buffered: flush(6) (or flush_all) before
// looking at standard output from outside the layer; run_program flushes at
// the end of every run.
//
// A call is one Fortran-style I/O statement: a read or write starts at a new
// record (line) of the unit.  Items are scalars (int, long, float, double,
// bool, std::string, FixedString<N>, char) or spans, std::vector or std::array
// of them; these stand for their elements in order, as an implied-do list does.  Writing a record after
// a read, rewind or backspace makes it the last record of the file.
//
// Status convention of the *_stat calls: 0 success, negative end of file,
// positive error.  The plain calls stop the run (Stop, status 1, message on
// standard error) on end of file or on a bad value with a message naming the
// unit, its file and the record number.
//
// Formatted records: formats are the Fortran texts ("(1H ,F10.4,1PE15.5)"),
// parsed once and cached by their text.  Edits: Iw[.m], Fw.d, Ew.d[Ee], Dw.d,
// Gw.d, Lw, A[w], nX, Tn, TLn, TRn, "/", ":", kP, BN, BZ, quoted texts, nH
// texts (printed as they stand: "1H0" prints "0"), repeat counts and nested
// groups.  Output matches the Fortran runtime: correctly rounded digits, a
// zero before the point where the field has room, asterisks on overflow,
// exponents above 99 without their letter ("0.10000+100"); the scale factor
// holds until the next kP of the statement, also over reversion.  Output
// stops at the first data edit with no item left; items left at the end of
// the format continue on a new record from the last top-level group.  nX at
// the end of a record writes nothing.  Input fields ignore blanks (BZ: as
// zeros), take an implied point from d when they hold none, and read short
// records as if padded with blanks; Aw into a text of length L keeps the
// rightmost L characters when w >= L, else pads; "(A)" into a std::string
// takes the rest of the record.
//
// List-directed input: values are separated by blanks, commas or line ends;
// a read starts on a new line and may span lines, and the rest of its last
// line is discarded.  Blank lines supply no value.  "/" ends the read and
// leaves the remaining items unchanged; r*v repeats v; a null value (",,",
// a leading ",", or "r*") leaves its item unchanged; a line end counts as a
// blank, so a comma opening the line after a value is its separator.  Reals
// accept E, D or Q exponents or a signed exponent without letter; an integer
// item given a point or an exponent is an error; texts may be quoted (with
// doubled quotes, over line ends) or bare (ending at a blank, comma or
// slash), and are cut or blank-padded to the item; logicals are T, F,
// .TRUE., .FALSE. (first letter after an optional point).  After an error the read ends where it
// is: the next read starts on the line after the one that held the bad value.
//
// List-directed output: one record per call, no line wrapping.  Every record
// begins with a blank; items follow with one blank between them, except
// between two adjacent texts.  Integers take 11 columns (long: 20); float
// 9 significant digits in 16 columns, double 17 in 25: F form for
// 0.1 <= |x| < 10^digits, padded on the right where the exponent would stand
// (4 and 5 blanks), else 1.DDDE+XX (double: three exponent digits); logicals
// T or F; texts as they stand.  This is the layout of the GNU Fortran
// runtime.  A call without items writes an empty record.
//
// Raw sequential records carry a 4-byte little-endian byte count before and
// after the payload; a damaged framing stops the run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/farray.hpp"
#include "common/stop.hpp"

namespace korvane::io {

// A type-erased I/O list item: one value or a contiguous run of values.
struct Item {
  enum class Kind { Int, Long, Float, Double, Bool, Text, StdString };
  Kind kind;
  void* ptr;          // first element
  std::size_t count;  // number of elements
  std::size_t width;  // fixed text width (Text), else 0
};

namespace detail {
template <class T>
struct is_fixed_string : std::false_type {};
template <std::size_t N>
struct is_fixed_string<FixedString<N>> : std::true_type {};

template <class T>
constexpr Item::Kind scalar_kind() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, int>)
    return Item::Kind::Int;
  else if constexpr (std::is_same_v<U, long> || std::is_same_v<U, long long>)
    return Item::Kind::Long;
  else if constexpr (std::is_same_v<U, float>)
    return Item::Kind::Float;
  else if constexpr (std::is_same_v<U, double>)
    return Item::Kind::Double;
  else if constexpr (std::is_same_v<U, bool>)
    return Item::Kind::Bool;
  else if constexpr (std::is_same_v<U, std::string>)
    return Item::Kind::StdString;
  else
    static_assert(sizeof(T) == 0, "unsupported I/O item type");
}

template <class T>
Item make_item(T* p, std::size_t n) {
  using U = std::remove_cv_t<T>;
  if constexpr (is_fixed_string<U>::value) {
    // FixedString<N> is N contiguous chars; a run of them is count*N chars.
    return Item{Item::Kind::Text, const_cast<U*>(p)->c.data(), n, U::size()};
  } else if constexpr (std::is_same_v<U, char>) {
    return Item{Item::Kind::Text, const_cast<char*>(p), 1, n};
  } else {
    static_assert(!std::is_same_v<U, long long> || sizeof(long long) == sizeof(long));
    return Item{scalar_kind<U>(), const_cast<U*>(p), n, 0};
  }
}

template <class L, class T>
requires(!requires { typename std::remove_cvref_t<T>::element_type; } &&
         !std::is_array_v<T>) void push_any(L& out, T& x) {
  out.push_back(make_item(&x, 1));
}
template <class L, class E, std::size_t X>
void push_any(L& out, std::span<E, X> x) {
  if (!x.empty()) out.push_back(make_item(x.data(), x.size()));
}
// std::vector and std::array stand for their elements, as a span does.
template <class L, class E, class Al>
void push_any(L& out, std::vector<E, Al>& x) {
  if (!x.empty()) out.push_back(make_item(x.data(), x.size()));
}
template <class L, class E, class Al>
void push_any(L& out, const std::vector<E, Al>& x) {
  if (!x.empty()) out.push_back(make_item(x.data(), x.size()));
}
template <class L, class E, std::size_t N>
void push_any(L& out, std::array<E, N>& x) {
  if (N > 0) out.push_back(make_item(x.data(), N));
}
template <class L, class E, std::size_t N>
void push_any(L& out, const std::array<E, N>& x) {
  if (N > 0) out.push_back(make_item(x.data(), N));
}
template <class L>
void push_any(L& out, std::string_view s) {
  // An output-only text item (a literal or a view) of its own length.
  out.push_back(Item{Item::Kind::Text, const_cast<char*>(s.data()), 1, s.size()});
}
template <class L, class P>
requires(std::is_same_v<P, const char*> || std::is_same_v<P, char*>) void push_any(L& out, const P& s) {
  // A C string literal written as an output item: treated as a text of its length.
  std::size_t n = 0;
  while (s[n] != '\0') ++n;
  out.push_back(Item{Item::Kind::Text, const_cast<char*>(s), 1, n});
}
template <class L, std::size_t N>
void push_any(L& out, const char (&s)[N]) {
  out.push_back(Item{Item::Kind::Text, const_cast<char*>(s), 1, N - 1});
}

// The items of one statement, held on the stack (an empty span adds none).
template <std::size_t N>
struct ItemList {
  std::array<Item, N> v{};
  std::size_t n = 0;
  void push_back(const Item& x) { v[n++] = x; }
  operator std::span<const Item>() const { return std::span<const Item>(v.data(), n); }  // NOLINT
};

template <class... A>
ItemList<sizeof...(A)> items(A&&... a) {
  ItemList<sizeof...(A)> v;
  (push_any(v, a), ...);
  return v;
}
}  // namespace detail

// ---- Connection ----------------------------------------------------------

// OPEN: trailing blanks of the name are ignored; STATUS "OLD" (any case)
// requires the file, "NEW"/"UNKNOWN"/"REPLACE"/"SCRATCH" as in Fortran;
// FORM "UNFORMATTED" selects raw records.  A missing OLD file stops the run.
void open(int unit, std::string_view file, std::string_view status = "UNKNOWN",
          std::string_view form = "FORMATTED");
// OPEN with a status branch: returns 0, or a positive value when it failed.
int open_stat(int unit, std::string_view file, std::string_view status = "UNKNOWN",
              std::string_view form = "FORMATTED");
void close(int unit);         // keeps the file
void close_delete(int unit);  // CLOSE with STATUS='DELETE'
void rewind(int unit);        // no-op on an unconnected unit
void backspace(int unit);     // step back one record
bool is_connected(int unit);
std::string file_name(int unit);          // name of the file connected (or implied)
bool file_exists(std::string_view name);  // INQUIRE(FILE=..., EXIST=...)
// Renames a file, replacing a file of the new name; the run stops with a
// message naming both when that fails.  Close a unit on the file first.
void rename_file(std::string_view from, std::string_view to);
void flush(int unit);
void flush_all();  // at program end and before a stop
void reset_all();  // close every unit (tests)

// ---- Formatted records ---------------------------------------------------

int write_fmt_items(int unit, std::string_view format, std::span<const Item> list, bool stat);
int read_fmt_items(int unit, std::string_view format, std::span<const Item> list, bool stat);

template <class... A>
void write_fmt(int unit, std::string_view format, A&&... a) {
  const auto v = detail::items(a...);
  write_fmt_items(unit, format, v, false);
}
template <class... A>
void read_fmt(int unit, std::string_view format, A&&... a) {
  const auto v = detail::items(a...);
  read_fmt_items(unit, format, v, false);
}
template <class... A>
[[nodiscard]] int read_fmt_stat(int unit, std::string_view format, A&&... a) {
  const auto v = detail::items(a...);
  return read_fmt_items(unit, format, v, true);
}

// ---- List-directed records -----------------------------------------------

int read_list_items(int unit, std::span<const Item> list, bool stat);
void write_list_items(int unit, std::span<const Item> list);

template <class... A>
void read_list(int unit, A&&... a) {
  const auto v = detail::items(a...);
  read_list_items(unit, v, false);
}
template <class... A>
[[nodiscard]] int read_list_stat(int unit, A&&... a) {
  const auto v = detail::items(a...);
  return read_list_items(unit, v, true);
}
// A list-directed read with an end-of-file branch only: false at the end of
// the file; a bad value stops the run with the layer's message.
bool read_list_more_items(int unit, std::span<const Item> list);
template <class... A>
[[nodiscard]] bool read_list_more(int unit, A&&... a) {
  const auto v = detail::items(a...);
  return read_list_more_items(unit, v);
}
template <class... A>
void write_list(int unit, A&&... a) {
  const auto v = detail::items(a...);
  write_list_items(unit, v);
}

// ---- Internal records (a text as a one-line file) ------------------------

// A list-directed record in a text (the layout of write_list, without line end).
std::string write_list_text_items(std::span<const Item> list);
template <class... A>
std::string write_list_text(A&&... a) {
  const auto v = detail::items(a...);
  return write_list_text_items(v);
}

int read_list_text_items(std::string_view text, std::span<const Item> list, bool stat);
int read_fmt_text_items(std::string_view text, std::string_view format, std::span<const Item> list,
                        bool stat);
std::string write_fmt_text_items(std::string_view format, std::span<const Item> list);

template <class... A>
void read_list_text(std::string_view text, A&&... a) {
  const auto v = detail::items(a...);
  read_list_text_items(text, v, false);
}
template <class... A>
[[nodiscard]] int read_list_text_stat(std::string_view text, A&&... a) {
  const auto v = detail::items(a...);
  return read_list_text_items(text, v, true);
}
template <class... A>
void read_fmt_text(std::string_view text, std::string_view format, A&&... a) {
  const auto v = detail::items(a...);
  read_fmt_text_items(text, format, v, false);
}
template <class... A>
[[nodiscard]] int read_fmt_text_stat(std::string_view text, std::string_view format, A&&... a) {
  const auto v = detail::items(a...);
  return read_fmt_text_items(text, format, v, true);
}
// Formatted write into a text; records after a "/" are separated by '\n'.
template <class... A>
std::string write_fmt_text(std::string_view format, A&&... a) {
  const auto v = detail::items(a...);
  return write_fmt_text_items(format, v);
}

// ---- Plain text lines ----------------------------------------------------

// Read the next record as a whole line (without its line end); status as above.
int read_line_stat(int unit, std::string& line);
// Write one record as it stands.
void write_line(int unit, std::string_view line);

// ---- Raw sequential records ----------------------------------------------

// One record: 4-byte little-endian byte count, the payload, the count again.
void write_raw(int unit, std::span<const std::byte> payload);
// Reads the next record into payload; status as above.
int read_raw_stat(int unit, std::vector<std::byte>& payload);
void read_raw(int unit, std::vector<std::byte>& payload);

// Builds and takes apart raw payloads of numbers, in the host (little-endian) layout.
class RawRecord {
 public:
  template <class T>
  RawRecord& put(T x) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const std::byte*>(&x);
    bytes.insert(bytes.end(), p, p + sizeof(T));
    return *this;
  }
  template <class T>
  T get() {
    static_assert(std::is_trivially_copyable_v<T>);
    T x{};
    if (pos + sizeof(T) > bytes.size()) {
      throw Stop{"raw record shorter than its item list", 1};
    }
    std::memcpy(&x, bytes.data() + pos, sizeof(T));
    pos += sizeof(T);
    return x;
  }
  std::vector<std::byte> bytes;
  std::size_t pos = 0;
};

}  // namespace korvane::io
