// The stream generator's picture reader (.art) over any text: every fault is reported with its
// place, and a picture it takes has the cells of the height it declares.
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_input.h"
#include "tools/stream_art/art_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ArtReadResult read = ReadArtSource(text, "fuzz.art");
  for (const ArtError& error : read.Errors) FUZZ_CHECK(!FormatArtError(error).empty(), "an empty message");
  if (!read.Errors.empty()) return 0;
  const ArtPicture& picture = read.Content;
  FUZZ_CHECK(picture.Rows >= 1 && picture.Rows <= ArtRowLimit, "rows " + std::to_string(picture.Rows));
  FUZZ_CHECK(picture.Cells.size() == static_cast<size_t>(picture.Rows) * ArtColumns,
             std::to_string(picture.Cells.size()) + " cells for " + std::to_string(picture.Rows) + " rows");
  return 0;
}
