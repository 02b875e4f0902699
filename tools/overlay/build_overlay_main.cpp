// vmq-build-overlay <manifest> <output>: the content overlay file from its manifest.
#include <cstdio>
#include <fstream>

#include "tools/overlay/overlay_builder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vmq-build-overlay <manifest> <output>\n");
    return 2;
  }
  std::vector<OverlayUnitDescription> units;
  std::vector<std::string> errors;
  if (!ReadOverlayManifest(argv[1], units, errors)) {
    for (const std::string& error : errors) std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::vector<uint8_t> bytes = BuildOverlayFile(units);
  std::string temporary = std::string(argv[2]) + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
      return 1;
    }
  }
  return std::rename(temporary.c_str(), argv[2]) == 0 ? 0 : 1;
}
