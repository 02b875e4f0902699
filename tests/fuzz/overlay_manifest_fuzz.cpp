// The overlay manifest reader over any text, beside a stream and a picture it may name: it ends
// with every fault as a message that names its file, and what it takes builds into an overlay
// file.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/fuzz_input.h"
#include "tools/overlay/overlay_builder.h"

namespace {

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A picture of one drawn cell a row: the smallest that a screen step can take.
std::string SmallPicture() {
  std::string text = "name Small\nlegend\n  a 15 1\nglyphs\n";
  for (int row = 0; row < 25; ++row) text += "x\n";
  text += "colours\n";
  for (int row = 0; row < 25; ++row) text += "a\n";
  return text + "end\n";
}

FuzzFolder* Folder = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static FuzzFolder folder("overlay-manifest");
  Folder = &folder;
  WriteFile(folder.File("a.ans"), "\x1b[2J\r\nhello\r\n");
  WriteFile(folder.File("p.pic"), SmallPicture());
  std::filesystem::create_directories(folder.File("folder"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string manifest = Folder->File("overlay.txt");
  WriteFile(manifest, std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<OverlayUnitDescription> units;
  std::vector<std::string> errors;
  bool good = ReadOverlayManifest(manifest, units, errors);
  FUZZ_CHECK(good == errors.empty(), "good " + std::to_string(good) + " with " + std::to_string(errors.size()) + " errors");
  for (const std::string& error : errors)
    FUZZ_CHECK(error.rfind(Folder->Path.string(), 0) == 0, "names no file: " + error);
  if (good) FUZZ_CHECK(!BuildOverlayFile(units).empty(), "an empty overlay file");
  return 0;
}
