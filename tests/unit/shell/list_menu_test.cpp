// The list menu's layout and its keys, driven in-process with keys queued in advance; a hook
// ends the list at the key 'q'.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "common/key_codes.h"
#include "platform/bios/keyboard_bios.h"
#include "platform/console/console.h"
#include "platform/keyinput/keyinput.h"
#include "platform/windows/windows.h"
#include "shell/list_menu.h"
#include "shell/menu_tables.h"
#include "tests/support/test_machine.h"

namespace {

// Show queues 'q' behind the test's own keys, so those are handled before this ends the list.
void EndAtQ(KeyCode& key, uint8_t) {
  if (key == 'q') ListDone = 1;
}

// The machine is a member, so it is constructed before SetUp runs and lasts through the test body.
class ListMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    InitConsole();
    InitFastScreen();
    InitKeyInput();
    InitListMenu();
    // The layout is global and GalleryPlaceOfThePositionBar and the width test change it, so it is
    // reset before each test.
    ResetListLayout();
    ArtMenuMode = ArtTopList;
    KeyHook = EndAtQ;
    // With 0 the list opens at entry 1. A test sets 1 between two Show calls to go on from where
    // the last one stopped.
    ListKeepPosition = 0;
  }
  // Fills the items with "1. Entry", "2. Entry" and so on, queues the keys and then runs the list
  // to its end. What the tests read afterwards is the state and the screen left by the last key.
  // The count is passed on in 8 bits, so it must not exceed 255.
  void Show(int count, std::initializer_list<uint16_t> keys) {
    items.resize(count);
    for (int i = 0; i < count; ++i) SetMenuItem(items[i], std::to_string(i + 1) + ". Entry");
    for (uint16_t key : keys) KeyboardPressKey(key);
    KeyboardPressKey(0x1071);  // q
    ShowListMenu(items.data(), MenuItemSize, static_cast<uint8_t>(count));
  }
  // Finds the highlight by its colour in column 22, where the entry text starts. 0 means that no
  // row has it.
  static int HighlightedRow() {
    for (int row = 1; row <= 25; ++row)
      if (TestMachine::Cell(22, row).Attribute == 0x30) return row;
    return 0;
  }
  // The leftmost cell in the thumb's colour counts as its place; 0 means no thumb in that row.
  static int ThumbColumn(int row) {
    for (int column = 1; column <= 80; ++column)
      if (TestMachine::Cell(column, row).Attribute == 0x59) return column;
    return 0;
  }
  TestMachine machine;
  std::vector<MenuItem> items;
};

// BIOS key words: the scan code in the high byte, the character in the low byte. Cursor keys have
// no character, so their low byte is 0, while 'q' is 0x1071.
constexpr uint16_t Down = 0x5000, Up = 0x4800, End = 0x4F00, PageDown = 0x5100, PageUp = 0x4900;

TEST_F(ListMenu, ShellLayoutOfThirteenEntries) {
  Show(13, {});
  // RowText is indexed from 0 and Cell from 1, so substr(20, 31) covers columns 21 to 51.
  EXPECT_EQ(TestMachine::RowText(9).substr(20, 31), std::string(31, '\xDF'));
  EXPECT_EQ(TestMachine::Cell(21, 9).Attribute, 0x19);
  EXPECT_EQ(TestMachine::RowText(10).substr(21, 8), "1. Entry");
  EXPECT_EQ(TestMachine::RowText(12).substr(21, 8), "3. Entry");
  EXPECT_EQ(HighlightedRow(), 10);
  EXPECT_EQ(ThumbColumn(14), 24);
  // A normal row: blanks and a light blue block left, blue blocks, the field, a block right.
  EXPECT_EQ(TestMachine::RowText(11).substr(14, 7), "    \xDB\xDB\xDB");
  EXPECT_EQ(TestMachine::Cell(19, 11).Attribute, 0x09);
  EXPECT_EQ(TestMachine::Cell(20, 11).Attribute, 0x01);
  EXPECT_EQ(TestMachine::Cell(61, 11).Character, 0xDB);
  EXPECT_EQ(TestMachine::Cell(61, 11).Attribute, 0x09);
  // The highlighted row's right piece, with the cell before it left as the normal row drew it.
  EXPECT_EQ(TestMachine::RowText(10).substr(62, 3), "\xDB \xDD");
  EXPECT_EQ(TestMachine::Cell(63, 10).Attribute, 0x03);
  // The hook runs with the colours and the cursor the position bar left.
  EXPECT_EQ(CurrentTextAttribute(), 0x19);
}

TEST_F(ListMenu, MovesThroughThirteenEntries) {
  Show(13, {Down, Down, Down});
  EXPECT_EQ(ListCurrentItem(), 4);
  EXPECT_EQ(ListFirstVisible(), 2);
  // Entries 2 to 4 are visible from row 10 on, so entry 4 stands in row 10 + (4 - 2) = 12.
  EXPECT_EQ(HighlightedRow(), 12);
  EXPECT_EQ(ThumbColumn(14), 32);
  ListKeepPosition = 1;
  Show(13, {End});
  EXPECT_EQ(ListCurrentItem(), 13);
  EXPECT_EQ(ListFirstVisible(), 11);
  EXPECT_EQ(ThumbColumn(14), 56);
  // Starts at 13 with 11 on top. Down stays at 13; four Ups reach 9, and the list scrolls only
  // once the entry would leave the top, so 9 is now the first visible.
  Show(13, {Down, Up, Up, Up, Up});
  EXPECT_EQ(ListCurrentItem(), 9);
  EXPECT_EQ(ListFirstVisible(), 9);
}

TEST_F(ListMenu, PagesThroughTwentyFiveEntries) {
  Show(25, {PageDown});
  EXPECT_EQ(ListCurrentItem(), 4);
  EXPECT_EQ(ListFirstVisible(), 4);
  ListKeepPosition = 1;
  // End gives 25, Up 24, and PageDown stops at 25 instead of going on to 27. The last page stays
  // full: 23 to 25.
  Show(25, {End, Up, PageDown});
  EXPECT_EQ(ListCurrentItem(), 25);
  EXPECT_EQ(ListFirstVisible(), 23);
  // Entry and first visible both go back by three, from 25 and 23 to 22 and 20.
  Show(25, {PageUp});
  EXPECT_EQ(ListCurrentItem(), 22);
  EXPECT_EQ(ListFirstVisible(), 20);
}

TEST_F(ListMenu, TwoEntriesDoNotScroll) {
  Show(2, {PageDown});
  EXPECT_EQ(ListCurrentItem(), 2);
  ListKeepPosition = 1;
  Show(2, {PageUp, Up, Down, Down});
  EXPECT_EQ(ListCurrentItem(), 2);
  EXPECT_EQ(ListFirstVisible(), 1);
}

TEST_F(ListMenu, GalleryPlaceOfThePositionBar) {
  ArtMenuMode = ArtGallery;
  ListMenuSettingsRecord.AnchorColumn = 35;
  ListMenuSettingsRecord.TopRow = 8;
  ListMenuSettingsRecord.VisibleRows = 10;
  // Ten rows a page: entries 11 and 21, then six more to 27.
  Show(54, {PageDown, PageDown, Down, Down, Down, Down, Down, Down});
  EXPECT_EQ(ListCurrentItem(), 27);
  EXPECT_EQ(ThumbColumn(20), 52);
  EXPECT_EQ(TestMachine::Cell(36, 20).Character, 0xDF);
  EXPECT_EQ(TestMachine::Cell(74, 21).Character, 0xDC);
  ListKeepPosition = 1;
  Show(54, {End});
  EXPECT_EQ(ThumbColumn(20), 70);
}

TEST_F(ListMenu, SpaceTagsAndTheRightButtonSetsEscaped) {
  // Cleared first, so that a 1 afterwards can only come from this run's Esc.
  ListEscaped = 0;
  Show(3, {0x3920, 0x011B});
  EXPECT_EQ(ListTags[1], 1);
  EXPECT_EQ(ListEscaped, 1) << "Esc sets the flag, and the list goes on";
}

TEST_F(ListMenu, WidthFollowsTheLongestEntryWhenNotSet) {
  // Width 0 asks for a measured field: the longest entry has 9 characters, and one more makes 10.
  ListMenuSettingsRecord.ItemWidth = 0;
  items.resize(2);
  SetMenuItem(items[0], "12345");
  SetMenuItem(items[1], "123456789");
  KeyboardPressKey(0x1071);
  ShowListMenu(items.data(), MenuItemSize, 2);
  // Field width 10: the right block stands over the field's last cell, column 21 + 10.
  EXPECT_EQ(TestMachine::Cell(31, 11).Character, 0xDB);
  EXPECT_EQ(TestMachine::Cell(31, 11).Attribute, 0x09);
}

TEST_F(ListMenu, EnterEndsTheList) {
  // No 'q' is queued here, so ListDone can only have been set by Enter.
  KeyboardPressKey(0x1C0D);
  items.resize(3);
  ShowListMenu(items.data(), MenuItemSize, 3);
  EXPECT_EQ(ListDone, 1);
}

}  // namespace
