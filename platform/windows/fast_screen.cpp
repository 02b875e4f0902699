// The kit's direct screen writes.
#include <algorithm>

#include "platform/bios/video_bios.h"
#include "platform/console/console.h"
#include "platform/windows/windows.h"

// Nothing needs preparing: the writes below ask for the video memory each time.
void InitFastScreen() {}

bool HasEgaOrVga() { return BiosHasEgaOrVga(); }

int ScreenRows() { return ScreenTextRows; }

// Bit 4 of the text colour becomes the attribute's blink bit, and the background keeps three bits.
// Text colour 1Eh on background 1 gives 0Eh + 80h + 10h = 9Eh.
uint8_t MakeAttribute(int textColour, int background) {
  return static_cast<uint8_t>((textColour & 0x0F) | ((textColour & 0x10) != 0 ? 0x80 : 0) | ((background & 0x07) << 4));
}

// Text past the right edge goes on in the next row, up to one row's length in total, and stops at
// the last cell of the screen. The cursor is not moved.
void WriteAtAttribute(int column, int row, uint8_t attribute, std::string_view text) {
  if (row < 1 || row > ScreenTextRows || column < 1) return;
  VideoCell* cells = VideoMemory();
  int index = (row - 1) * ScreenColumns + (column - 1);
  for (size_t i = 0; i < text.size() && i < static_cast<size_t>(ScreenColumns) && index < ScreenCells; ++i, ++index)
    cells[index] = VideoCell{static_cast<uint8_t>(text[i]), attribute};
}

void WriteAtColors(int column, int row, int textColour, int background, std::string_view text) {
  WriteAtAttribute(column, row, MakeAttribute(textColour, background), text);
}

// Parts outside the screen are clipped; with reversed corners the loops do not run.
void ClearArea(int left, int top, int right, int bottom, int textColour, int background) {
  uint8_t attribute = MakeAttribute(textColour, background);
  VideoCell* cells = VideoMemory();
  for (int row = std::max(top, 1); row <= std::min(bottom, ScreenTextRows); ++row)
    for (int column = std::max(left, 1); column <= std::min(right, ScreenColumns); ++column)
      cells[(row - 1) * ScreenColumns + (column - 1)] = VideoCell{' ', attribute};
}

int CurrentColumn() { return CursorColumnInWindow(); }

int CurrentRow() { return CursorRowInWindow(); }
