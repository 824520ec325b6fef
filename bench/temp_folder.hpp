// A temporary folder for the files a benchmark generates, removed with it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace korvane::bench {

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    if (mkdtemp(tmpl.data()) != nullptr) dir_ = tmpl;
  }
  ~TempFolder() {
    if (!back_.empty()) std::filesystem::current_path(back_);
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  bool ok() const { return !dir_.empty(); }
  std::string file(const std::string& n) const { return (dir_ / n).string(); }
  // Makes the folder the working folder until it is removed, so that files
  // can be named briefly (list names in "fort.3" hold 40 characters).
  void enter() {
    back_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }

 private:
  std::filesystem::path dir_, back_;
};

}  // namespace korvane::bench
