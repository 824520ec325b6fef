// Numeric edit descriptors: rendering of I, F, E, D, G and L fields as the
// Fortran runtime prints them, and reading of numeric fields.
//
// Decimal digits come from std::to_chars with a precision, which rounds the
// exact binary value correctly (ties, which need an exactly representable
// value, go to the even digit, as the Fortran runtime does).
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#include "common/io/io_internal.hpp"

namespace korvane::io::detail {
namespace {

void stars(std::string& out, int w) { out.append(static_cast<std::size_t>(std::max(w, 0)), '*'); }

// Right-justifies the pieces into w characters.
void justify(std::string& out, int w, std::string_view a, std::string_view b = {}, std::string_view c = {},
             std::string_view dd = {}) {
  const int n = static_cast<int>(a.size() + b.size() + c.size() + dd.size());
  if (n > w) {
    stars(out, w);
    return;
  }
  out.append(static_cast<std::size_t>(w - n), ' ');
  out.append(a);
  out.append(b);
  out.append(c);
  out.append(dd);
}

// Infinity and NaN in a field of width w.
void put_special(std::string& out, double x, int w) {
  if (std::isnan(x)) {
    justify(out, w, "NaN");
    return;
  }
  const bool neg = std::signbit(x);
  if (w >= 8 + (neg ? 1 : 0)) {
    justify(out, w, neg ? "-Infinity" : "Infinity");
  } else if (w >= 3 + (neg ? 1 : 0)) {
    justify(out, w, neg ? "-Inf" : "Inf");
  } else {
    stars(out, w);
  }
}

// Digits of |x| rounded to the given number of significant digits, and the
// decimal exponent X with |x| ~ D.DDD x 10^X.  Zero gives zeros and X = 0.
int sig_digits(double ax, int nsig, char* digits) {
  if (ax == 0.0) {
    std::memset(digits, '0', static_cast<std::size_t>(nsig));
    return 0;
  }
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, nsig - 1);
  const char* p = buf;
  int n = 0;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p != '.') digits[n++] = *p;
  int x = 0;
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, x);
  return x;
}

constexpr int kMaxDigits = 400;

}  // namespace

void put_int(std::string& out, long v, int w, int m) {
  char buf[32];
  const unsigned long a = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
  const auto r = std::to_chars(buf, buf + sizeof buf, a);
  std::string_view digits(buf, static_cast<std::size_t>(r.ptr - buf));
  if (m == 0 && v == 0) digits = {};
  const int zeros = m > static_cast<int>(digits.size()) ? m - static_cast<int>(digits.size()) : 0;
  const int n = static_cast<int>(digits.size()) + zeros + (v < 0 ? 1 : 0);
  if (n > w) {
    stars(out, w);
    return;
  }
  out.append(static_cast<std::size_t>(w - n), ' ');
  if (v < 0) out.push_back('-');
  out.append(static_cast<std::size_t>(zeros), '0');
  out.append(digits);
}

// Fw.d with scale factor k: the value times 10^k, d digits after the point.
// The zero before the point is printed when the field has room for it.
void put_fixed(std::string& out, double x, int w, int d, int k) {
  if (!std::isfinite(x)) {
    put_special(out, x, w);
    return;
  }
  const bool neg = std::signbit(x);
  const double ax = std::fabs(x);
  // Digits of |x| * 10^k with d decimals, obtained by shifting the decimal point
  // of |x| rounded to d + k decimals (exact, no multiplication).
  char buf[kMaxDigits];
  char digits[kMaxDigits + 8];  // all digits, the point implied before the last d of them
  int nd = 0;
  int before;  // digits before the point
  {
    const int prec = d + k;
    std::to_chars_result r;
    if (prec >= 0) {
      r = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::fixed, prec);
    } else {
      r = std::to_chars(buf, buf + sizeof buf, ax * std::pow(10.0, k), std::chars_format::fixed, d);
    }
    if (r.ec != std::errc()) {
      stars(out, w);
      return;
    }
    int ipart = -1;
    for (const char* p = buf; p < r.ptr; ++p) {
      if (*p == '.') {
        ipart = nd;
        continue;
      }
      digits[nd++] = *p;
    }
    if (ipart < 0) ipart = nd;
    before = prec >= 0 ? ipart + k : ipart;
  }
  if (before <= 0) {
    const int z = 1 - before;
    std::memmove(digits + z, digits, static_cast<std::size_t>(nd));
    std::memset(digits, '0', static_cast<std::size_t>(z));
    nd += z;
    before = 1;
  }
  std::size_t lead = 0;  // leading zeros of the integer part
  while (static_cast<int>(lead) < before && digits[lead] == '0') ++lead;
  std::string_view ip(digits + lead, static_cast<std::size_t>(before) - lead);
  std::string_view fp(digits + before, static_cast<std::size_t>(nd - before));
  int n = (neg ? 1 : 0) + static_cast<int>(ip.size()) + 1 + d;
  const bool zero_int = ip.empty();
  bool with_zero = false;
  if (zero_int) {
    if (d == 0 || n + 1 <= w) {
      with_zero = true;
      ++n;
    }
  }
  if (n > w) {
    stars(out, w);
    return;
  }
  out.append(static_cast<std::size_t>(w - n), ' ');
  if (neg) out.push_back('-');
  if (with_zero) out.push_back('0');
  out.append(ip);
  out.push_back('.');
  out.append(fp);
}

// Ew.dEe (or Dw.d) with scale factor k.  Without Ee the exponent takes the
// form E+dd, or +ddd without the letter when it exceeds 99.
void put_exp(std::string& out, double x, int w, int d, int e, int k, char letter) {
  if (!std::isfinite(x)) {
    put_special(out, x, w);
    return;
  }
  if (k <= -d || k >= d + 2 || d + 2 > kMaxDigits) {
    stars(out, w);
    return;
  }
  const bool neg = std::signbit(x);
  const double ax = std::fabs(x);
  const int nsig = k > 0 ? d + 1 : d + k;
  char digits[kMaxDigits];
  const int xe = sig_digits(ax, nsig, digits);
  const int ex = ax == 0.0 ? 0 : xe + 1 - k;
  // Mantissa.
  char mant[kMaxDigits + 8];
  int mn = 0;
  if (k > 0) {
    std::memcpy(mant, digits, static_cast<std::size_t>(k));
    mn = k;
    mant[mn++] = '.';
    std::memcpy(mant + mn, digits + k, static_cast<std::size_t>(nsig - k));
    mn += nsig - k;
  } else {
    mant[mn++] = '.';
    for (int i = 0; i < -k; ++i) mant[mn++] = '0';
    std::memcpy(mant + mn, digits, static_cast<std::size_t>(nsig));
    mn += nsig;
  }
  // Exponent.
  char expo[16];
  int en = 0;
  const int aex = std::abs(ex);
  if (e < 0) {
    if (aex <= 99) {
      expo[en++] = letter;
      expo[en++] = ex < 0 ? '-' : '+';
      expo[en++] = static_cast<char>('0' + aex / 10);
      expo[en++] = static_cast<char>('0' + aex % 10);
    } else if (aex <= 999) {
      expo[en++] = ex < 0 ? '-' : '+';
      expo[en++] = static_cast<char>('0' + aex / 100);
      expo[en++] = static_cast<char>('0' + aex / 10 % 10);
      expo[en++] = static_cast<char>('0' + aex % 10);
    } else {
      stars(out, w);
      return;
    }
  } else {
    long lim = 1;
    for (int i = 0; i < e; ++i) lim *= 10;
    if (aex >= lim || e > 9) {
      stars(out, w);
      return;
    }
    expo[en++] = letter;
    expo[en++] = ex < 0 ? '-' : '+';
    for (int i = e - 1; i >= 0; --i) {
      long p = 1;
      for (int j = 0; j < i; ++j) p *= 10;
      expo[en++] = static_cast<char>('0' + aex / p % 10);
    }
  }
  int n = (neg ? 1 : 0) + mn + en;
  const bool with_zero = k <= 0 && n + 1 <= w;
  if (with_zero) ++n;
  if (n > w) {
    stars(out, w);
    return;
  }
  out.append(static_cast<std::size_t>(w - n), ' ');
  if (neg) out.push_back('-');
  if (with_zero) out.push_back('0');
  out.append(mant, static_cast<std::size_t>(mn));
  out.append(expo, static_cast<std::size_t>(en));
}

// Gw.d: F editing with the exponent field left blank when the rounded value
// lies in [0.1, 10^d), else E editing with the scale factor.
void put_general(std::string& out, double x, int w, int d, int e, int k) {
  if (!std::isfinite(x)) {
    put_special(out, x, w);
    return;
  }
  const int blanks = e < 0 ? 4 : e + 2;
  const double ax = std::fabs(x);
  if (d <= 0 || d > kMaxDigits - 2) {
    put_exp(out, x, w, std::max(d, 1), e, k, 'E');
    return;
  }
  char digits[kMaxDigits];
  const int xe = sig_digits(ax, d, digits);
  if (ax == 0.0 || (xe >= -1 && xe < d)) {
    const int decimals = ax == 0.0 ? d - 1 : d - 1 - xe;
    put_fixed(out, x, w - blanks, decimals, 0);
    out.append(static_cast<std::size_t>(std::max(blanks, 0)), ' ');
    return;
  }
  put_exp(out, x, w, d, e, k, 'E');
}

void put_logical(std::string& out, bool b, int w) {
  if (w <= 0) return;
  out.append(static_cast<std::size_t>(w - 1), ' ');
  out.push_back(b ? 'T' : 'F');
}

// List-directed real: sig significant digits; F form for 0.1 <= |x| < 10^sig
// right-justified in w - edigits - 2 columns followed by blanks where the
// exponent would stand, else D.DDDE+XX right-justified in w columns.
void put_list_real(std::string& out, double x, int sig, int w, int edigits) {
  if (!std::isfinite(x)) {
    put_special(out, x, w);
    return;
  }
  const double ax = std::fabs(x);
  char digits[64];
  const int xe = sig_digits(ax, sig, digits);
  if (ax == 0.0 || (xe >= -1 && xe < sig)) {
    const int decimals = ax == 0.0 ? sig - 1 : sig - 1 - xe;
    put_fixed(out, x, w - edigits - 2, decimals, 0);
    out.append(static_cast<std::size_t>(edigits + 2), ' ');
    return;
  }
  char buf[80];
  int n = 0;
  if (std::signbit(x)) buf[n++] = '-';
  buf[n++] = digits[0];
  buf[n++] = '.';
  std::memcpy(buf + n, digits + 1, static_cast<std::size_t>(sig - 1));
  n += sig - 1;
  buf[n++] = 'E';
  buf[n++] = xe < 0 ? '-' : '+';
  int ax10 = std::abs(xe);
  char ed[8];
  int m = 0;
  do {
    ed[m++] = static_cast<char>('0' + ax10 % 10);
    ax10 /= 10;
  } while (ax10 > 0);
  while (m < edigits) ed[m++] = '0';
  while (m > 0) buf[n++] = ed[--m];
  justify(out, w, std::string_view(buf, static_cast<std::size_t>(n)));
}

// ---- Input fields ------------------------------------------------------------

namespace {

// Collects the characters of a numeric input field without its blanks
// (blank_zero: blanks after the first non-blank count as zeros).
int squeeze(std::string_view f, bool blank_zero, char* out, int cap) {
  int n = 0;
  bool started = false;
  for (char c : f) {
    if (c == ' ' || c == '\t') {
      if (!(blank_zero && started)) continue;
      c = '0';
    }
    started = true;
    if (n >= cap) return -1;
    out[n++] = c;
  }
  // Trailing blanks never count as zeros after an exponent letter's digits;
  // with BZ they do count as in the standard, which squeeze already did.
  return n;
}

template <class T>
bool from_text(const char* b, const char* e, T& v) {
  T x{};
  const auto r = std::from_chars(b, e, x);
  if (r.ptr != e) return false;
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow gives zero; overflow is an error.
    std::string s(b, e);
    const double y = std::strtod(s.c_str(), nullptr);
    if (std::fabs(y) > 1.0 || std::isinf(y)) return false;
    v = static_cast<T>(0.0);
    return true;
  }
  if (r.ec != std::errc()) return false;
  v = x;
  return true;
}

// A Fortran real field: [sign] digits [. digits] [exponent], the exponent a
// letter E, D or Q with an optional sign, or a sign alone, then digits.
// Without a point the last d digits are decimals; without an exponent the
// scale factor divides the value by 10^k.
template <class T>
bool parse_real_impl(std::string_view f, int d, int k, bool blank_zero, T& v) {
  char s[160];
  const int n = squeeze(f, blank_zero, s, static_cast<int>(sizeof s));
  if (n < 0) return false;
  if (n == 0) {
    v = static_cast<T>(0.0);
    return true;
  }
  int i = 0;
  bool neg = false;
  if (s[i] == '+' || s[i] == '-') neg = s[i++] == '-';
  char m[200];
  int mn = 0;
  if (neg) m[mn++] = '-';
  int ndig = 0, frac = 0;
  bool point = false;
  for (; i < n; ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      m[mn++] = c;
      ++ndig;
      if (point) ++frac;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  long ex = 0;
  bool has_exp = false;
  if (i < n) {
    char c = s[i];
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == 'q' || c == 'Q') {
      ++i;
      c = i < n ? s[i] : '\0';
    } else if (c != '+' && c != '-') {
      return false;
    }
    bool eneg = false;
    if (c == '+' || c == '-') {
      eneg = c == '-';
      ++i;
    }
    if (i >= n) {
      // An exponent letter with no digits reads as exponent 0.
      has_exp = true;
    }
    for (; i < n; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      if (ex < 100000) ex = ex * 10 + (s[i] - '0');
      has_exp = true;
    }
    if (eneg) ex = -ex;
  }
  if (ndig == 0) {
    if (point || has_exp) return false;
    // A sign alone reads as zero.
    v = static_cast<T>(neg ? -0.0 : 0.0);
    return true;
  }
  long scale = point ? -frac : -d;
  scale += has_exp ? ex : -k;
  m[mn++] = 'e';
  const auto r = std::to_chars(m + mn, m + sizeof m, scale);
  return from_text(m, r.ptr, v);
}

}  // namespace

bool parse_int_field(std::string_view f, bool blank_zero, long& v) {
  char s[80];
  const int n = squeeze(f, blank_zero, s, static_cast<int>(sizeof s));
  if (n < 0) return false;
  if (n == 0) {
    v = 0;
    return true;
  }
  int i = 0;
  if (s[0] == '+') i = 1;
  if (i >= n) return false;
  long x = 0;
  const auto r = std::from_chars(s + i, s + n, x);
  if (r.ptr != s + n || r.ec != std::errc()) return false;
  if (s[i] == '-' && i == 1) return false;
  v = x;
  return true;
}

bool parse_real_field(std::string_view f, int d, int k, bool blank_zero, double& v) {
  return parse_real_impl(f, d, k, blank_zero, v);
}
bool parse_real_field(std::string_view f, int d, int k, bool blank_zero, float& v) {
  return parse_real_impl(f, d, k, blank_zero, v);
}

bool parse_logical_field(std::string_view f, bool& v) {
  std::size_t i = 0;
  while (i < f.size() && (f[i] == ' ' || f[i] == '\t')) ++i;
  if (i < f.size() && f[i] == '.') ++i;
  if (i >= f.size()) return false;
  const char c = f[i];
  if (c == 'T' || c == 't') {
    v = true;
    return true;
  }
  if (c == 'F' || c == 'f') {
    v = false;
    return true;
  }
  return false;
}

// ---- List-directed tokens ---------------------------------------------------------

bool parse_list_int(std::string_view t, long& v) {
  const char* b = t.data();
  const char* e = b + t.size();
  if (b < e && *b == '+') ++b;
  if (b == e || *b == '+') return false;
  long x = 0;
  const auto r = std::from_chars(b, e, x);
  if (r.ptr != e || r.ec != std::errc()) return false;
  v = x;
  return true;
}

namespace {

// Reals accept E, D or Q exponents, or a signed exponent without letter.
template <class T>
bool parse_list_real_impl(std::string_view t, T& v) {
  const char* b = t.data();
  const char* e = b + t.size();
  if (b < e && *b == '+') ++b;
  if (b == e || *b == '+') return false;
  {
    T x{};
    const auto r = std::from_chars(b, e, x);
    if (r.ptr == e && r.ec == std::errc()) {
      v = x;
      return true;
    }
  }
  // Slow path: normalise the exponent and try again.
  char s[128];
  const std::size_t n = static_cast<std::size_t>(e - b);
  if (n + 2 > sizeof s) return false;
  std::size_t m = 0;
  for (std::size_t i = 0; i < n; ++i) {
    char c = b[i];
    if (c == 'd' || c == 'D' || c == 'q' || c == 'Q') c = 'e';
    if ((c == '+' || c == '-') && i > 0 && ((b[i - 1] >= '0' && b[i - 1] <= '9') || b[i - 1] == '.')) {
      s[m++] = 'e';
    }
    s[m++] = c;
  }
  // Only decimal numbers (digits, point, exponent) are values here.
  for (std::size_t i = 0; i < m; ++i) {
    const char c = s[i];
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) {
      return false;
    }
  }
  return from_text(s, s + m, v);
}

}  // namespace

bool parse_list_real(std::string_view t, double& v) { return parse_list_real_impl(t, v); }
bool parse_list_real(std::string_view t, float& v) { return parse_list_real_impl(t, v); }

std::string kind_name(Item::Kind k) {
  switch (k) {
    case Item::Kind::Int:
    case Item::Kind::Long:
      return "integer";
    case Item::Kind::Float:
    case Item::Kind::Double:
      return "real";
    case Item::Kind::Bool:
      return "logical";
    case Item::Kind::Text:
    case Item::Kind::StdString:
      return "text";
  }
  return "item";
}

}  // namespace korvane::io::detail
