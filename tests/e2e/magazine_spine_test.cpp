// MAGSHELL from its start to the menus: the fade, the two title screens held by the prompt, the
// sound output (No Sound, without host audio), the menu screen with the bar and the Information
// list, and the list's movements.
#include <gtest/gtest.h>

#include "tests/e2e/magazine_start.h"
#include "tests/rig/rig.h"

namespace {

class MagazineSpine : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHostAudio("none");
    rig.Start("MAGSHELL");
  }

  // Through the fade, both title screens and the sound output to the menus.
  void ReachMenus() {
    PassTitleScreens(rig);
    ChooseNoSound(rig);
    ASSERT_TRUE(rig.WaitForText("Information", 3));
    ASSERT_TRUE(rig.WaitForInputWait());
  }

  Rig rig;
};

TEST_F(MagazineSpine, TitleScreensWaitForAKey) {
  ASSERT_TRUE(rig.WaitForText("Press any key to contin", 25));
  ASSERT_TRUE(rig.WaitForInputWait());
  EXPECT_TRUE(rig.Running());
  EXPECT_FALSE(rig.CursorVisible());
  rig.Type("x");
  ASSERT_TRUE(rig.WaitForText("Press a", 25));
  rig.Type("x");
  ASSERT_TRUE(rig.WaitForText("Output Device", 9)) << "the sound output is asked for next";
}

TEST_F(MagazineSpine, MenuScreenShowsTheBarAndTheInformationList) {
  ReachMenus();
  for (int row : {3, 21}) {
    EXPECT_EQ(rig.Row(row).substr(6, 11), "Information");
    EXPECT_EQ(rig.Attribute(7, row), 0x1B) << "light cyan on blue";
    EXPECT_EQ(rig.Row(row).substr(19, 20), "Korvale Game Reviews");
    EXPECT_EQ(rig.Attribute(20, row), 0x10) << "black on blue";
  }
  // The top edge on row 9 from column 21 to 51, the three rows below, the first highlighted.
  EXPECT_EQ(rig.Row(9).substr(20, 31), std::string(31, '\xDF'));
  EXPECT_EQ(rig.Attribute(22, 10), 0x30) << "the current entry black on cyan";
  EXPECT_EQ(rig.Attribute(22, 11), 0x10) << "the others black on blue";
  EXPECT_EQ(rig.Row(10).substr(14, 7), "\xDE \xDB \xDB\xDB\xDB");
  // Entry 1 of 13: 7 % puts the thumb at column 24.
  EXPECT_EQ(rig.Attribute(24, 14), 0x59);
  EXPECT_EQ(rig.Cell(24, 14).Character, 0xDF);
  EXPECT_EQ(rig.Attribute(22, 14), 0x19);
  EXPECT_FALSE(rig.CursorVisible());
}

TEST_F(MagazineSpine, TheScreensAsKept) {
  ASSERT_TRUE(rig.WaitForText("Press a", 25));
  ASSERT_TRUE(rig.WaitForInputWait());
  std::string title = rig.Dump();
  rig.Type(" ");
  ASSERT_TRUE(rig.WaitForText("Press a", 25));
  ASSERT_TRUE(rig.WaitUntil([&] { return rig.Dump().substr(0, 24 * 81) != title.substr(0, 24 * 81); }));
  rig.Type(" ");
  ChooseNoSound(rig);
  ASSERT_TRUE(rig.WaitForText("Information", 3));
  ASSERT_TRUE(rig.WaitForInputWait());
  EXPECT_EQ(CompareWithKeptDump(rig, "menu_screen"), "");
  std::string error;
  EXPECT_TRUE(rig.SnapshotPng(std::string(VMQ_TEST_SCRATCH_DIR) + "/menu_screen.png", error)) << error;
}

TEST_F(MagazineSpine, ListMovesAndItsThumbFollows) {
  ReachMenus();
  struct Step {
    const char* Key;
    int HighlightedRow;
    int ThumbColumn;
  };
  // Thirteen entries in three rows.
  const Step steps[] = {
      {"down", 11, 26}, {"down", 12, 28}, {"down", 12, 32},  // entry 4: 30 %
      {"end", 12, 56},  {"home", 10, 24}, {"pgdn", 10, 32},  // entry 4 at the top
      {"up", 10, 28},   {"pgup", 10, 24},
  };
  for (const Step& step : steps) {
    std::string key = step.Key;
    if (key == "down") rig.PressDown();
    if (key == "up") rig.PressUp();
    if (key == "end") rig.PressEnd();
    if (key == "home") rig.PressHome();
    if (key == "pgdn") rig.PressPageDown();
    if (key == "pgup") rig.PressPageUp();
    SCOPED_TRACE(key);
    EXPECT_EQ(rig.Attribute(22, step.HighlightedRow), 0x30);
    EXPECT_EQ(rig.Attribute(step.ThumbColumn, 14), 0x59);
  }
}

TEST_F(MagazineSpine, MouseMovesTheSelection) {
  ReachMenus();
  // A row of pointer motion is a step; sideways moves switch menus (later), moves up at the
  // first entry do nothing.
  rig.MoveMouse(0, 1);
  EXPECT_EQ(rig.Attribute(22, 11), 0x30);
  rig.MoveMouse(0, 1);
  EXPECT_EQ(rig.Attribute(22, 12), 0x30);
  rig.MoveMouse(0, -1);
  EXPECT_EQ(rig.Attribute(22, 11), 0x30);
  rig.MoveMouse(0, -1);
  rig.MoveMouse(0, -1);
  EXPECT_EQ(rig.Attribute(22, 10), 0x30);
  EXPECT_EQ(rig.Attribute(24, 14), 0x59);
}

TEST_F(MagazineSpine, EscapeQuitsWithABlankScreen) {
  ReachMenus();
  rig.PressEscape();
  ASSERT_TRUE(rig.WaitForText("Press a", 25)) << "the closing screen";
  rig.Type(" ");
  ASSERT_EQ(rig.WaitForExit(), 0);
  EXPECT_EQ(rig.Row(1), std::string(80, ' '));
  EXPECT_EQ(rig.Attribute(1, 1), 0x0F);
  EXPECT_EQ(rig.CursorColumn(), 1);
  EXPECT_EQ(rig.CursorRow(), 1);
  EXPECT_TRUE(rig.CursorVisible());
}

TEST_F(MagazineSpine, CtrlBreakEndsTheShellWith255) {
  ReachMenus();
  rig.CtrlBreak();
  ASSERT_EQ(rig.WaitForExit(), 255);
  EXPECT_TRUE(rig.ScreenText().find("^C") != std::string::npos);
}

}  // namespace
