// Scratch folders of the tests. Every folder of one run of a test program lies under one root in
// the temporary directory, which the process that made it removes at its end; the children of
// death tests find the root through the environment and make their folders under it too, so
// that a child that ends in the middle of a test leaves nothing behind once its parent is done.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace scratch_detail {

inline constexpr const char* RootVariable = "VMQ_TEST_SCRATCH_ROOT";

class Root {
 public:
  Root() {
    if (const char* inherited = std::getenv(RootVariable); inherited != nullptr && *inherited != '\0') {
      Path = inherited;
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "vmq-tests-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory for the tests");
    Path = pattern;
    Owner = getpid();
    setenv(RootVariable, Path.c_str(), 1);
  }
  ~Root() {
    if (Owner != getpid()) return;  // a forked child of a death test: the parent removes it
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
  std::filesystem::path Path;

 private:
  pid_t Owner = -1;
};

inline const std::filesystem::path& RootPath() {
  static Root root;
  return root.Path;
}

}  // namespace scratch_detail

// A fresh folder under the root, entered on construction (unless told not to), left and removed
// with what it holds on destruction.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& purpose, bool enter = true) {
    std::string pattern = (scratch_detail::RootPath() / ("vmq-" + purpose + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder for " + purpose);
    Path = pattern;
    if (enter) {
      Previous = std::filesystem::current_path();
      std::filesystem::current_path(Path);
    }
  }
  ~ScratchDirectory() {
    if (!Previous.empty()) std::filesystem::current_path(Previous);
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& Folder() const { return Path; }

 private:
  std::filesystem::path Path;
  std::filesystem::path Previous;
};
