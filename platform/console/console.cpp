/*
 * Draws text into a window of video memory and reads keys through the BIOS keyboard buffer. The
 * window's edges, the current attribute and a pending scan code live here, while the cursor lives
 * in the machine's display and is fetched anew by each operation that needs it. InitConsole takes
 * its colours from the screen and routes the run-time's text and standard output into WriteText.
 * Scrolling, clearing and wrapping stay inside the window.
 */
#include "platform/console/console.h"

#include <algorithm>

#include "platform/bios/keyboard_bios.h"
#include "platform/bios/video_bios.h"
#include "platform/machine/machine.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text_file.h"

namespace {

// The text window, 0-based screen cells, inclusive.
int WindowLeft = 0;
int WindowTop = 0;
int WindowRight = ScreenColumns - 1;
int WindowBottom = ScreenTextRows - 1;

uint8_t TextAttribute = 0x07;
// An int, so that -1 for "none" differs from every scan code 00h to FFh.
int PendingScanCode = -1;  // the second half of an extended key

VideoCell& CellAt(int column, int row) { return VideoMemory()[row * ScreenColumns + column]; }

void ScrollWindowUp() { BiosScrollUp(WindowLeft, WindowTop, WindowRight, WindowBottom, TextAttribute); }

// On the window's bottom row the text moves up instead and the row number stays.
void LineFeed(int& row) {
  if (row < WindowBottom) {
    ++row;
  } else {
    ScrollWindowUp();
  }
}

void WriteRuntimeTextThroughConsole(std::string_view text) { WriteText(text); }

}  // namespace

void InitConsole() {
  WindowLeft = 0;
  WindowTop = 0;
  WindowRight = ScreenColumns - 1;
  WindowBottom = ScreenTextRows - 1;
  int column = 0;
  int row = 0;
  BiosGetCursorPosition(column, row);
  TextAttribute = CellAt(column, row).Attribute;
  PendingScanCode = -1;
  SetRuntimeTextOutput(WriteRuntimeTextThroughConsole);
  SetStandardOutputWriter(WriteRuntimeTextThroughConsole);
}

void SetTextWindow(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > ScreenColumns || bottom > ScreenTextRows || left > right || top > bottom) return;
  WindowLeft = left - 1;
  WindowTop = top - 1;
  WindowRight = right - 1;
  WindowBottom = bottom - 1;
  BiosSetCursorPosition(WindowLeft, WindowTop);
}

void ClearWindow() {
  for (int row = WindowTop; row <= WindowBottom; ++row)
    for (int column = WindowLeft; column <= WindowRight; ++column) CellAt(column, row) = VideoCell{' ', TextAttribute};
  BiosSetCursorPosition(WindowLeft, WindowTop);
}

void MoveCursor(int column, int row) {
  // The window's edge is 0-based and the argument 1-based: with WindowLeft 9, column 1 is screen
  // column 9.
  int screenColumn = WindowLeft + column - 1;
  int screenRow = WindowTop + row - 1;
  if (column < 1 || row < 1 || screenColumn > WindowRight || screenRow > WindowBottom) return;
  BiosSetCursorPosition(screenColumn, screenRow);
}

int CursorColumnInWindow() {
  int column = 0;
  int row = 0;
  BiosGetCursorPosition(column, row);
  return column - WindowLeft + 1;
}

int CursorRowInWindow() {
  int column = 0;
  int row = 0;
  BiosGetCursorPosition(column, row);
  return row - WindowTop + 1;
}

void SetTextColor(int colour) {
  // Keeps the background and sets blink anew: colour 20 (14h) over attribute 17h gives 94h, and a
  // colour below 16 ends blinking.
  TextAttribute = static_cast<uint8_t>((TextAttribute & 0x70) | (colour & 0x0F) | ((colour & 0x10) != 0 ? 0x80 : 0));
}

void SetBackgroundColor(int colour) {
  // Mask 8Fh keeps blink and foreground; the colour's low three bits count, so 1 over 07h gives
  // 17h.
  TextAttribute = static_cast<uint8_t>((TextAttribute & 0x8F) | ((colour & 0x07) << 4));
}

uint8_t CurrentTextAttribute() { return TextAttribute; }

void InsertRow() {
  int column = 0;
  int row = 0;
  BiosGetCursorPosition(column, row);
  // With the cursor on the window's bottom row nothing moves and that row is just blanked.
  BiosScrollDown(WindowLeft, row, WindowRight, WindowBottom, TextAttribute);
}

void DeleteRow() {
  int column = 0;
  int row = 0;
  BiosGetCursorPosition(column, row);
  BiosScrollUp(WindowLeft, row, WindowRight, WindowBottom, TextAttribute);
}

void WriteText(std::string_view text) {
  int column = 0;
  int row = 0;
  BiosGetCursorPosition(column, row);
  // A cursor left outside the window by another writer is taken back into it.
  column = std::clamp(column, WindowLeft, WindowRight);
  row = std::clamp(row, WindowTop, WindowBottom);
  for (char byte : text) {
    auto character = static_cast<uint8_t>(byte);
    switch (character) {
      case 7:
        RingBell();
        break;
      case 8:
        if (column > WindowLeft) --column;
        break;
      case 10:
        LineFeed(row);
        break;
      case 13:
        column = WindowLeft;
        break;
      default:
        CellAt(column, row) = VideoCell{character, TextAttribute};
        // The wrap comes at once, not with the next character: filling the bottom right cell
        // already scrolls the window.
        if (++column > WindowRight) {
          column = WindowLeft;
          LineFeed(row);
        }
    }
  }
  // The position is kept in locals during the loop and stored before the break check, so the
  // cursor is already right if a break is acted on there.
  BiosSetCursorPosition(column, row);
  CheckBreak();
}

void WriteLine(std::string_view text) {
  WriteText(text);
  WriteText("\r\n");
}

void WaitMilliseconds(int milliseconds) {
  // Widened before multiplying: 3000 ms is 3,000,000,000 ns, too much for a 32-bit int.
  if (milliseconds > 0) MachineSleepFor(static_cast<uint64_t>(milliseconds) * 1000000ull);
}

// The pending half is tested first, so a poll between the two halves of a key never reaches the
// BIOS look, which may wait.
bool KeyWaiting() { return PendingScanCode >= 0 || BiosKeyWaiting(); }

uint8_t ReadRawKey() {
  if (PendingScanCode >= 0) {
    auto scan = static_cast<uint8_t>(PendingScanCode);
    PendingScanCode = -1;
    return scan;
  }
  KeyWord word = BiosReadKey();
  // Ctrl-Break queues the word 0000h, which ends the wait above; the break is therefore looked at
  // before the word is interpreted.
  CheckBreak();
  auto character = static_cast<uint8_t>(word & 0xFF);
  if (character == 0) {
    // Word 4800h returns 0 now and 48h at the next call.
    PendingScanCode = word >> 8;
    // Ctrl-Break without a handler reads as Ctrl-C.
    if (word == 0) {
      // Withdraws the scan code 0 just stored, which the next call would otherwise return as a
      // key.
      PendingScanCode = -1;
      return 3;
    }
  }
  return character;
}
