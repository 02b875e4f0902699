// The display as a front end shows it: every cell's glyph with its colours resolved through the
// attribute palette and the DAC, the blink applied, and the cursor as its shape says.
#pragma once

#include <cstdint>

#include "platform/machine/machine_block.h"

struct RgbColour {
  uint8_t Red, Green, Blue;
  friend bool operator==(const RgbColour&, const RgbColour&) = default;
};

struct ScreenCellImage {
  uint8_t Character;
  RgbColour Foreground;
  RgbColour Background;
  friend bool operator==(const ScreenCellImage&, const ScreenCellImage&) = default;
};

enum class CursorStyle : uint8_t { Hidden, Underline, Block };

struct CursorImage {
  CursorStyle Style;
  uint8_t Column, Row;  // 0-based
  friend bool operator==(const CursorImage&, const CursorImage&) = default;
};

struct ScreenImage {
  ScreenCellImage Cells[ScreenCells];
  CursorImage Cursor;
  friend bool operator==(const ScreenImage&, const ScreenImage&) = default;
};

// A six-bit DAC intensity widened to eight bits, as (v << 2) | (v >> 4).
constexpr uint8_t WidenDacValue(uint8_t value) {
  value &= 0x3F;
  return static_cast<uint8_t>((value << 2) | (value >> 4));
}

RgbColour TextColourToRgb(const DisplayState& display, int textColour);

// blinkOff: the half of the VGA's blink period in which blinking characters are not shown.
void ResolveScreen(const DisplayState& display, bool blinkOff, ScreenImage& image);

// True when some cell of the display has its blink bit set while blinking is on.
bool DisplayHasBlinkingCells(const DisplayState& display);

// The VGA blinks text on a 32-frame period of its 70 Hz refresh: 16 frames shown, 16 not.
inline constexpr uint64_t BlinkHalfPeriodNanos = 16ull * 1000000000ull / 70;
