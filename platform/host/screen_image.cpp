#include "platform/host/screen_image.h"

RgbColour TextColourToRgb(const DisplayState& display, int textColour) {
  const uint8_t* dac = display.Dac[display.AttributePalette[textColour & 15]];
  return RgbColour{WidenDacValue(dac[0]), WidenDacValue(dac[1]), WidenDacValue(dac[2])};
}

void ResolveScreen(const DisplayState& display, bool blinkOff, ScreenImage& image) {
  RgbColour colours[16];
  for (int colour = 0; colour < 16; ++colour) colours[colour] = TextColourToRgb(display, colour);
  for (int i = 0; i < ScreenCells; ++i) {
    const VideoCell& cell = display.Cells[i];
    int foreground = cell.Attribute & 0x0F;
    int background = (cell.Attribute >> 4) & (display.BlinkEnabled ? 0x07 : 0x0F);
    bool hidden = display.BlinkEnabled && (cell.Attribute & 0x80) != 0 && blinkOff;
    image.Cells[i] = ScreenCellImage{cell.Character, colours[hidden ? background : foreground], colours[background]};
  }
  // The VGA shows no cursor when bit 5 of the start line is set, when the start line lies
  // below the end line, or when the cursor lies outside the screen. Shapes that start in the lower half of the cell look like an underline.
  uint8_t start = display.CursorStartLine;
  uint8_t end = display.CursorEndLine & 0x1F;
  CursorStyle style = CursorStyle::Block;
  bool onScreen = display.CursorColumn < ScreenColumns && display.CursorRow < ScreenTextRows;
  if ((start & 0x20) != 0 || (start & 0x1F) > end || !onScreen) {
    style = CursorStyle::Hidden;
  } else if ((start & 0x1F) >= 5) {
    style = CursorStyle::Underline;
  }
  image.Cursor = CursorImage{style, display.CursorColumn, display.CursorRow};
}

bool DisplayHasBlinkingCells(const DisplayState& display) {
  if (!display.BlinkEnabled) return false;
  for (const VideoCell& cell : display.Cells)
    if ((cell.Attribute & 0x80) != 0) return true;
  return false;
}
