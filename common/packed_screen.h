// The run-length packed colour text screen of every full-screen picture, and its decoder.
#pragma once

#include <cstdint>

#include "platform/pc/pc_types.h"

// A packed screen: its bytes and their number. No header, no terminator; the length is kept
// beside the data by whoever holds the screen.
struct PackedScreen {
  const uint8_t* Data;
  uint16_t Length;
};

// The codes of the packed format.
inline constexpr uint8_t PackedBackgroundBase = 16;  // 16..23: background := code - 16
inline constexpr uint8_t PackedNextRow = 24;
inline constexpr uint8_t PackedBlankRun = 25;        // 25, n: n + 1 blanks
inline constexpr uint8_t PackedCharacterRun = 26;    // 26, n, c: n + 1 copies of c
inline constexpr uint8_t PackedBlinkToggle = 27;

// Draws the packed bytes straight into the cells from destination on, in one pass. Cells the
// picture does not reach keep what they held. A run that would end beyond the counted bytes, or
// cells beyond the 2000 of the screen, are dropped: nothing outside either is read or written.
void UnpackScreen(const uint8_t* source, VideoCell* destination, uint16_t length);
