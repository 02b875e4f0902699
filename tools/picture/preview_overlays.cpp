/*
 * Paints strings of CP437 bytes straight into the cells of a DisplayState, on top of the picture
 * already there. Put is the one place that touches the cells, and whatever it writes replaces both
 * character and colours. Where strings overlap, the later call wins, so the order of the calls is
 * part of the drawing. The menu and the gallery share DrawList and differ in the PreviewList they
 * hand it.
 */
#include "tools/picture/preview_overlays.h"

#include <string_view>

namespace {

// Writes CP437 bytes at a 1-based column and row.
void Put(DisplayState& display, int column, int row, uint8_t foreground, uint8_t background,
         std::string_view bytes) {
  // The column moves on for clipped cells too, so a string that starts left of the screen loses
  // its first characters instead of sliding right.
  for (char c : bytes) {
    if (column >= 1 && column <= ScreenColumns && row >= 1 && row <= ScreenTextRows)
      display.Cells[(row - 1) * ScreenColumns + column - 1] =
          VideoCell{static_cast<uint8_t>(c), static_cast<uint8_t>(foreground | (background << 4))};
    ++column;
  }
}

// The result points into buffer, which must hold at least width characters and stay unchanged
// while the view is in use. Longer text is cut at width.
std::string_view Padded(std::string_view text, int width, char* buffer) {
  for (int i = 0; i < width; ++i) buffer[i] = i < static_cast<int>(text.size()) ? text[i] : ' ';
  return std::string_view(buffer, static_cast<size_t>(width));
}

}  // namespace

void DrawPromptOverlay(DisplayState& display) {
  // The four coloured pieces join without a gap: seven characters from column 25 end at 31, and
  // the next piece starts at 32.
  Put(display, 25, 25, 1, 0, "Press a");
  Put(display, 32, 25, 9, 0, "ny key ");
  Put(display, 39, 25, 3, 0, "to contin");
  Put(display, 48, 25, 11, 0, "ue...");
  Put(display, 21, 25, 1, 0, "\xDB");
  Put(display, 52, 25, 1, 0, "   \xDB");
}

namespace {

// A list as the shell's list menu draws it: its top edge, the rows with the first entry
// current, and its position bar with the thumb at the first entry.
struct PreviewList {
  int Left, Top;
  // Borrowed, not copied: the array must outlive the call and hold at least Rows entries.
  const std::string_view* Entries;
  int Rows;
  int BarLeft, BarRight, BarRow, ThumbColumn;
};

void DrawList(DisplayState& display, const PreviewList& list) {
  constexpr int width = 40;
  for (int column = list.Left; column <= list.Left + 30; ++column) Put(display, column, list.Top, 9, 1, "\xDF");
  // One buffer serves every row, because Put has copied the padded text into the cells before the
  // next row overwrites it.
  char buffer[64];
  for (int i = 0; i < list.Rows; ++i) {
    int row = list.Top + 1 + i;
    // Both kinds of row cover Left - 6 to Left + 44, so with Left 21 they span columns 15 to 65.
    if (i == 0) {
      Put(display, list.Left - 6, row, 3, 0, "\xDE \xDB \xDB\xDB\xDB");
      Put(display, list.Left + 1, row, 0, 3, Padded(list.Entries[i], width, buffer));
      Put(display, list.Left + width + 1, row, 9, 0, " ");
      Put(display, list.Left + width + 2, row, 3, 0, "\xDB \xDD");
    } else {
      Put(display, list.Left - 6, row, 9, 0, "    \xDB");
      Put(display, list.Left - 1, row, 1, 0, "\xDB\xDB");
      Put(display, list.Left + 1, row, 0, 1, Padded(list.Entries[i], width, buffer));
      // Must follow the text: the block takes the last of its 40 columns, leaving 39 for the
      // entry.
      Put(display, list.Left + width, row, 9, 0, "\xDB    ");
    }
  }
  for (int column = list.BarLeft; column <= list.BarRight; ++column) {
    Put(display, column, list.BarRow, 9, 1, "\xDF");
    Put(display, column, list.BarRow + 1, 9, 1, "\xDC");
  }
  // Drawn after the bar, whose cells it replaces in two columns and both rows.
  Put(display, list.ThumbColumn, list.BarRow, 9, 5, "\xDF\xDF");
  Put(display, list.ThumbColumn, list.BarRow + 1, 9, 5, "\xDC\xDC");
}

}  // namespace

void DrawMenuOverlay(DisplayState& display) {
  struct Title {
    int Column;
    std::string_view Text;
  };
  constexpr Title titles[] = {{7, "Information"}, {20, "Korvale Game Reviews"}, {42, "Articles"},
                              {52, "ANSi Artwork"}, {66, "Departure"}};
  for (const Title& title : titles) {
    // The highlighted title is recognised by its start column, so moving the first title means
    // changing this test as well.
    uint8_t colour = title.Column == 7 ? 11 : 0;
    Put(display, title.Column, 3, colour, 1, title.Text);
    Put(display, title.Column, 21, colour, 1, title.Text);
  }
  constexpr std::string_view entries[] = {"1. Contents", "2. Editorial", "3. Code Notes"};
  DrawList(display, PreviewList{21, 9, entries, 3, 22, 57, 14, 24});
}

void DrawGalleryOverlay(DisplayState& display) {
  constexpr std::string_view entries[] = {
      "1.  The Gallery Opens - Ashvane", "2.  Drowned Chapel - Ashvane", "3.  Saltglass Choir - Ashvane",
      "4.  Moth Cartographer - Ashvane", "5.  Lighthouse Keeper - Ashvane", "6.  Cathedral of Rust - Ashvane",
      "7.  Ninefold Stair - Ashvane", "8.  Ember Widow - Ashvane", "9.  Coldwater Saint - Ashvane",
      "10. Glass Heron - Vesper"};
  DrawList(display, PreviewList{35, 8, entries, 10, 36, 74, 20, 36});
}
