// The picture source reader (.pic) over any text: every fault is reported with its place, and a
// picture it takes packs into a screen of the shape that unpacks to just the cells the
// source draws.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/packed_screen.h"
#include "tests/fuzz/fuzz_input.h"
#include "tools/picture/picture_packer.h"
#include "tools/picture/picture_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  PictureReadResult read = ReadPictureSource(text, "fuzz.pic");
  for (const PictureError& error : read.Errors) FUZZ_CHECK(!FormatPictureError(error).empty(), "an empty message");
  if (!read.Errors.empty()) return 0;

  const Picture& picture = read.Content;
  std::vector<uint8_t> packed;
  try {
    packed = PackPicture(picture);
  } catch (const std::invalid_argument&) {
    return 0;  // a blinking cell, which the packer refuses by design
  }
  std::optional<std::string> shape = CheckPackedShape(packed);
  FUZZ_CHECK(!shape, "the packed screen breaks the shape: " + shape.value_or(""));
  constexpr VideoCell Untouched{'~', 0x71};
  auto cells = std::make_unique<VideoCell[]>(ScreenCells);
  for (int i = 0; i < ScreenCells; ++i) cells[i] = Untouched;
  UnpackScreen(packed.data(), cells.get(), static_cast<uint16_t>(packed.size()));
  for (int row = 0; row < ScreenTextRows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      const VideoCell& got = cells[row * ScreenColumns + column];
      const VideoCell& wanted = column < picture.DrawnColumns[row] ? picture.Cells[row * ScreenColumns + column] : Untouched;
      FUZZ_CHECK(got.Character == wanted.Character && got.Attribute == wanted.Attribute,
                 "cell " + std::to_string(column + 1) + "," + std::to_string(row + 1) + " unpacks as " +
                     std::to_string(got.Character) + "/" + std::to_string(got.Attribute) + ", the source has " +
                     std::to_string(wanted.Character) + "/" + std::to_string(wanted.Attribute));
    }
  }
  return 0;
}
