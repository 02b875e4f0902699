// The music kit's check of a module file over any bytes: a file it accepts holds every pattern
// and every declared sample byte that its layout names.
#include <cstdint>
#include <span>
#include <string>

#include "platform/music/module_format.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ModuleLayout layout;
  if (!CheckModuleFormat(std::span<const uint8_t>(data, size), layout)) return 0;
  FUZZ_CHECK(layout.SongLength >= 1 && layout.SongLength <= 128, std::to_string(layout.SongLength));
  FUZZ_CHECK(layout.PatternCount >= 1 && layout.PatternCount <= 128, std::to_string(layout.PatternCount));
  size_t needed = ModuleHeaderSize + static_cast<size_t>(layout.PatternCount) * ModulePatternSize + layout.SampleBytes;
  FUZZ_CHECK(needed <= size, std::to_string(needed) + " bytes named, " + std::to_string(size) + " in the file");
  return 0;
}
