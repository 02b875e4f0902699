// A folder of a fuzz target's own for the files it writes, removed when the process ends. The
// current directory is left alone, so that the inputs named on the command line are found; a
// target whose code looks in the current directory enters the folder for each input.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

class FuzzFolder {
 public:
  explicit FuzzFolder(const std::string& purpose)
      : Path(std::filesystem::temp_directory_path() / ("vmq-fuzz-" + purpose + "-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(Path);
    std::filesystem::create_directories(Path);
  }
  ~FuzzFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;

  std::string File(const std::string& name) const { return (Path / name).string(); }

  // In the folder while it lives.
  class Inside {
   public:
    explicit Inside(const FuzzFolder& folder) : Previous(std::filesystem::current_path()) {
      std::filesystem::current_path(folder.Path);
    }
    ~Inside() { std::filesystem::current_path(Previous); }
    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;

   private:
    std::filesystem::path Previous;
  };

  std::filesystem::path Path;
};
