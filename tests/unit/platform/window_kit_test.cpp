// Box windows and stored screens give back exactly what they took.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/screen_helpers.h"
#include "platform/bios/video_bios.h"
#include "platform/console/console.h"
#include "platform/windows/windows.h"
#include "tests/support/test_machine.h"

namespace {

// Lays a known pattern over the screen, runs box windows, wipes and direct writes on it, and
// compares the cells with copies or computed values. Window calls and Cell count from 1, the BIOS
// cursor calls and VideoMemory from 0.
class WindowKit : public ::testing::Test {
 protected:
  void SetUp() override {
    InitConsole();
    // Letters repeat after 26 cells and attributes after 128, so a cell put back one column or one
    // row off shows up.
    for (int i = 0; i < ScreenCells; ++i) VideoMemory()[i] = VideoCell{static_cast<uint8_t>('A' + i % 26), static_cast<uint8_t>(i % 128)};
  }
  static std::vector<VideoCell> Screen() { return std::vector<VideoCell>(VideoMemory(), VideoMemory() + ScreenCells); }
  static bool Same(const std::vector<VideoCell>& a, const std::vector<VideoCell>& b) {
    return std::memcmp(a.data(), b.data(), a.size() * sizeof(VideoCell)) == 0;
  }
  TestMachine machine;
};

TEST_F(WindowKit, BoxWindowsNestAndGiveBackWhatTheyCovered) {
  std::vector<VideoCell> before = Screen();
  BiosSetCursorPosition(5, 6);
  HideCursor();
  OpenBoxWindow(20, 9, 58, 15, 8, 0, 1);
  EXPECT_EQ(TestMachine::Cell(20, 9).Character, 0xDA);
  EXPECT_EQ(TestMachine::Cell(58, 15).Character, 0xD9);
  EXPECT_EQ(TestMachine::Cell(30, 9).Character, 0xC4);
  EXPECT_EQ(TestMachine::Cell(20, 12).Character, 0xB3);
  EXPECT_EQ(TestMachine::Cell(30, 12).Character, ' ');
  EXPECT_EQ(TestMachine::Cell(20, 9).Attribute, 0x08);
  // Overlaps the first box at columns 20 to 30 of rows 9 and 10, so the windows must close in
  // reverse order to bring the screen back.
  OpenBoxWindow(10, 5, 30, 10, 14, 1, 2);
  CloseBoxWindow();
  CloseBoxWindow();
  EXPECT_TRUE(Same(Screen(), before));
  EXPECT_EQ(OpenBoxWindowCount(), 0);
  int column = 0, row = 0;
  BiosGetCursorPosition(column, row);
  EXPECT_EQ(column, 5);
  EXPECT_EQ(row, 6);
  EXPECT_EQ(Machine().Display.CursorStartLine & 0x20, 0) << "a hidden cursor comes back visible";
}

TEST_F(WindowKit, EveryWayOfTheSlideEndsWithTheStoredScreen) {
  CreateScreenBuffer(1, 25);
  BiosSetCursorPosition(57, 14);
  HideCursor();
  CaptureScreen(1);
  std::vector<VideoCell> captured = Screen();
  for (int way = 0; way < 4; ++way) {
    // Blanks the screen, so that a wipe which draws nothing fails the comparison.
    ClearArea(1, 1, 80, 25, 7, 0);
    // Measured on the machine's own clock, which is why the times can be checked exactly: 25 rows
    // give 1.25 s, 80 columns 160 ms.
    uint64_t start = MachineNanos();
    WipeInScreen(1, way);
    uint64_t elapsed = MachineNanos() - start;
    EXPECT_TRUE(Same(Screen(), captured)) << way;
    if (way < 2) {
      EXPECT_EQ(elapsed, 25 * 50000000ull) << "a row a step, 50 ms after each";
    } else {
      EXPECT_EQ(elapsed, 80 * 2000000ull) << "a column a step, 2 ms each, as a VGA took the writes";
    }
    int column = 0, row = 0;
    BiosGetCursorPosition(column, row);
    EXPECT_EQ(column, 57);
    EXPECT_EQ(row, 14);
    EXPECT_EQ(Machine().Display.CursorStartLine & 0x20, 0);
  }
}

TEST_F(WindowKit, DirectWritesLeaveTheCursorAndColoursAlone) {
  BiosSetCursorPosition(3, 3);
  SetTextColor(5);
  // Columns 79 and 80 take "x" and "y", and "z" goes on to column 1 of row 2. The attribute is 1 *
  // 16 + 14 = 0x1E.
  WriteAtColors(79, 1, 14, 1, "xyz");
  EXPECT_EQ(TestMachine::Cell(79, 1).Character, 'x');
  EXPECT_EQ(TestMachine::Cell(1, 2).Character, 'z') << "a text runs on into the next row";
  EXPECT_EQ(TestMachine::Cell(80, 1).Attribute, 0x1E);
  EXPECT_EQ(CurrentTextAttribute() & 0x0F, 5);
  ClearArea(2, 2, 3, 3, 15, 4);
  EXPECT_EQ(TestMachine::Cell(3, 3).Attribute, 0x4F);
  // One column right of the cleared area, so the pattern must survive: cell 163 holds 'A' + 7, an
  // 'H'.
  EXPECT_EQ(TestMachine::Cell(4, 3).Character, 'A' + (2 * 80 + 3) % 26);
  int column = 0, row = 0;
  BiosGetCursorPosition(column, row);
  EXPECT_EQ(column, 3);
}

}  // namespace
