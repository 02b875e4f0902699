// The descriptors a run-time error leaves open: a program ends at the error and DOS closes its
// files, but a fuzz target goes on to the next input and must close them itself.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <set>

class OpenFiles {
 public:
  OpenFiles() : Before(List()) {}
  // Closes what was opened since this was made.
  void CloseTheNewOnes() const {
    for (int descriptor : List())
      if (Before.count(descriptor) == 0) close(descriptor);
  }

 private:
  static std::set<int> List() {
    std::set<int> descriptors;
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) std::abort();
    int own = dirfd(folder);
    while (dirent* entry = readdir(folder)) {
      if (entry->d_name[0] == '.') continue;
      int descriptor = std::atoi(entry->d_name);
      if (descriptor != own) descriptors.insert(descriptor);
    }
    closedir(folder);
    return descriptors;
  }
  std::set<int> Before;
};
