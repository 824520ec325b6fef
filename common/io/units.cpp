// The unit table: connection of unit numbers to files and the standard
// streams, buffered record transfer, positioning, and raw records.
//
// Each file unit keeps one buffer over a POSIX file descriptor, used either
// for reading or for writing.  A write after a read, an open, a rewind or a
// backspace truncates the file at the current position first, so the record
// written becomes the last one, as in sequential Fortran files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "common/io/io_internal.hpp"

namespace korvane::io {
namespace detail {
namespace {

// Starting size of a unit's buffer, 256 KiB. Reading doubles it for a record that doesn't fit;
// writing never grows it.
constexpr std::size_t kBufSize = 1 << 18;

std::string sys_error() { return std::strerror(errno); }

// Makes status and form keywords comparable: " old " becomes "OLD", and an all-blank argument
// becomes empty, which open_impl replaces with a default.
std::string upper_trim(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  std::string u(s);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 127 can have.
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// Strips the blanks or NUL bytes that pad a fixed-length name. The result points into the
// argument's storage, so it must not outlive it.
std::string_view trim_right(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

// One connected unit. While Reading, buf_ holds file bytes from base_ on and the descriptor stands
// at base_ + end_. While Writing, end_ bytes are pending and belong at base_. While Idle, the
// buffer is empty and base_ is the position of the next transfer. to_read, to_write and seek are
// the transitions and must keep these relations.
class Unit final : public RecordIn, public RecordOut {
 public:
  enum class Mode { Idle, Reading, Writing };

  Unit(int number, std::string name, int fd, bool stream)
      : number_(number), name_(std::move(name)), fd_(fd), stream_(stream) {
    // Output streams start in Writing, so to_write returns at once and never tries to truncate or
    // seek a terminal or pipe. Standard input stays Idle until its first read.
    if (stream_ && fd_ != 0) mode_ = Mode::Writing;
  }
  ~Unit() override {
    try {
      flush();
    } catch (const Stop&) {
      // At the end of the process there is nowhere left to report to.
    }
    // The standard descriptors belong to the process, so a stream unit leaves them open.
    if (fd_ >= 0 && !stream_) ::close(fd_);
  }
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  int number() const { return number_; }
  const std::string& name() const { return name_; }
  bool stream() const { return stream_; }
  // Selects how backspace finds the start of the previous record: by its trailing length, or by
  // scanning for a newline.
  bool unformatted = false;
  bool scratch = false;

  std::string where() const override {
    std::string s = "unit " + std::to_string(number_) + " (";
    s += stream_ ? name_ : "file \"" + name_ + "\"";
    // A read that met the end counts as an attempt at the following record: after 3 records, the
    // end is reported at record 4.
    s += "), record " + std::to_string(record_ + (at_end_ ? 1 : 0));
    return s;
  }

  // ---- reading
  bool next(std::string_view& rec) override {
    to_read();
    for (;;) {
      const char* s = buf_.data() + pos_;
      const std::size_t n = end_ - pos_;
      if (const void* nl = std::memchr(s, '\n', n)) {
        std::size_t len = static_cast<std::size_t>(static_cast<const char*>(nl) - s);
        pos_ += len + 1;
        if (len > 0 && s[len - 1] == '\r') --len;
        rec = std::string_view(s, len);
        ++record_;
        return true;
      }
      // No newline is left and the file is exhausted. Remaining bytes form a last record without a
      // terminator; with none remaining, this is the end of the file.
      if (done_) {
        if (n == 0) {
          at_end_ = true;
          return false;
        }
        pos_ = end_;
        std::size_t len = n;
        if (s[len - 1] == '\r') --len;
        rec = std::string_view(s, len);
        ++record_;
        return true;
      }
      fill();
    }
  }

  // Makes at least n bytes available for reading; false at end of file.
  bool want(std::size_t n) {
    to_read();
    while (end_ - pos_ < n && !done_) fill();
    return end_ - pos_ >= n;
  }
  // The pointer is good for avail() bytes and goes stale at the next want(), since fill() may
  // shift or reallocate the buffer.
  const char* peek() const { return buf_.data() + pos_; }
  std::size_t avail() const { return end_ - pos_; }
  void take(std::size_t n) { pos_ += n; }
  void count_record() { ++record_; }
  // After a damaged raw record: nothing further can be read.
  void skip_to_end() {
    if (mode_ == Mode::Reading) {
      while (!done_) {
        // Dropping the buffered bytes before each fill lets the buffer be reused, so skipping a
        // large file does not make it grow.
        pos_ = end_;
        fill();
      }
      pos_ = end_;
    }
  }
  // Whether the file holds n more bytes from the read position.
  bool can_hold(std::size_t n) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return true;
    return base_ + static_cast<off_t>(pos_ + n) <= st.st_size;
  }
  void mark_end() { at_end_ = true; }

  // ---- writing
  void put(std::string_view rec) override {
    write_bytes(rec.data(), rec.size());
    write_bytes("\n", 1);
    ++record_;
    // Standard error is flushed after each record, so a message is not held back in the buffer.
    if (fd_ == 2) flush();
  }
  void write_bytes(const char* p, std::size_t n) {
    to_write();
    if (end_ + n > buf_.size()) {
      flush();
      // A piece larger than the whole buffer goes straight to the file. The flush before it keeps
      // the bytes in order.
      if (n > buf_.size()) {
        write_out(p, n);
        return;
      }
    }
    std::memcpy(buf_.data() + end_, p, n);
    end_ += n;
  }
  void count_written() { ++record_; }

  void flush() {
    if (mode_ != Mode::Writing || end_ == 0) return;
    const std::size_t n = end_;
    // The buffer is marked empty before writing, so if write_out throws, a later flush, such as
    // the destructor's, does not send the same bytes again.
    end_ = 0;
    write_out(buf_.data(), n);
  }

  // ---- positioning
  void rewind() {
    if (stream_) return;
    seek(0);
    record_ = 0;
  }

  // Moves to the start of the previous record. At the start of the file it does nothing.
  void backspace() {
    if (stream_) fail("backspace on " + name_ + " (unit " + std::to_string(number_) + ") is not possible");
    // After a read met the end, the first backspace only steps back over that end condition. The
    // position stays behind the last record, so a write then appends.
    if (at_end_) {
      at_end_ = false;
      return;
    }
    const off_t cur = position();
    if (cur == 0) return;
    off_t start;
    if (unformatted) {
      if (cur < 8) fail("backspace: no record before the position on " + where());
      std::int32_t len = 0;
      read_at(cur - 4, reinterpret_cast<char*>(&len), 4);
      // A raw record is a 4-byte length, the payload and the length again. With a 10-byte payload
      // ending at offset 18, the trailing length is read at 14 and the start is 18 - 8 - 10 = 0.
      start = cur - 8 - static_cast<off_t>(len);
      if (len < 0 || start < 0) fail("backspace: damaged record length on " + where());
    } else {
      off_t i = cur - 1;
      // The newline just before the position ends the record being backed over, so it is skipped
      // before the scan. In "ab\ncd\n" at offset 6, the scan starts at 4, stops at the newline at
      // 2, and start becomes 3.
      if (byte_at(i) == '\n') --i;
      while (i >= 0 && byte_at(i) != '\n') --i;
      start = i + 1;
    }
    if (record_ > 0) --record_;
    // If the record is still in the buffer, moving the cursor is enough. The descriptor stays at
    // the end of the buffered bytes, so later fills continue correctly.
    if (mode_ == Mode::Reading && start >= base_) {
      pos_ = static_cast<std::size_t>(start - base_);
      return;
    }
    seek(start);
  }

  // The position of the next transfer, as a file offset.
  off_t position() {
    if (mode_ == Mode::Reading) return base_ + static_cast<off_t>(pos_);
    // Flushing advances base_ past the pending bytes, so base_ is then the true position.
    if (mode_ == Mode::Writing) flush();
    return base_;
  }

 private:
  void to_read() {
    if (mode_ == Mode::Reading) return;
    if (stream_ && fd_ != 0) fail("unit " + std::to_string(number_) + " (" + name_ + ") cannot be read");
    // Pending bytes must reach the file first. The flush also leaves base_ and the descriptor just
    // after them, where reading begins.
    if (mode_ == Mode::Writing) flush();
    mode_ = Mode::Reading;
    pos_ = end_ = 0;
    done_ = false;
    if (buf_.size() < kBufSize) buf_.resize(kBufSize);
  }

  void to_write() {
    if (mode_ == Mode::Writing) return;
    if (fd_ == 0) fail("unit " + std::to_string(number_) + " (" + name_ + ") cannot be written");
    const off_t p = position();
    if (::ftruncate(fd_, p) != 0 || ::lseek(fd_, p, SEEK_SET) < 0) {
      fail("cannot write " + where() + ": " + sys_error());
    }
    base_ = p;
    pos_ = end_ = 0;
    at_end_ = false;
    back_len_ = 0;  // the file changes: forget bytes kept for backspace
    mode_ = Mode::Writing;
    if (buf_.size() < kBufSize) buf_.resize(kBufSize);
  }

  // Moves the unread bytes to the front of the buffer and reads more behind them, once. This
  // invalidates pointers into buf_. Callers loop until they have enough or done_ is set.
  void fill() {
    if (pos_ > 0) {
      std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
      base_ += static_cast<off_t>(pos_);
      end_ -= pos_;
      pos_ = 0;
    }
    // The buffer is full with one unfinished record, so it doubles: a 300000-byte line takes it
    // from 262144 to 524288. Without free space, read would be asked for 0 bytes and its 0 result
    // taken for the end of the file.
    if (end_ == buf_.size()) buf_.resize(buf_.size() * 2);
    for (;;) {
      const ssize_t r = ::read(fd_, buf_.data() + end_, buf_.size() - end_);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) fail("cannot read " + where() + ": " + sys_error());
      if (r == 0) done_ = true;
      end_ += static_cast<std::size_t>(r);
      return;
    }
  }

  void write_out(const char* p, std::size_t n) {
    while (n > 0) {
      const ssize_t r = ::write(fd_, p, n);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        const std::string why = sys_error();
        // Errors on standard output and standard error are dropped together with the rest of the
        // data; on other units they stop with a message.
        if (fd_ == 1 || fd_ == 2) return;  // a closed terminal: nowhere to report
        fail("cannot write " + where() + ": " + why);
      }
      // write may accept only part of the data, so the loop goes on with the rest and base_
      // follows what was really written.
      p += r;
      n -= static_cast<std::size_t>(r);
      base_ += r;
    }
  }

  void seek(off_t off) {
    // Pending bytes belong at the old base_, so they must go out before the position changes.
    if (mode_ == Mode::Writing) flush();
    mode_ = Mode::Idle;
    base_ = off;
    pos_ = end_ = 0;
    done_ = false;
    at_end_ = false;
    if (::lseek(fd_, off, SEEK_SET) < 0) fail("cannot position " + where() + ": " + sys_error());
  }

  // Reads at an offset without moving the read position: from the buffer when the whole range lies
  // in it, otherwise with pread, which leaves the descriptor's offset alone.
  void read_at(off_t off, char* p, std::size_t n) {
    if (mode_ == Mode::Reading && off >= base_ &&
        off + static_cast<off_t>(n) <= base_ + static_cast<off_t>(end_)) {
      std::memcpy(p, buf_.data() + (off - base_), n);
      return;
    }
    if (::pread(fd_, p, n, off) != static_cast<ssize_t>(n))
      fail("cannot read " + where() + ": " + sys_error());
  }

  char byte_at(off_t off) {
    if (mode_ == Mode::Reading && off >= base_ && off < base_ + static_cast<off_t>(end_)) {
      return buf_[static_cast<std::size_t>(off - base_)];
    }
    // Outside the buffer: read a block ending at off, backwards scans mostly hit it.
    if (!(off >= back_base_ && off < back_base_ + static_cast<off_t>(back_len_))) {
      // The block holds at most 4096 bytes and includes off itself: for off 10000 it runs from
      // 5905 to 10000. This fits back_ exactly.
      const off_t from = std::max<off_t>(0, off - 4095);
      back_len_ = static_cast<std::size_t>(
          ::pread(fd_, back_.data(), static_cast<std::size_t>(off - from + 1), from));
      back_base_ = from;
      if (off >= back_base_ + static_cast<off_t>(back_len_))
        fail("cannot read " + where() + ": " + sys_error());
    }
    return back_[static_cast<std::size_t>(off - back_base_)];
  }

  int number_;
  std::string name_;
  int fd_;
  bool stream_;
  std::vector<char> buf_;
  Mode mode_ = Mode::Idle;
  off_t base_ = 0;       // file offset of buf_[0] (reading) or of the pending bytes (writing)
  std::size_t pos_ = 0;  // read cursor in buf_
  std::size_t end_ = 0;  // end of valid bytes in buf_
  bool done_ = false;    // the file has no more bytes beyond end_
  bool at_end_ = false;  // the last read met the end of the file
  long record_ = 0;      // records transferred since the start
  // Block kept by byte_at, covering file offsets from back_base_ for back_len_ bytes. It is
  // separate from buf_, so a backward scan does not disturb buffered reading.
  std::array<char, 4096> back_{};
  off_t back_base_ = -1;
  std::size_t back_len_ = 0;
};

// The connected units, with the last one looked up kept as a shortcut. Code that replaces or
// erases an entry must reset last_no, or find would return a destroyed Unit.
struct Table {
  std::unordered_map<int, std::unique_ptr<Unit>> units;
  Unit* last = nullptr;
  int last_no = -1;
};

// Being a local static, the table is built at first use and destroyed at normal process exit,
// where the Unit destructors flush what is pending.
Table& table() {
  static Table t;
  return t;
}

std::string implied_name(int unit) { return "fort." + std::to_string(unit); }

std::unique_ptr<Unit> standard_unit(int n) {
  if (n == 5) return std::make_unique<Unit>(5, "standard input", 0, true);
  if (n == 6) return std::make_unique<Unit>(6, "standard output", 1, true);
  return std::make_unique<Unit>(0, "standard error", 2, true);
}

int open_fd(const std::string& name, int flags, std::string& why) {
  int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC | flags, 0666);
  // A file that cannot be opened for writing is tried read-only, so reading still works and only a
  // write fails later. A directory also gets through this way and is then rejected below with a
  // clear message. Truncation needs write access, so it gets no second try.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EISDIR) && !(flags & O_TRUNC)) {
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | (flags & ~(O_CREAT | O_EXCL)));
  }
  if (fd < 0) {
    why = sys_error();
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    why = "it is a directory";
    return -1;
  }
  return fd;
}

Unit& connect(int unit, const std::string& name, int flags) {
  std::string why;
  const int fd = open_fd(name, flags, why);
  if (fd < 0) fail("cannot open \"" + name + "\" on unit " + std::to_string(unit) + ": " + why);
  auto u = std::make_unique<Unit>(unit, name, fd, false);
  Unit& r = *u;
  table().units[unit] = std::move(u);
  table().last_no = -1;
  return r;
}

Unit* find(int unit) {
  Table& t = table();
  if (unit == t.last_no) return t.last;
  auto it = t.units.find(unit);
  if (it == t.units.end()) return nullptr;
  t.last = it->second.get();
  t.last_no = unit;
  return t.last;
}

// The unit, connected at first use: 0, 5 and 6 to the standard streams, any
// other number to "fort.N", created empty when missing.
Unit& get(int unit) {
  if (Unit* u = find(unit)) return *u;
  if (unit < 0) fail("unit number " + std::to_string(unit) + " is negative");
  Table& t = table();
  if (unit == 0 || unit == 5 || unit == 6) {
    Unit& r = *(t.units[unit] = standard_unit(unit));
    return r;
  }
  return connect(unit, implied_name(unit), O_CREAT);
}

// OPEN: see io.hpp.  A unit already connected to the same file stays
// connected with its position; connected to another file, it is closed first.
int open_impl(int unit, std::string_view file, std::string_view status, std::string_view form, bool stat) {
  std::string name(trim_right(file));
  if (name.empty()) name = implied_name(unit);
  std::string st = upper_trim(status);
  std::string fm = upper_trim(form);
  if (st.empty()) st = "UNKNOWN";
  if (fm.empty()) fm = "FORMATTED";
  if (st != "OLD" && st != "NEW" && st != "UNKNOWN" && st != "REPLACE" && st != "SCRATCH") {
    fail("open of unit " + std::to_string(unit) + ": unknown status \"" + std::string(status) + "\"");
  }
  if (fm != "FORMATTED" && fm != "UNFORMATTED") {
    fail("open of unit " + std::to_string(unit) + ": unknown form \"" + std::string(form) + "\"");
  }
  if (unit < 0) fail("unit number " + std::to_string(unit) + " is negative");
  if (Unit* u = find(unit)) {
    if (!u->stream() && !u->scratch && u->name() == name && st != "SCRATCH" && st != "REPLACE") {
      u->unformatted = fm == "UNFORMATTED";
      return 0;
    }
    // For a standard stream this only flushes. The stream stays in the table until the new Unit
    // replaces it, and a later close of that file lets the unit go back to the stream at its next
    // use.
    close(unit);
  }
  const auto failed = [&](const std::string& why) {
    if (!stat)
      fail("open: file \"" + name + "\" " + why + " (unit " + std::to_string(unit) + ", status " + st + ")");
    return 1;
  };
  int flags = O_CREAT;
  if (st == "OLD") {
    if (!file_exists(name)) return failed("does not exist");
    flags = 0;
  } else if (st == "NEW") {
    if (file_exists(name)) return failed("already exists");
    // O_EXCL makes the open itself fail if the file appears after the check above.
    flags = O_CREAT | O_EXCL;
  } else if (st == "REPLACE") {
    flags = O_CREAT | O_TRUNC;
  } else if (st == "SCRATCH") {
    const char* dir = std::getenv("TMPDIR");
    std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/korvane-scratch-XXXXXX";
    // mkstemp fills in the X's in place. The name is unlinked right after, so the file lives only
    // as long as its descriptor.
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return failed("(scratch) cannot be created: " + sys_error());
    ::unlink(tmpl.c_str());
    auto u = std::make_unique<Unit>(unit, tmpl, fd, false);
    u->scratch = true;
    u->unformatted = fm == "UNFORMATTED";
    table().units[unit] = std::move(u);
    table().last_no = -1;
    return 0;
  }
  int rc = 0;
  std::string why;
  const int fd = open_fd(name, flags, why);
  if (fd < 0) return failed("cannot be opened: " + why);
  auto u = std::make_unique<Unit>(unit, name, fd, false);
  u->unformatted = fm == "UNFORMATTED";
  table().units[unit] = std::move(u);
  table().last_no = -1;
  return rc;
}

std::uint32_t get_le32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  // Assembles the value lowest byte first, whatever the machine's byte order: 300 is stored as 2C
  // 01 00 00. Reading through unsigned char keeps bytes above 127 from being sign-extended.
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}
void put_le32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

}  // namespace

void fail(std::string message) { throw Stop{std::move(message), 1, true}; }

// Turns a failed read into a status, -1 for end of file and 1 for other errors, or stops with the
// unit and record named when the caller asked for no status.
int settle(const IoFailure& f, const RecordIn& in, bool stat) {
  if (stat) return f.end ? -1 : 1;
  if (f.end) fail("end of file on " + in.where());
  fail(f.message + " on " + in.where());
}

RecordIn& unit_input(int unit) { return get(unit); }
RecordOut& unit_output(int unit) { return get(unit); }

}  // namespace detail

using detail::fail;
using detail::find;
using detail::get;
using detail::Unit;

int open_stat(int unit, std::string_view file, std::string_view status, std::string_view form) {
  return detail::open_impl(unit, file, status, form, true);
}

void open(int unit, std::string_view file, std::string_view status, std::string_view form) {
  detail::open_impl(unit, file, status, form, false);
}

void close(int unit) {
  Unit* u = find(unit);
  if (!u) return;
  // Flushing here lets a write error reach the caller, since the destructor would swallow it.
  u->flush();
  if (u->stream()) return;
  auto& t = detail::table();
  t.units.erase(unit);
  t.last = nullptr;
  t.last_no = -1;
}

void close_delete(int unit) {
  Unit* u = find(unit);
  if (!u || u->stream()) return;
  // The name and flag are taken out first because close destroys the Unit. A scratch file has no
  // name left to unlink.
  const std::string name = u->name();
  const bool scratch = u->scratch;
  close(unit);
  if (!scratch) ::unlink(name.c_str());
}

void rewind(int unit) {
  // Uses find rather than get, so rewinding an unconnected unit does nothing and creates no file.
  if (Unit* u = find(unit)) u->rewind();
}

void backspace(int unit) {
  if (Unit* u = find(unit)) u->backspace();
}

bool is_connected(int unit) { return unit == 0 || unit == 5 || unit == 6 || find(unit) != nullptr; }

std::string file_name(int unit) {
  if (Unit* u = find(unit)) return u->name();
  // An unused standard unit gets a temporary Unit just for its name. Destroying it leaves the
  // descriptor open, as it is a stream.
  if (unit == 0 || unit == 5 || unit == 6) return detail::standard_unit(unit)->name();
  return detail::implied_name(unit);
}

bool file_exists(std::string_view name) {
  const std::string n(detail::trim_right(name));
  struct stat st {};
  // A blank name counts as missing. Directories count as existing, since only stat's success is
  // checked.
  return !n.empty() && ::stat(n.c_str(), &st) == 0;
}

void rename_file(std::string_view from, std::string_view to) {
  const std::string a(detail::trim_right(from));
  const std::string b(detail::trim_right(to));
  if (::rename(a.c_str(), b.c_str()) != 0) {
    stop_run("cannot rename file \"" + a + "\" to \"" + b + "\": " + detail::sys_error());
  }
}

void flush(int unit) {
  if (Unit* u = find(unit)) u->flush();
}

void flush_all() {
  auto& t = detail::table();
  for (auto& [n, u] : t.units)
    if (n != 6) u->flush();
  if (Unit* u = find(6)) u->flush();
}

void reset_all() {
  auto& t = detail::table();
  for (auto& [n, u] : t.units) {
    // A failed flush must not keep the remaining units from being flushed and the table from being
    // cleared.
    try {
      u->flush();
    } catch (const Stop&) {
    }
  }
  t.units.clear();
  t.last = nullptr;
  t.last_no = -1;
}

int read_line_stat(int unit, std::string& line) {
  std::string_view r;
  if (!get(unit).next(r)) return -1;
  // Copies the text, as the view would not survive later reads. At end of file, line keeps its old
  // contents.
  line.assign(r);
  return 0;
}

void write_line(int unit, std::string_view line) { get(unit).put(line); }

void write_raw(int unit, std::span<const std::byte> payload) {
  Unit& u = get(unit);
  // The limit is the largest signed 32-bit value, because backspace reads the length as signed and
  // rejects negative ones.
  if (payload.size() > 0x7fffffffu)
    fail("raw record of " + std::to_string(payload.size()) + " bytes is too long for " + u.where());
  char len[4];
  detail::put_le32(len, static_cast<std::uint32_t>(payload.size()));
  u.write_bytes(len, 4);
  u.write_bytes(reinterpret_cast<const char*>(payload.data()), payload.size());
  u.write_bytes(len, 4);
  u.count_written();
}

// Reads one record as write_raw lays it out; a 5-byte payload takes 13 bytes. Returns -1 at a
// proper end of file. Damage stops the run even here, after skipping the rest of the file, so a
// later read meets the end.
int read_raw_stat(int unit, std::vector<std::byte>& payload) {
  Unit& u = get(unit);
  const auto damaged = [&](const std::string& why) {
    u.skip_to_end();
    fail(why + " on " + u.where());
  };
  if (!u.want(4)) {
    // No bytes left is a normal end; 1 to 3 bytes are the remains of a broken length.
    if (u.avail() == 0) {
      u.mark_end();
      return -1;
    }
    damaged("raw record cut short");
  }
  const std::uint32_t len = detail::get_le32(u.peek());
  if (len > 0x7fffffffu) damaged("bad raw record length");
  // Checking the file size first keeps a corrupt length from growing the buffer towards 2 GiB
  // before the error is noticed.
  if (u.avail() < std::size_t{len} + 8 && !u.can_hold(std::size_t{len} + 8))
    damaged("raw record runs past the end of the file");
  if (!u.want(std::size_t{len} + 8)) damaged("raw record runs past the end of the file");
  // peek() is called again because the want above may have moved the buffer.
  if (detail::get_le32(u.peek() + 4 + len) != len) damaged("raw record lengths differ");
  payload.resize(len);
  if (len > 0) std::memcpy(payload.data(), u.peek() + 4, len);
  u.take(std::size_t{len} + 8);
  u.count_record();
  return 0;
}

void read_raw(int unit, std::vector<std::byte>& payload) {
  if (read_raw_stat(unit, payload) < 0) fail("end of file on " + get(unit).where());
}

}  // namespace korvane::io
