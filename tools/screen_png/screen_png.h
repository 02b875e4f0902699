// A picture of the emulated PC's text screen as a PNG file: every cell drawn with the 8x16
// console font in its colours as the attribute palette and the DAC give them, 640 x 400 pixels.
// Tests compare cells, not pixels; these pictures are for people to look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/machine_block.h"

struct ScreenPngOptions {
  bool BlinkOff = false;    // draw the half of the blink period in which blinking cells are hidden
  bool ShowCursor = false;  // draw the cursor as its shape says
};

// The screen as 8-bit RGB pixels, row after row.
struct ScreenPixels {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Rgb;
};

// Both read the console font from DefaultConsoleFontPath on first use.
bool RenderScreen(const DisplayState& display, ScreenPixels& pixels, std::string& error,
                  const ScreenPngOptions& options = {});
bool WriteScreenPng(const std::string& path, const DisplayState& display, std::string& error,
                    const ScreenPngOptions& options = {});
// Any picture of RGB pixels as a PNG file, for the tools that draw pictures of other things.
bool WritePixelsPng(const std::string& path, const ScreenPixels& pixels, std::string& error);

// A display in the state of a fresh video mode 3 (blank, default palette), for tools that draw
// a screen of their own.
DisplayState DefaultTextDisplay();
