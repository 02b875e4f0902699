// The PC's own types as the programs see them: the text screen's size and one cell of colour
// text video memory.
#pragma once

#include <cstdint>

inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenTextRows = 25;
inline constexpr int ScreenCells = ScreenColumns * ScreenTextRows;

// One cell of colour text video memory: the CP437 character, then the attribute
// (bits 0-3 foreground, 4-6 background, 7 blink).
struct VideoCell {
  uint8_t Character;
  uint8_t Attribute;
};
static_assert(sizeof(VideoCell) == 2);
