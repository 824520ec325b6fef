// A fresh working directory for a test that reads and writes numbered units:
// every unit is closed before and after, and the previous directory restored.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/io/io.hpp"

namespace korvane::testing {

class ScratchDir {
 public:
  ScratchDir() : old_(std::filesystem::current_path()) {
    io::reset_all();
    std::string tmpl = (std::filesystem::temp_directory_path() / "korvane-control-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    io::reset_all();
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  static void write(const std::string& name, const std::string& text) { std::ofstream(name) << text; }
  static std::string read(const std::string& name) {
    std::ifstream in(name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::filesystem::path old_;
  std::filesystem::path path_;
};

}  // namespace korvane::testing
