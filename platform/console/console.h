// The console layer the programs carry: a text window on the screen, the current colours, the
// cursor, clearing, row insertion and deletion, text output with wrap and scroll, millisecond
// waits and the keyboard. It writes straight into video memory and interprets no escape
// sequence. Positions are 1-based and, but for SetTextWindow, relative to the text window.
#pragma once

#include <cstdint>
#include <string_view>

// The start-up: the whole screen becomes the text window, the colours of the cell under the
// cursor become the current colours, and the run-time's own texts and the standard output go
// through this layer (and so past the console device's escape interpreter).
void InitConsole();

// The window for later clears, cursor moves and output (screen columns and rows); the cursor
// goes to its top-left. A rectangle that does not fit the screen is ignored.
void SetTextWindow(int left, int top, int right, int bottom);
// The text window blanked in the current colours, the cursor at its top-left.
void ClearWindow();
// To a cell of the window; a position outside it is ignored.
void MoveCursor(int column, int row);
// The cursor's column and row within the window.
int CursorColumnInWindow();
int CursorRowInWindow();

// 0..15 a colour, 16..31 the blinking colours 0..15.
void SetTextColor(int colour);
void SetBackgroundColor(int colour);
uint8_t CurrentTextAttribute();

// The window's rows from the cursor row down move one down, the last one lost; the cursor row
// becomes blank.
void InsertRow();
// The cursor row goes, the rows below move up, a blank row enters at the bottom.
void DeleteRow();

// Writes at the cursor in the current colours, moving it on: after the window's last column to
// the next row, scrolling the window at its bottom. 7 sounds the bell, 8 moves one column left
// (not past the window's edge), 10 one row down, 13 to the window's first column.
void WriteText(std::string_view text);
// The text, then CR LF.
void WriteLine(std::string_view text = {});

void WaitMilliseconds(int milliseconds);

// True when a key is waiting, or the scan code of an extended key is still to be read.
bool KeyWaiting();
// Waits for a key: its character, or 0 and then its scan code at the next call.
uint8_t ReadRawKey();
