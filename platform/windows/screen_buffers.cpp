// Stored screens and their slide back onto the visible screen.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/bios/video_bios.h"
#include "platform/console/console.h"
#include "platform/windows/windows.h"

namespace {

// Rows of 0 marks a number that was never created; Stored treats it as missing.
struct StoredScreen {
  int Rows = 0;
  std::vector<VideoCell> Cells;
  int CursorColumn = 0, CursorRow = 0;
  uint8_t CursorStart = 6, CursorEnd = 7;
};

// Numbers run from 1, so element 0 stays unused.
StoredScreen StoredScreens[StoredScreenLimit + 1];

StoredScreen* Stored(int number) {
  if (number < 1 || number > StoredScreenLimit || StoredScreens[number].Rows == 0) return nullptr;
  return &StoredScreens[number];
}

constexpr int VerticalStepMilliseconds = 50;
// The sideways slides have no pause of their own; on the PC each step's writes over the bus took
// about this long, so that the wipe was seen. Here they would all land inside one frame.
constexpr int SidewaysStepMilliseconds = 2;

}  // namespace

void CreateScreenBuffer(int number, int rows) {
  if (number < 1 || number > StoredScreenLimit) return;
  rows = std::clamp(rows, 1, ScreenTextRows);
  StoredScreen& screen = StoredScreens[number];
  // Asking again for the same height keeps the stored picture; another height replaces it with
  // blanks.
  if (screen.Rows == rows) return;
  screen.Rows = rows;
  screen.Cells.assign(static_cast<size_t>(rows) * ScreenColumns, VideoCell{' ', 0x07});
}

void CaptureScreen(int number) {
  StoredScreen* screen = Stored(number);
  if (screen == nullptr) return;
  // Copies from the top of the screen as many rows as the buffer has, so Cells must keep the size
  // that CreateScreenBuffer gave it.
  std::memcpy(screen->Cells.data(), VideoMemory(), screen->Cells.size() * sizeof(VideoCell));
  BiosGetCursorPosition(screen->CursorColumn, screen->CursorRow);
  BiosGetCursorShape(screen->CursorStart, screen->CursorEnd);
}

void WipeInScreen(int number, int way) {
  StoredScreen* screen = Stored(number);
  if (screen == nullptr) return;
  VideoCell* cells = VideoMemory();
  const int rows = screen->Rows;
  auto storedCell = [&](int column, int row) { return screen->Cells[static_cast<size_t>(row) * ScreenColumns + column]; };
  if (way == 0 || way == 1) {
    // A row a step: after step k the stored screen's edge stands k rows in.
    for (int step = 1; step <= rows; ++step) {
      for (int k = 0; k < step; ++k) {
        int source = way == 0 ? k : rows - step + k;
        int target = way == 0 ? rows - step + k : k;
        std::memcpy(&cells[target * ScreenColumns], &screen->Cells[static_cast<size_t>(source) * ScreenColumns],
                    sizeof(VideoCell) * ScreenColumns);
      }
      WaitMilliseconds(VerticalStepMilliseconds);
    }
  } else {
    for (int step = 1; step <= ScreenColumns; ++step) {
      for (int row = 0; row < rows; ++row) {
        for (int k = 0; k < step; ++k) {
          int source = way == 2 ? k : ScreenColumns - step + k;
          int target = way == 2 ? ScreenColumns - step + k : k;
          cells[row * ScreenColumns + target] = storedCell(source, row);
        }
      }
      WaitMilliseconds(SidewaysStepMilliseconds);  // deviation: the time a VGA took for the step
    }
  }
  BiosSetCursorPosition(screen->CursorColumn, screen->CursorRow);
  BiosSetCursorShape(screen->CursorStart & 0x1F, screen->CursorEnd & 0x1F);
}
