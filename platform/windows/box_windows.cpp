// Box windows: each keeps what it covers, and the cursor, until it is closed.
#include <algorithm>
#include <vector>

#include "platform/bios/video_bios.h"
#include "platform/windows/windows.h"

namespace {

// What one box must put back: the covered cells, stored row by row from the top left, and the
// cursor's place and shape.
struct SavedArea {
  int Left, Top, Right, Bottom;  // 0-based, inclusive, clipped to the screen
  std::vector<VideoCell> Cells;
  int CursorColumn, CursorRow;
  uint8_t CursorStart, CursorEnd;
};

// A stack: the box opened last is closed first, so overlapping boxes restore the screen correctly.
std::vector<SavedArea> OpenBoxes;

struct FrameCharacters {
  uint8_t TopLeft, TopRight, BottomLeft, BottomRight, Horizontal, Vertical;
};

// Style 1 is a single line and style 2 a double line in the PC character set; any other number
// gives a frame of blanks.
FrameCharacters FrameOfStyle(int style) {
  switch (style) {
    case 1:
      return {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
    case 2:
      return {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
    default:
      return {' ', ' ', ' ', ' ', ' ', ' '};
  }
}

}  // namespace

// Takes 1-based corners and clips them to the screen, so a left of 0 and a left of 1 both become
// column 0.
void OpenBoxWindow(int left, int top, int right, int bottom, int frameColour, int background, int style) {
  SavedArea area;
  area.Left = std::clamp(left, 1, ScreenColumns) - 1;
  area.Top = std::clamp(top, 1, ScreenTextRows) - 1;
  area.Right = std::clamp(right, 1, ScreenColumns) - 1;
  area.Bottom = std::clamp(bottom, 1, ScreenTextRows) - 1;
  // A box with its corners reversed is neither drawn nor pushed, so no CloseBoxWindow belongs to
  // it.
  if (area.Right < area.Left || area.Bottom < area.Top) return;
  VideoCell* cells = VideoMemory();
  // The cells must be copied before the frame and the blanks overwrite them.
  for (int row = area.Top; row <= area.Bottom; ++row)
    for (int column = area.Left; column <= area.Right; ++column) area.Cells.push_back(cells[row * ScreenColumns + column]);
  BiosGetCursorPosition(area.CursorColumn, area.CursorRow);
  BiosGetCursorShape(area.CursorStart, area.CursorEnd);

  uint8_t attribute = MakeAttribute(frameColour, background);
  FrameCharacters frame = FrameOfStyle(style);
  for (int row = area.Top; row <= area.Bottom; ++row) {
    for (int column = area.Left; column <= area.Right; ++column) {
      bool topEdge = row == area.Top, bottomEdge = row == area.Bottom;
      bool leftEdge = column == area.Left, rightEdge = column == area.Right;
      uint8_t character = ' ';
      // Corners are tested before edges, as a corner lies on two of them. Top and left win in a
      // thin box: one row shows only the top corners and the horizontal line, and a single cell
      // shows the top left corner.
      if (topEdge && leftEdge) character = frame.TopLeft;
      else if (topEdge && rightEdge) character = frame.TopRight;
      else if (bottomEdge && leftEdge) character = frame.BottomLeft;
      else if (bottomEdge && rightEdge) character = frame.BottomRight;
      else if (topEdge || bottomEdge) character = frame.Horizontal;
      else if (leftEdge || rightEdge) character = frame.Vertical;
      cells[row * ScreenColumns + column] = VideoCell{character, attribute};
    }
  }
  OpenBoxes.push_back(std::move(area));
}

// Puts back the newest box's cells in the order in which they were saved, so one running index is
// enough. Without an open box it does nothing.
void CloseBoxWindow() {
  if (OpenBoxes.empty()) return;
  const SavedArea& area = OpenBoxes.back();
  VideoCell* cells = VideoMemory();
  size_t index = 0;
  for (int row = area.Top; row <= area.Bottom; ++row)
    for (int column = area.Left; column <= area.Right; ++column) cells[row * ScreenColumns + column] = area.Cells[index++];
  BiosSetCursorPosition(area.CursorColumn, area.CursorRow);
  // The kit keeps the shape's start and end lines only: a cursor that was off comes back on.
  BiosSetCursorShape(area.CursorStart & 0x1F, area.CursorEnd & 0x1F);
  // Comes last, because area refers to the element removed here.
  OpenBoxes.pop_back();
}

int OpenBoxWindowCount() { return static_cast<int>(OpenBoxes.size()); }
