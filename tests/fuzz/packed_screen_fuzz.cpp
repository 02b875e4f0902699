// UnpackScreen over any bytes: the decoder reads nothing past the counted length and writes
// nothing outside the 2000 cells of the screen, whatever the codes say.
#include <cstdint>
#include <memory>

#include "common/packed_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFF) return 0;
  // Exactly a screen of cells, so that the address sanitizer sees a write beside it.
  auto cells = std::make_unique<VideoCell[]>(ScreenCells);
  UnpackScreen(data, cells.get(), static_cast<uint16_t>(size));
  return 0;
}
