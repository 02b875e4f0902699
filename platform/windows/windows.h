// The window kit: direct screen writes, box windows that give back what lay beneath, and stored
// screens that slide back onto the visible one. Direct writes take an absolute, 1-based screen
// position and explicit colours, go straight into video memory and leave the cursor and the
// console's colours alone. Texts are CP437 bytes.
#pragma once

#include <cstdint>
#include <string_view>

// The start-up of the kit's screen writer.
void InitFastScreen();
bool HasEgaOrVga();
int ScreenRows();

// Text colour (16..31 blinking) plus 16 times the background.
uint8_t MakeAttribute(int textColour, int background);
void WriteAtAttribute(int column, int row, uint8_t attribute, std::string_view text);
// The text, cut to 80 characters, from that cell on.
void WriteAtColors(int column, int row, int textColour, int background, std::string_view text);
// The rectangle becomes blanks in those colours.
void ClearArea(int left, int top, int right, int bottom, int textColour, int background);

// The cursor's column and row within the console's text window.
int CurrentColumn();
int CurrentRow();

// A box over the rectangle: the cells it covers and the cursor are kept, then the frame is drawn
// in the frame colour on the background with blanks inside. Style 1 is a single line, 2 a double
// line, 0 no line. Boxes nest; CloseBoxWindow gives back what the newest one covered, and the
// cursor's position and shape (the shape as its start and end lines only, so a hidden cursor
// comes back visible).
void OpenBoxWindow(int left, int top, int right, int bottom, int frameColour, int background, int style);
void CloseBoxWindow();
int OpenBoxWindowCount();

// Stored screens, numbered from 1. CreateScreenBuffer makes stored screen n of that many rows,
// anew only when its row count differs; CaptureScreen puts the visible screen (characters,
// colours, the cursor's position and shape) into it; WipeInScreen slides it onto the visible
// screen: way 0 in from the bottom edge, 1 from the top edge (a row a step, 50 ms after each),
// 2 from the right edge, 3 from the left edge (a column a step, 2 ms after each); then the cursor's
// position and shape come back (the shape as start and end lines only).
inline constexpr int StoredScreenLimit = 8;
void CreateScreenBuffer(int number, int rows);
void CaptureScreen(int number);
void WipeInScreen(int number, int way);
