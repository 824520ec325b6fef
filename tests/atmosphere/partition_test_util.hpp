// Helpers of the partition-function tests: a scratch working folder with a
// small Irwin file of our own, and access to the published tables.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "atmosphere/partition_functions.hpp"
#include "common/io/io.hpp"
#include "common/records.hpp"
#include "control/records.hpp"

namespace korvane::pftest {

// The fixture's ln U coefficients: every atomic record is the constant
// U = Z + stage/10, except Na I, which is a full polynomial, and H II, which is 0.
inline std::vector<double> fixture_coefficients(int z, int stage) {
  if (z == 11 && stage == 1) return {0.1, 0.02, 0.003, 4e-4, 5e-5, 6e-6};
  if (z == 1 && stage == 2) return {0, 0, 0, 0, 0, 0};
  return {std::log(z + 0.1 * stage), 0, 0, 0, 0, 0};
}

inline double fixture_u(int z, int stage, double T) {
  const auto a = fixture_coefficients(z, stage);
  const double x = std::log(T);
  return std::exp(a[0] + x * (a[1] + x * (a[2] + x * (a[3] + x * (a[4] + x * a[5])))));
}

inline void write_irwin_fixture(const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  io::open(71, file.string(), "REPLACE");
  io::write_line(71, "# Irwin-layout test file: ln U = a1 + a2 x + ... + a6 x^5, x = ln T");
  io::write_line(71, "# atomic records");
  char buf[200];
  for (int z = 1; z <= 92; ++z) {
    for (int stage = 1; stage <= 3; ++stage) {
      if (z == 1 && stage == 3) continue;
      const auto a = fixture_coefficients(z, stage);
      std::snprintf(buf, sizeof buf, "%6d %23.15E %23.15E %23.15E %23.15E %23.15E %23.15E",
                    100 * z + stage - 1, a[0], a[1], a[2], a[3], a[4], a[5]);
      io::write_line(71, buf);
    }
  }
  io::write_line(71, "# molecules");
  io::write_line(71, "#");
  io::write_line(71, "#");
  io::write_line(71, "   101  1.0 0.0 0.0 0.0 0.0 0.0");
  io::write_line(71, "   106  2.0 0.0 0.0 0.0 0.0 0.0");
  io::close(71);
}

// Runs each test in a fresh scratch folder holding "data/irwin_bc.dat" (the
// fixture), with the partition-function switches at known values.
class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("korvane_pf_" + std::string(info->test_suite_name()) + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    write_irwin_fixture(dir_ / "data" / "irwin_bc.dat");
    io::reset_all();
    irwpf_unload();
    molflg.IIRWIN = 0;
    molflg.IRWTAB = 1;
    pfstds.MODPF.fill(0);
  }
  void TearDown() override {
    io::reset_all();
    irwpf_unload();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path old_, dir_;
};

// Folder of the published tables, or empty when they are not installed.
inline std::string shared_partition_dir() {
  const std::string d = std::string(KORVANE_SHARED_DATA) + "/partition";
  return std::filesystem::exists(d) ? d : std::string();
}

// Data lines of a published table (comment lines starting with '#' dropped).
inline std::vector<std::string> data_lines(const std::string& file) {
  std::vector<std::string> out;
  io::open(72, file, "OLD");
  std::string line;
  while (io::read_line_stat(72, line) == 0) {
    if (!line.empty() && line[0] != '#') out.push_back(line);
  }
  io::close(72);
  return out;
}

// The density cut-off XMAX that the ionisation balance passes.
inline double balance_xmax(double T, double ne, int stage) {
  return 21450.0 * std::sqrt(std::sqrt(T / ne)) * std::sqrt(double(stage));
}

inline double pf(int iat, int izi, double T, double ne, double xmax) {
  double U = -1;
  partf(iat, izi, T, ne, xmax, U);
  return U;
}
inline double pf(int iat, int izi, double T, double ne) {
  return pf(iat, izi, T, ne, balance_xmax(T, ne, izi));
}

}  // namespace korvane::pftest
