// Fixed-size 1-based arrays with the first index fastest, and blank-padded
// fixed-width texts: the storage model of every shared record.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/stop.hpp"

namespace korvane {

#ifdef KORVANE_BOUNDS_CHECK
[[noreturn]] void bounds_failure(const char* what, long index, long lo, long hi);
#define KV_CHECK_INDEX(what, i, lo, hi)                                       \
  do {                                                                        \
    if ((i) < (lo) || (i) > (hi)) ::korvane::bounds_failure(what, i, lo, hi); \
  } while (0)
#else
#define KV_CHECK_INDEX(what, i, lo, hi) \
  do {                                  \
  } while (0)
#endif

// One-dimensional array with indices 1..N (or LO..LO+N-1).
template <class T, long N, long LO = 1>
struct Array1 {
  std::array<T, N> v{};

  T& operator()(long i) {
    KV_CHECK_INDEX("Array1", i, LO, LO + N - 1);
    return v[i - LO];
  }
  const T& operator()(long i) const {
    KV_CHECK_INDEX("Array1", i, LO, LO + N - 1);
    return v[i - LO];
  }
  static constexpr long size() { return N; }
  T* data() { return v.data(); }
  const T* data() const { return v.data(); }
  // Elements i1..i2 (inclusive) as a contiguous span, e.g. for an I/O list.
  std::span<T> slice(long i1, long i2) {
    if (i2 < i1) return {};
    KV_CHECK_INDEX("Array1 slice", i1, LO, LO + N - 1);
    KV_CHECK_INDEX("Array1 slice", i2, LO, LO + N - 1);
    return std::span<T>(v.data() + (i1 - LO), static_cast<std::size_t>(i2 - i1 + 1));
  }
  std::span<const T> slice(long i1, long i2) const {
    if (i2 < i1) return {};
    KV_CHECK_INDEX("Array1 slice", i1, LO, LO + N - 1);
    KV_CHECK_INDEX("Array1 slice", i2, LO, LO + N - 1);
    return std::span<const T>(v.data() + (i1 - LO), static_cast<std::size_t>(i2 - i1 + 1));
  }
  std::span<T> all() { return std::span<T>(v.data(), N); }
  void fill(const T& x) { v.fill(x); }
};

// Two-dimensional array a(i, j), i = 1..N1 fastest, j = 1..N2.
template <class T, long N1, long N2>
struct Array2 {
  std::array<T, static_cast<std::size_t>(N1* N2)> v{};

  T& operator()(long i, long j) {
    KV_CHECK_INDEX("Array2 first index", i, 1, N1);
    KV_CHECK_INDEX("Array2 second index", j, 1, N2);
    return v[static_cast<std::size_t>((i - 1) + N1 * (j - 1))];
  }
  const T& operator()(long i, long j) const {
    KV_CHECK_INDEX("Array2 first index", i, 1, N1);
    KV_CHECK_INDEX("Array2 second index", j, 1, N2);
    return v[static_cast<std::size_t>((i - 1) + N1 * (j - 1))];
  }
  static constexpr long size1() { return N1; }
  static constexpr long size2() { return N2; }
  T* data() { return v.data(); }
  const T* data() const { return v.data(); }
  // Column j, elements i1..i2 of the first index, as a contiguous span.
  std::span<T> col(long j, long i1 = 1, long i2 = N1) {
    if (i2 < i1) return {};
    KV_CHECK_INDEX("Array2 column", j, 1, N2);
    KV_CHECK_INDEX("Array2 column start", i1, 1, N1);
    KV_CHECK_INDEX("Array2 column end", i2, 1, N1);
    return std::span<T>(&(*this)(i1, j), static_cast<std::size_t>(i2 - i1 + 1));
  }
  void fill(const T& x) { v.fill(x); }
};

// Three-dimensional array a(i, j, k), first index fastest.
template <class T, long N1, long N2, long N3>
struct Array3 {
  std::array<T, static_cast<std::size_t>(N1* N2* N3)> v{};

  T& operator()(long i, long j, long k) {
    KV_CHECK_INDEX("Array3 first index", i, 1, N1);
    KV_CHECK_INDEX("Array3 second index", j, 1, N2);
    KV_CHECK_INDEX("Array3 third index", k, 1, N3);
    return v[static_cast<std::size_t>((i - 1) + N1 * ((j - 1) + N2 * (k - 1)))];
  }
  const T& operator()(long i, long j, long k) const {
    KV_CHECK_INDEX("Array3 first index", i, 1, N1);
    KV_CHECK_INDEX("Array3 second index", j, 1, N2);
    KV_CHECK_INDEX("Array3 third index", k, 1, N3);
    return v[static_cast<std::size_t>((i - 1) + N1 * ((j - 1) + N2 * (k - 1)))];
  }
  T* data() { return v.data(); }
  void fill(const T& x) { v.fill(x); }
};

// Four-dimensional array a(i, j, k, l), first index fastest.
template <class T, long N1, long N2, long N3, long N4>
struct Array4 {
  std::array<T, static_cast<std::size_t>(N1* N2* N3* N4)> v{};

  T& operator()(long i, long j, long k, long l) { return v[offset(i, j, k, l)]; }
  const T& operator()(long i, long j, long k, long l) const { return v[offset(i, j, k, l)]; }
  T* data() { return v.data(); }
  void fill(const T& x) { v.fill(x); }

 private:
  static std::size_t offset(long i, long j, long k, long l) {
    KV_CHECK_INDEX("Array4 first index", i, 1, N1);
    KV_CHECK_INDEX("Array4 second index", j, 1, N2);
    KV_CHECK_INDEX("Array4 third index", k, 1, N3);
    KV_CHECK_INDEX("Array4 fourth index", l, 1, N4);
    return static_cast<std::size_t>((i - 1) + N1 * ((j - 1) + N2 * ((k - 1) + N3 * (l - 1))));
  }
};

// One-dimensional array with indices 1..size() whose storage grows on demand:
// for the large per-line tables, so memory is spent only on what is loaded.
template <class T>
struct Vec1 {
  std::vector<T> v;

  T& operator()(long i) {
    KV_CHECK_INDEX("Vec1", i, 1, static_cast<long>(v.size()));
    return v[static_cast<std::size_t>(i - 1)];
  }
  const T& operator()(long i) const {
    KV_CHECK_INDEX("Vec1", i, 1, static_cast<long>(v.size()));
    return v[static_cast<std::size_t>(i - 1)];
  }
  long size() const { return static_cast<long>(v.size()); }
  // Make indices 1..n valid (new elements are value-initialised).
  void ensure(long n) {
    if (n > size()) v.resize(static_cast<std::size_t>(n));
  }
  void clear() { v.clear(); }
  T* data() { return v.data(); }
  std::span<T> slice(long i1, long i2) {
    if (i2 < i1) return {};
    KV_CHECK_INDEX("Vec1 slice", i1, 1, size());
    KV_CHECK_INDEX("Vec1 slice", i2, 1, size());
    return std::span<T>(v.data() + (i1 - 1), static_cast<std::size_t>(i2 - i1 + 1));
  }
};

// Two-dimensional array a(i, j), j = 1..N2 fixed, whose first index grows on
// demand in each column separately: per-line tables of several line lists,
// so every list spends memory only on the lines loaded into it.
template <class T, long N2>
struct Vec2 {
  std::array<Vec1<T>, N2> c{};

  T& operator()(long i, long j) { return col(j)(i); }
  const T& operator()(long i, long j) const { return col(j)(i); }
  Vec1<T>& col(long j) {
    KV_CHECK_INDEX("Vec2 second index", j, 1, N2);
    return c[static_cast<std::size_t>(j - 1)];
  }
  const Vec1<T>& col(long j) const {
    KV_CHECK_INDEX("Vec2 second index", j, 1, N2);
    return c[static_cast<std::size_t>(j - 1)];
  }
  static constexpr long size2() { return N2; }
  long size(long j) const { return col(j).size(); }
  // Make indices 1..n of column j valid.
  void ensure(long n, long j) { col(j).ensure(n); }
  void clear(long j) { col(j).clear(); }
};

// Blank-padded text of exactly N characters, as a fixed-length Fortran text.
template <std::size_t N>
struct FixedString {
  std::array<char, N> c;

  FixedString() { c.fill(' '); }
  FixedString(std::string_view s) { assign(s); }  // NOLINT: implicit like a text assignment
  FixedString& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  // Assignment cuts a longer text and pads a shorter one with blanks.
  void assign(std::string_view s) {
    const std::size_t n = std::min(N, s.size());
    std::copy_n(s.data(), n, c.data());
    std::fill(c.begin() + static_cast<long>(n), c.end(), ' ');
  }
  static constexpr std::size_t size() { return N; }
  std::string_view view() const { return std::string_view(c.data(), N); }
  std::string str() const { return std::string(c.data(), N); }
  // The text without its trailing blanks.
  std::string_view trimmed() const {
    std::size_t n = N;
    while (n > 0 && c[n - 1] == ' ') --n;
    return std::string_view(c.data(), n);
  }
  char& operator[](std::size_t i) { return c[i]; }
  char operator[](std::size_t i) const { return c[i]; }
  // Texts compare as Fortran texts do: the shorter padded with blanks.
  friend bool operator==(const FixedString& a, std::string_view b) { return a.trimmed() == trim_right(b); }
  template <std::size_t M>
  friend bool operator==(const FixedString& a, const FixedString<M>& b) {
    return a.trimmed() == b.trimmed();
  }

 private:
  static std::string_view trim_right(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  }
};

}  // namespace korvane
