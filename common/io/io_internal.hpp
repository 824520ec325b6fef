// Pieces shared by the files of the unit I/O layer; not for use outside common/io.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/io/io.hpp"

namespace korvane::io::detail {

// Where a statement's input records come from: a unit or an internal text.
class RecordIn {
 public:
  virtual ~RecordIn() = default;
  // The next record (valid until the following call); false at end of file.
  virtual bool next(std::string_view& rec) = 0;
  // "unit 8 (file "fort.8"), record 3" or "internal record", for messages.
  virtual std::string where() const = 0;
};

// Where a statement's output records go.
class RecordOut {
 public:
  virtual ~RecordOut() = default;
  virtual void put(std::string_view rec) = 0;
};

RecordIn& unit_input(int unit);
RecordOut& unit_output(int unit);

// An internal text read as one record.
class TextIn final : public RecordIn {
 public:
  explicit TextIn(std::string_view t) : text_(t) {}
  bool next(std::string_view& rec) override {
    if (used_) return false;
    used_ = true;
    rec = text_;
    return true;
  }
  std::string where() const override { return "internal record"; }

 private:
  std::string_view text_;
  bool used_ = false;
};

// Records written into a text, separated by '\n'.
class TextOut final : public RecordOut {
 public:
  void put(std::string_view rec) override {
    if (count_++ > 0) text.push_back('\n');
    text.append(rec);
  }
  std::string text;

 private:
  int count_ = 0;
};

// A run-time I/O failure inside a statement: end of file or a bad value.
struct IoFailure {
  bool end;             // true: end of file; false: bad value
  std::string message;  // what went wrong, without the place
};

// Ends the run with a one-line message on standard error.
[[noreturn]] void fail(std::string message);
// A statement's failure: status for the *_stat calls, else a stop naming the place.
int settle(const IoFailure& f, const RecordIn& in, bool stat);

// ---- Formats ---------------------------------------------------------------

struct Edit {
  enum Op : std::uint8_t { I, F, E, D, G, A, L, X, T, TL, TR, Slash, Lit, Scale, Open, Close, Colon, BN, BZ };
  explicit Edit(Op o) : op(o) {}
  Op op;
  int rep = 1;  // repeat count (data edits, groups, "/"), or the count of nX
  int w = -1;   // width; -1 when not given (A)
  int d = -1;   // digits after the point, or the minimum digits of Iw.m
  int e = -1;   // exponent digits of Ew.dEe
  int k = 0;    // scale factor of nP
  std::string lit;
};

struct Format {
  std::vector<Edit> ed;    // ed[0] is the outer "(", ed.back() its ")"
  std::vector<int> match;  // for each "(" the index of its ")" and back
  int revert = 0;          // where output or input resumes when the list outlasts the format
  bool has_data = false;
};

// The parsed form of a format text, parsed once and kept for the run.
const Format& format_of(std::string_view text);

inline bool is_data(Edit::Op op) { return op <= Edit::L; }

// ---- Numeric fields -----------------------------------------------------------

// Appends exactly w characters (asterisks when the value does not fit).
void put_int(std::string& out, long v, int w, int m);
void put_fixed(std::string& out, double x, int w, int d, int k);
void put_exp(std::string& out, double x, int w, int d, int e, int k, char letter);
void put_general(std::string& out, double x, int w, int d, int e, int k);
void put_logical(std::string& out, bool b, int w);
// The list-directed layout of a real: sig significant digits in a field of width w.
void put_list_real(std::string& out, double x, int sig, int w, int edigits);

// Formatted input fields; false when the text is not a value of the kind.
bool parse_int_field(std::string_view f, bool blank_zero, long& v);
bool parse_real_field(std::string_view f, int d, int k, bool blank_zero, double& v);
bool parse_real_field(std::string_view f, int d, int k, bool blank_zero, float& v);
bool parse_logical_field(std::string_view f, bool& v);

// List-directed tokens; false when the token is not a value of the kind.
bool parse_list_int(std::string_view t, long& v);
bool parse_list_real(std::string_view t, double& v);
bool parse_list_real(std::string_view t, float& v);

std::string kind_name(Item::Kind k);

}  // namespace korvane::io::detail
