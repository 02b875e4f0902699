/*
 * Fits text into a field of fixed width and turns integers into decimal text.
 */
#include "shell/string_helpers.h"

#include <algorithm>

std::string PadToWidth(std::string_view text, uint8_t width, char fill) {
  std::string padded(width, fill);
  // Both lengths are cut to width, so the size never changes: "ab" in width 4 with '.' gives
  // "ab..".
  padded.replace(0, std::min<size_t>(text.size(), width), text.substr(0, width));
  return padded;
}

std::string NumberToText(int32_t value) { return std::to_string(value); }
