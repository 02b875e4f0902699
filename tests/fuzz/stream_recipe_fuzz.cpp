// The stream generator's recipe reader over any text: it gives the steps or its faults, each
// with its place, and never anything it cannot stand behind.
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_input.h"
#include "tools/stream_art/stream_recipe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Recipe recipe = ParseRecipe(text, "fuzz.recipe");
  for (const std::string& error : recipe.Errors) FUZZ_CHECK(error.rfind("fuzz.recipe:", 0) == 0, "unplaced: " + error);
  return 0;
}
