#include "tools/picture/preview_overlays.h"

#include <string_view>

namespace {

// Writes CP437 bytes at a 1-based column and row.
void Put(DisplayState& display, int column, int row, uint8_t foreground, uint8_t background,
         std::string_view bytes) {
  for (char c : bytes) {
    if (column >= 1 && column <= ScreenColumns && row >= 1 && row <= ScreenTextRows)
      display.Cells[(row - 1) * ScreenColumns + column - 1] =
          VideoCell{static_cast<uint8_t>(c), static_cast<uint8_t>(foreground | (background << 4))};
    ++column;
  }
}

std::string_view Padded(std::string_view text, int width, char* buffer) {
  for (int i = 0; i < width; ++i) buffer[i] = i < static_cast<int>(text.size()) ? text[i] : ' ';
  return std::string_view(buffer, static_cast<size_t>(width));
}

}  // namespace

void DrawPromptOverlay(DisplayState& display) {
  Put(display, 25, 25, 1, 0, "Press a");
  Put(display, 32, 25, 9, 0, "ny key ");
  Put(display, 39, 25, 3, 0, "to contin");
  Put(display, 48, 25, 11, 0, "ue...");
  Put(display, 21, 25, 1, 0, "\xDB");
  Put(display, 52, 25, 1, 0, "   \xDB");
}

void DrawMenuOverlay(DisplayState& display) {
  struct Title {
    int Column;
    std::string_view Text;
  };
  constexpr Title titles[] = {{7, "Information"}, {20, "Korvale Game Reviews"}, {42, "Articles"},
                              {52, "ANSi Artwork"}, {66, "Departure"}};
  for (const Title& title : titles) {
    uint8_t colour = title.Column == 7 ? 11 : 0;
    Put(display, title.Column, 3, colour, 1, title.Text);
    Put(display, title.Column, 21, colour, 1, title.Text);
  }

  constexpr int left = 21, width = 40, top = 9;
  for (int column = left; column <= left + 30; ++column) Put(display, column, top, 9, 1, "\xDF");
  constexpr std::string_view entries[] = {"1. Contents", "2. Editorial", "3. Code Notes"};
  char buffer[64];
  for (int i = 0; i < 3; ++i) {
    int row = top + 1 + i;
    if (i == 0) {
      Put(display, left - 6, row, 3, 0, "\xDE \xDB \xDB\xDB\xDB");
      Put(display, left + 1, row, 0, 3, Padded(entries[i], width, buffer));
      Put(display, left + width + 1, row, 9, 0, " ");
      Put(display, left + width + 2, row, 3, 0, "\xDB \xDD");
    } else {
      Put(display, left - 6, row, 9, 0, "    \xDB");
      Put(display, left - 1, row, 1, 0, "\xDB\xDB");
      Put(display, left + 1, row, 0, 1, Padded(entries[i], width, buffer));
      Put(display, left + width, row, 9, 0, "\xDB    ");
    }
  }

  for (int column = 22; column <= 57; ++column) {
    Put(display, column, 14, 9, 1, "\xDF");
    Put(display, column, 15, 9, 1, "\xDC");
  }
  Put(display, 24, 14, 9, 5, "\xDF\xDF");
  Put(display, 24, 15, 9, 5, "\xDC\xDC");
}
