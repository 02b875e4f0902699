/*
 * Runs a modal colour picker in a box window: a loop redraws a sample text and a marker, reads one
 * key and changes ChosenColor directly, so the new colour holds from the arrow key on and Esc
 * merely closes the box. The loop keeps ChosenColor within 1..15 before each redraw, as the
 * marker's column is worked out from it.
 */
#include "shell/color_chooser.h"

#include <string_view>

#include "common/key_codes.h"
#include "common/screen_helpers.h"
#include "platform/console/console.h"
#include "platform/windows/windows.h"

int16_t ChosenColor = 8;

namespace {

struct HelpPiece {
  int Colour;
  std::string_view Text;
};

constexpr HelpPiece HelpLine[] = {{9, "["},  {15, "Enter"}, {9, "]"}, {11, " Select Color"},
                                  {9, " ["}, {15, "Esc"},   {9, "]"}, {11, " Quit"}};

constexpr int SwatchRow = 13;
constexpr int IndicatorRow = 12;

}  // namespace

void SelectColorDialog() {
  HideCursor();
  SetBackgroundColor(0);
  OpenBoxWindow(20, 9, 58, 15, 8, 0, 1);
  MoveCursor(24, 15);
  for (const HelpPiece& piece : HelpLine) {
    SetTextColor(piece.Colour);
    WriteText(piece.Text);
  }
  // Colour c lands in column c + 30, so the fifteen swatches fill columns 31..45 and the marker
  // uses the same sum.
  MoveCursor(31, SwatchRow);
  for (int colour = 1; colour <= 15; ++colour) {
    SetTextColor(colour);
    WriteText("\xDB");
  }
  // Column 30 lies left of the swatches, so the first erase below hits a blank cell.
  int lastIndicator = 0;
  for (;;) {
    SetTextColor(ChosenColor);
    MoveCursor(33, 10);
    WriteText("Select Color");
    MoveCursor(ChosenColor + 30, IndicatorRow);
    SetTextColor(15);
    WriteText("\x1F");
    MoveCursor(lastIndicator + 30, IndicatorRow);
    SetTextColor(15);
    WriteText(" ");
    uint8_t key = ReadRawKey();
    if (key == KeyEscape) {
      CloseBoxWindow();
      // Closing the box brings the cursor back visible.
      HideCursor();
      return;
    }
    // An extended key arrives as 0 and then its scan code, which must be read here or it would
    // pass for the next key.
    if (key == 0) {
      uint8_t scan = ReadRawKey();
      if (scan == ScanRight || scan == ScanDown) {
        lastIndicator = ChosenColor;
        ++ChosenColor;
      } else if (scan == ScanLeft || scan == ScanUp) {
        lastIndicator = ChosenColor;
        --ChosenColor;
      }
    }
    // Right from 15 gives 16 and wraps to 1; left from 1 gives 0 and wraps to 15.
    if (ChosenColor == 16) ChosenColor = 1;
    if (ChosenColor == 0) ChosenColor = 15;
  }
}
