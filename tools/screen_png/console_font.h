// The 8-dot console font the screen pictures are drawn with, read at run time from a PSF1 file
// (gzip-compressed or not) with a Unicode table, as the console-data package ships it. The
// font's own licence keeps it out of this repository: it is only ever read from the system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* DefaultConsoleFontPath = "/usr/share/consolefonts/default8x16.psf.gz";

struct ConsoleFont {
  int Height = 0;  // scan lines per character; every glyph is 8 dots wide
  // The glyph of each CP437 code, Height bytes each (bit 7 the leftmost dot), found through the
  // font's Unicode table; a code the font lacks shows blank.
  std::vector<uint8_t> Cp437Glyphs;
  int MissingCodes = 0;  // CP437 codes the font has no glyph for

  const uint8_t* Glyph(uint8_t code) const { return &Cp437Glyphs[static_cast<size_t>(code) * Height]; }
};

bool LoadConsoleFont(const std::string& path, ConsoleFont& font, std::string& error);
