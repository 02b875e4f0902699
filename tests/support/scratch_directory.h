// A fresh directory for a test that acts on files of the current directory: made and entered
// on construction, left and removed with what it holds on destruction.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& purpose) {
    Path = std::filesystem::temp_directory_path() / ("vmq-" + purpose + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(Path);
    std::filesystem::create_directories(Path);
    Previous = std::filesystem::current_path();
    std::filesystem::current_path(Path);
  }
  ~ScratchDirectory() {
    std::filesystem::current_path(Previous);
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

 private:
  std::filesystem::path Path;
  std::filesystem::path Previous;
};
