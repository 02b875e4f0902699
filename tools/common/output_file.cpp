/*
 * Writes to the path with ".part" added, then renames that file over the target; if either step
 * fails, the temporary is removed.
 */
#include "tools/common/output_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

bool WriteOutputFile(const std::string& path, std::string_view bytes) {
  const std::string temporary = path + ".part";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the test below also catches bytes that failed to reach the
    // disk.
    file.close();
    if (!file) {
      std::fprintf(stderr, "%s: cannot be written\n", temporary.c_str());
      std::filesystem::remove(temporary);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.message().c_str());
    std::filesystem::remove(temporary);
    return false;
  }
  return true;
}
