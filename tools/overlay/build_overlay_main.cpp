// vmq-build-overlay <manifest> <output>: the content overlay file from its manifest.
#include <cstdio>

#include "tools/common/output_file.h"
#include "tools/overlay/overlay_builder.h"

// Exits with 2 for a wrong number of arguments, with 1 when the manifest has faults or
// WriteOutputFile returns false, and with 0 on success. The overlay is built only from a manifest
// without faults.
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
  return WriteOutputFile(argv[2], std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) ? 0 : 1;
}
