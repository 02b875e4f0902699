// The console layer's text output in a window, its rows, colours and keys.
#include <gtest/gtest.h>

#include "platform/bios/keyboard_bios.h"
#include "platform/bios/video_bios.h"
#include "platform/console/console.h"
#include "tests/support/test_machine.h"

namespace {

// Each test starts with a fresh machine and an initialised console, writes through the window
// calls, then reads back cells, attributes and the cursor. Window calls, RowText and Cell count
// from 1, while the cell array and BiosSetCursorPosition count from 0.
class Console : public ::testing::Test {
 protected:
  void SetUp() override { InitConsole(); }
  TestMachine machine;
};

TEST_F(Console, StartsWithTheColoursUnderTheCursor) {
  BiosSetCursorPosition(4, 2);
  // The cell under the cursor, which InitConsole must read again: 0x1E is colour 14 on background
  // 1.
  Machine().Display.Cells[2 * ScreenColumns + 4].Attribute = 0x1E;
  InitConsole();
  EXPECT_EQ(CurrentTextAttribute(), 0x1E);
}

TEST_F(Console, WrapsAndScrollsInsideTheWindow) {
  SetTextWindow(11, 3, 14, 4);  // four columns, two rows
  SetTextColor(14);
  SetBackgroundColor(1);
  ClearWindow();
  WriteText("abcdefghij");
  // The text fills rows "abcd", "efgh" and "ij"; the third needs a scroll, so "abcd" is lost.
  EXPECT_EQ(TestMachine::RowText(3).substr(10, 4), "efgh") << "the first row scrolled away";
  EXPECT_EQ(TestMachine::RowText(4).substr(10, 4), "ij  ");
  EXPECT_EQ(TestMachine::RowText(3).substr(9, 1), " ") << "nothing outside the window";
  EXPECT_EQ(TestMachine::Cell(11, 4).Attribute, 0x1E);
  EXPECT_EQ(CursorColumnInWindow(), 3);
  EXPECT_EQ(CursorRowInWindow(), 2);
}

TEST_F(Console, ControlCharacters) {
  SetTextWindow(1, 1, 80, 25);
  ClearWindow();
  WriteText("ab\bX\r\nc");
  EXPECT_EQ(TestMachine::RowText(1).substr(0, 2), "aX");
  EXPECT_EQ(TestMachine::RowText(2).substr(0, 1), "c");
  MoveCursor(1, 1);
  WriteText("\b");
  EXPECT_EQ(CursorColumnInWindow(), 1) << "not past the window's edge";
}

TEST_F(Console, InsertAndDeleteRows) {
  SetTextWindow(1, 2, 80, 4);
  ClearWindow();
  WriteText("one\r\ntwo\r\nthree");
  MoveCursor(1, 1);
  InsertRow();
  // The new row pushes the others down, and "three" falls off the three-row window.
  EXPECT_EQ(TestMachine::RowText(2).substr(0, 5), "     ");
  EXPECT_EQ(TestMachine::RowText(3).substr(0, 3), "one");
  EXPECT_EQ(TestMachine::RowText(4).substr(0, 3), "two");
  MoveCursor(1, 1);
  DeleteRow();
  DeleteRow();
  EXPECT_EQ(TestMachine::RowText(2).substr(0, 3), "two");
  EXPECT_EQ(TestMachine::RowText(4).substr(0, 3), "   ");
}

TEST_F(Console, ColoursSixteenToThirtyOneBlink) {
  SetBackgroundColor(2);
  SetTextColor(20);
  // 20 is 16 + 4: the 16 becomes bit 7, giving 0x80 + 2 * 16 + 4 = 0xA4.
  EXPECT_EQ(CurrentTextAttribute(), 0xA4);
  SetTextColor(4);
  EXPECT_EQ(CurrentTextAttribute(), 0x24);
}

TEST_F(Console, ExtendedKeysComeInTwoReads) {
  KeyboardPressKey(0x4800);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(ReadRawKey(), 0);
  EXPECT_TRUE(KeyWaiting()) << "the scan code is still to be read";
  EXPECT_EQ(ReadRawKey(), 0x48);
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(Console, MovesOutsideTheWindowAreIgnored) {
  SetTextWindow(10, 10, 20, 12);
  MoveCursor(3, 2);
  // The window is 11 columns wide, so column 12 is one too far and the cursor stays put.
  MoveCursor(12, 1);
  EXPECT_EQ(CursorColumnInWindow(), 3);
  EXPECT_EQ(CursorRowInWindow(), 2);
}

}  // namespace
