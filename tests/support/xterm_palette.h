// The tests' own model of the 256-colour terminal: the xterm palette from 16 up and the distance
// of a colour to the nearest of its entries, to check what the frame encoder chose without asking
// the encoder.
#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "platform/host/screen_image.h"

// The xterm palette from 16 up: the 6 x 6 x 6 cube and 24 greys.
inline RgbColour PaletteColour(int index) {
  if (index >= 232) {
    auto level = static_cast<uint8_t>(8 + 10 * (index - 232));
    return {level, level, level};
  }
  static constexpr uint8_t levels[6] = {0, 95, 135, 175, 215, 255};
  int cube = index - 16;
  return {levels[cube / 36], levels[cube / 6 % 6], levels[cube % 6]};
}

inline int Distance(RgbColour a, RgbColour b) {
  auto square = [](int v) { return v * v; };
  return square(a.Red - b.Red) + square(a.Green - b.Green) + square(a.Blue - b.Blue);
}

// How far the nearest palette entry lies from the colour.
inline int NearestDistance(RgbColour colour) {
  static std::unordered_map<uint32_t, int> known;
  uint32_t key = uint32_t(colour.Red) << 16 | uint32_t(colour.Green) << 8 | colour.Blue;
  auto found = known.find(key);
  if (found != known.end()) return found->second;
  int best = 1 << 30;
  for (int index = 16; index < 256; ++index) best = std::min(best, Distance(colour, PaletteColour(index)));
  known.emplace(key, best);
  return best;
}
