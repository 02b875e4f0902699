// A folder of a fuzz target's own for the files it writes: a scratch folder of the tests,
// removed when the process ends. The current directory is left alone, so that the inputs named
// on the command line are found; a target whose code looks in the current directory enters the
// folder for each input.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/scratch_directory.h"

class FuzzFolder {
 public:
  explicit FuzzFolder(const std::string& purpose) : Scratch("fuzz-" + purpose, false), Path(Scratch.Folder()) {}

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

 private:
  ScratchDirectory Scratch;

 public:
  const std::filesystem::path& Path;
};
