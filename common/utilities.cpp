/*
 * Gives the program its message stop, word count, table interpolation and CPU-time log, which work
 * independently of one another. Fatal conditions leave as a thrown Stop, so callers have no status
 * to test. The interpolation checks its array lengths before it changes an element, and the timing
 * log keeps the previous time and label between calls.
 */
#include "common/utilities.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/farray.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "common/stop.hpp"

namespace korvane {

void quit(std::string_view text) {
  io::write_fmt(6, "(1x,a)", text);
  throw Stop{"", 1};
}

void count_words(std::string_view cadena, int& now) {
  constexpr std::size_t len = 1000;
  // Positions count from 1; the length test comes first so that a short text is not indexed past
  // its end.
  const auto blank = [&](std::size_t i) { return i > cadena.size() || cadena[i - 1] == ' '; };
  now = blank(1) ? 0 : 1;
  // A word counts where a non-blank follows a blank: "a bc" gives 1 from position 1 and 1 more at
  // position 3.
  for (std::size_t i = 2; i <= len; ++i) {
    if (blank(i - 1) && !blank(i)) ++now;
  }
}

namespace {

// A span seen as a 1-based array.
struct At1 {
  std::span<double> s;
  double& operator()(int i) const { return s[static_cast<std::size_t>(i - 1)]; }
};

void require_length(std::span<double> s, int n, const char* name) {
  if (n > 0 && s.size() < static_cast<std::size_t>(n)) {
    stop_run(" interp: array " + std::string(name) + " holds " + std::to_string(s.size()) + " values, " +
             std::to_string(n) + " needed");
  }
}

// Decimal logarithm in place, and its inverse in the form the results depend on.
void to_log10(At1 a, int n) {
  for (int i = 1; i <= n; ++i) a(i) = std::log10(a(i));
}
void from_log10(At1 a, int n) {
  for (int i = 1; i <= n; ++i) a(i) = std::exp(2.30258509299405 * a(i));
}

}  // namespace

void interp(std::span<double> x, std::span<double> y, std::span<double> xx, std::span<double> yy, int nx,
            int nxx, int npol, int ilogx, int ilogy) {
  const At1 X{x}, Y{y}, XX{xx}, YY{yy};
  if (nx <= 0 || npol <= 0) {
    const int n = std::max(nx, nxx);
    require_length(x, n, "X");
    require_length(y, n, "Y");
    require_length(xx, n, "XX");
    require_length(yy, n, "YY");
    for (int i = 1; i <= n; ++i) {
      XX(i) = X(i);
      YY(i) = Y(i);
    }
    return;
  }
  // With a single point or more points than the table has, the search range
  // and the polynomial window would reach outside the table.
  if (npol == 1 || npol > nx) {
    stop_run(" interp: NPOL = " + std::to_string(npol) +
             " cannot be used with a table of NX = " + std::to_string(nx) + " points");
  }
  require_length(x, nx, "X");
  require_length(y, nx, "Y");
  require_length(xx, nxx, "XX");
  require_length(yy, nxx, "YY");

  // Table and targets must be on the same scale before the search compares them, and their values
  // must be positive for a finite logarithm.
  if (ilogx != 0) {
    to_log10(X, nx);
    to_log10(XX, nxx);
  }
  if (ilogy != 0) to_log10(Y, nx);

  const int nm = (npol + 1) / 2;
  const int nm1 = nm + 1;
  // Last i whose window still ends inside the table: with NX = 10 and NPOL = 4, NM is 2, i runs
  // from 3 to 9, and the windows go from points 1-4 to 7-10.
  const int nup = nx + nm1 - npol;
  for (int id = 1; id <= nxx; ++id) {
    const double xint = XX(id);
    // A target above X(nup) keeps this value and uses the last window, which extrapolates beyond
    // X(NX).
    int i = nup;
    for (int k = nm1; k <= nup; ++k) {
      if (X(k) >= xint) {
        i = k;
        break;
      }
    }
    const int j = i - nm;
    const int jj = j + npol - 1;
    double yint = 0.0;
    for (int k = j; k <= jj; ++k) {
      double t = 1.0;
      for (int m = j; m <= jj; ++m) {
        // The factor for m = k would divide by zero, as would two equal abscissae in one window,
        // so X must increase strictly.
        if (m == k) continue;
        t = t * (xint - X(m));
        t = t / (X(k) - X(m));
      }
      yint = yint + Y(k) * t;
    }
    YY(id) = yint;
  }

  if (ilogx != 0) {
    from_log10(X, nx);
    from_log10(XX, nxx);
  }
  if (ilogy != 0) {
    from_log10(Y, nx);
    from_log10(YY, nxx);
  }
}

namespace {

// Process CPU time, user plus system, in seconds.
double process_cpu_seconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  const auto secs = [](const timeval& tv) { return double(tv.tv_sec) + 1e-6 * double(tv.tv_usec); };
  return secs(ru.ru_utime) + secs(ru.ru_stime);
}

}  // namespace

void timing(int iact, int ip) {
  // Starts at zero, so the first call logs the whole CPU time so far as its difference.
  static float t0 = 0.0f;
  static FixedString<6> rout;
  const auto time = static_cast<float>(process_cpu_seconds());
  const float dt = time - t0;
  t0 = time;
  if (iact == 1) rout = " TABLE";
  if (iact == 2) rout = " FINAL";
  io::write_fmt(69, "(I6,2F11.2,2X,A6)", ip, time, dt, rout);
  timeta.TMDELT = dt;
}

std::string message_number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", x);
  return text;
}

}  // namespace korvane
