// The whole magazine in its menus, under the rig with the turbo clock: the install renames, every
// kind of entry, the art lists and their modes, the dialogs, and every way the shell ends with
// what the disk holds afterwards.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>

#include "platform/bios/mouse_driver.h"
#include "platform/machine/machine.h"
#include "tests/e2e/magazine_start.h"
#include "tests/rig/rig.h"

namespace {

// Plays the whole shell from its title screens to its exit and checks both the screen and the file
// names on the disk. ReachMenus starts MAGSHELL and passes both title screens, after which the
// install has renamed the delivered files to program names. SwitchTo and the key presses then lead
// to an entry, and HighlightedRow and HasOnly read back the current entry and the disk. Quitting,
// rebooting and a power-off give the delivered names back, while a run-time error and Ctrl-Break
// leave the program names in place.
const std::array<std::string, 12> DeliveredNames{"TOLPEX1.DAT", "TOLPEX2.DAT", "TOLPEX3.DAT", "TOLPEX4.DAT",
                                                 "TOLPEX5.DAT", "TOLPEX6.DAT", "TOLPEX7.DAT", "TOLPEX8.DAT",
                                                 "TOLPEX9.DAT", "TOLPEX10.DAT", "TOLPEX11.DAT", "TOLPEX12.DAT"};
// Pairs with DeliveredNames by position: TOLPEX3.DAT becomes VUNO3.EXE, which the test of a taken
// name relies on. HasOnly looks only at which names exist, so it would not notice two files
// swapped.
const std::array<std::string, 12> ProgramNames{"VUNO.EXE",  "VUNO2.EXE", "VUNO3.EXE", "NEWKRV.EXE",
                                               "VUNO4.EXE", "VUNO5.EXE", "VUNO6.EXE", "VUNO7.EXE",
                                               "VUNO8.EXE", "VUNO9.EXE", "VUNO10.EXE", "KRVVIEW.EXE"};

class Magazine : public ::testing::Test {
 protected:
  // Through the title screens, the sound output and the install screen to the Information list.
  void ReachMenus() {
    StartMagazineWithoutSound(rig);
    ASSERT_TRUE(rig.WaitForText("Information", 3));
    ASSERT_TRUE(rig.WaitForInputWait());
  }
  bool HasOnly(const std::array<std::string, 12>& present, const std::array<std::string, 12>& absent) {
    for (const std::string& name : present)
      if (!rig.FileExists(name)) return false;
    for (const std::string& name : absent)
      if (rig.FileExists(name)) return false;
    return true;
  }
  // The row of the list's current entry (black on cyan), or 0.
  int HighlightedRow() {
    for (int row = 1; row <= 25; ++row)
      if (rig.Attribute(40, row) == 0x30) return row;
    return 0;
  }
  void SwitchTo(int menu) {
    for (int i = 1; i < menu; ++i) rig.PressRight();
  }
  // An action's end: the press-any-key prompt or a viewer, then the slide back to the menus.
  void EndActionWithKey() {
    rig.Type(" ");
    ASSERT_TRUE(rig.WaitForText("Information", 3));
  }

  Rig rig;
};

TEST_F(Magazine, InstallsTheViewerProgramsAndGivesThemBackAtQuit) {
  ReachMenus();
  EXPECT_TRUE(HasOnly(ProgramNames, DeliveredNames));
  // Palette levels run from 0 to 63, and 42 is the red level of the standard light grey.
  EXPECT_EQ(rig.Display().Dac[7][0], 42) << "the mode set after the install brings light grey back";
  rig.PressEscape();
  ASSERT_TRUE(rig.WaitForText("Press a", 25)) << "the closing screen";
  rig.Type("q");
  ASSERT_EQ(rig.WaitForExit(), 0);
  EXPECT_TRUE(HasOnly(DeliveredNames, ProgramNames));
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(rig.Row(row), std::string(80, ' ')) << row;
  // Row gives characters without colours, so the attribute of the cleared screen needs its own
  // check.
  EXPECT_EQ(rig.Attribute(40, 12), 0x0F);
  EXPECT_EQ(rig.CursorColumn(), 1);
  EXPECT_EQ(rig.CursorRow(), 1);
  EXPECT_TRUE(rig.CursorVisible());
  EXPECT_EQ(rig.KeysWaiting(), 1) << "the key that ended the closing screen is still waiting";
}

TEST_F(Magazine, AnInformationScreenAndTheSlideBack) {
  ReachMenus();
  for (int i = 0; i < 4; ++i) rig.PressDown();
  // Taken with the fifth entry current, so the comparison after the slide also covers the
  // highlight and the list's position.
  std::string menu = rig.Dump();
  rig.PressEnter();
  ASSERT_TRUE(rig.WaitForText("Press a", 25));
  EXPECT_EQ(rig.Row(3).find("Information"), std::string::npos) << "the information screen, not the menus";
  rig.Type(" ");
  ASSERT_TRUE(rig.WaitForText("Information", 3));
  ASSERT_TRUE(rig.WaitForInputWait());
  EXPECT_EQ(rig.Dump(), menu) << "the captured menu slides back cell for cell, the entry kept";
  EXPECT_FALSE(rig.CursorVisible());
}

TEST_F(Magazine, AnArticleFromTheInformationMenu) {
  ReachMenus();
  rig.PressEnter();
  // The wait is for the menu heading to go, which does not depend on what the article says. Unlike
  // an information screen, the reader has no prompt, and Esc alone leads back to the menus.
  ASSERT_TRUE(rig.WaitUntil([&] { return rig.Row(3).find("Information") == std::string::npos; }));
  ASSERT_TRUE(rig.WaitForInputWait());
  rig.PressPageDown();
  rig.PressEscape();
  ASSERT_TRUE(rig.WaitForText("Information", 3));
  EXPECT_TRUE(rig.Running());
}

TEST_F(Magazine, ReviewsInBothViewers) {
  ReachMenus();
  SwitchTo(2);
  // The second round presses Down twice from entry 1, which works only because the first round
  // came back with that entry still current. Entry 1 is on row 10 and entry 3 on row 12.
  for (int entry : {1, 3}) {
    if (entry == 3) {
      rig.PressDown();
      rig.PressDown();
    }
    rig.PressEnter();
    ASSERT_TRUE(rig.WaitUntil([&] { return rig.Row(3).find("Korvale Game Reviews") == std::string::npos; }));
    ASSERT_TRUE(rig.WaitForInputWait());
    rig.PressEscape();
    ASSERT_TRUE(rig.WaitForText("Korvale Game Reviews", 3));
    ASSERT_TRUE(rig.WaitForInputWait());
    EXPECT_EQ(HighlightedRow(), entry == 1 ? 10 : 12) << "the same entry is current";
  }
}

TEST_F(Magazine, AnAnimationFromTheGalleryAndTheGalleryRules) {
  ReachMenus();
  SwitchTo(4);
  rig.PressEnter();  // the gallery
  ASSERT_TRUE(rig.WaitForInputWait());
  EXPECT_EQ(rig.Row(3).find("Information"), std::string::npos) << "the gallery's own screen";
  rig.PressRight();
  rig.PressLeft();  // sideways keys do nothing in the gallery
  for (int i = 0; i < 4; ++i) rig.PressDown();  // entry 5: VUNO8 "1"
  rig.PressEnter();
  ASSERT_TRUE(rig.WaitForText("Press a", 25));
  rig.Type(" ");
  ASSERT_TRUE(rig.WaitForInputWait());
  rig.PressEscape();  // back to the art menu on the menu screen
  ASSERT_TRUE(rig.WaitForText("ANSi Artwork", 3));
  // The highlighted title in the bar is light cyan on blue, and column 52 lies in the art menu's
  // title.
  EXPECT_EQ(rig.Attribute(52, 3), 0x1B);
  EXPECT_EQ(HighlightedRow(), 10) << "the art menu opens at its first entry";
}

TEST_F(Magazine, AContentEntryWithoutTheOverlayEndsWithError208) {
  rig.RemoveFile("Vmq#1.OVR");
  ReachMenus();
  SwitchTo(4);
  rig.PressEnter();
  ASSERT_TRUE(rig.WaitForInputWait());
  rig.PressEnter();  // gallery entry 1: content routine 8
  EXPECT_EQ(rig.WaitForExit(), 208);
  // Written at the cursor after the position bar's track, so it wraps onto the next row.
  std::string screen;
  for (int row = 1; row <= 25; ++row) screen += rig.Row(row);
  EXPECT_NE(screen.find("Runtime error 208 at "), std::string::npos);
  EXPECT_TRUE(HasOnly(ProgramNames, DeliveredNames)) << "a run-time error renames nothing back";
}

TEST_F(Magazine, EscapeAfterLeavingTheTopTenSidewaysStaysInTheMenu) {
  ReachMenus();
  // The route matters: the top ten is left sideways twice, so the art mode is still set when Esc
  // comes. The first Esc then only redraws the menu screen, and it takes a second one to quit.
  SwitchTo(4);
  rig.PressDown();
  rig.PressEnter();  // the top ten
  ASSERT_TRUE(rig.WaitForInputWait());
  rig.PressRight();  // to the departure menu, the art mode still the top ten
  ASSERT_TRUE(rig.WaitForText("Quit Magazine"));
  rig.PressLeft();
  ASSERT_TRUE(rig.WaitForInputWait());
  EXPECT_EQ(rig.ScreenText().find("Quit Magazine"), std::string::npos) << "the top ten again";
  rig.PressRight();
  rig.PressEscape();  // redraws the menu screen and stays in the departure menu
  ASSERT_TRUE(rig.WaitForText("Quit Magazine"));
  EXPECT_EQ(rig.Attribute(66, 3), 0x1B);
  EXPECT_TRUE(rig.Running());
  rig.PressEscape();  // now it quits
  ASSERT_TRUE(rig.WaitForText("Press a", 25));
  rig.Type(" ");
  EXPECT_EQ(rig.WaitForExit(), 0);
}

TEST_F(Magazine, TheRightButtonSelectsLikeEnter) {
  ReachMenus();
  for (int i = 0; i < 4; ++i) rig.PressDown();
  // Bit 1 of the button mask, value 2, is the right button.
  rig.ClickMouse(2);
  ASSERT_TRUE(rig.WaitForText("Press a", 25));
  rig.Type(" ");
  ASSERT_TRUE(rig.WaitForText("Information", 3));
  ASSERT_TRUE(rig.WaitForInputWait());
  rig.PressRight();  // a menu switch after it behaves as always
  EXPECT_EQ(rig.Attribute(20, 3), 0x1B);
  EXPECT_TRUE(rig.Running());
}

TEST_F(Magazine, AClickWhileNothingReadsTheMouseSelectsNothingLater) {
  UseHostAudio("none");
  rig.Start("MAGSHELL");
  ASSERT_TRUE(rig.WaitForText("Press a", 25));
  rig.HoldMouseButtons(MouseLeftBit);  // on title screen 1, whose prompt reads keys only
  rig.HoldMouseButtons(0);
  rig.Type(" ");
  ASSERT_TRUE(rig.WaitForText("Press a", 25));
  rig.Type(" ");
  ChooseNoSound(rig);
  ASSERT_TRUE(rig.WaitForText("Information", 3));
  ASSERT_TRUE(rig.WaitForInputWait());
  std::string menu = rig.Dump();
  EXPECT_EQ(HighlightedRow(), 10) << "the menu waits; Table of Contents did not open";
  // The same in the colour chooser, which reads raw keys: the click is not the list's.
  rig.PressF(3);
  ASSERT_TRUE(rig.WaitForText("Select Color"));
  rig.HoldMouseButtons(MouseRightBit);
  rig.HoldMouseButtons(0);
  rig.PressEscape();
  ASSERT_TRUE(rig.WaitForInputWait());
  EXPECT_EQ(rig.Dump(), menu);
  EXPECT_TRUE(rig.Running());
}

TEST_F(Magazine, AButtonOnTheArtTopListOpensTheSubListAndAHeldOneSelectsOnce) {
  ReachMenus();
  SwitchTo(4);
  // Held down on the gallery entry: the gallery opens, and its entry 1 is not run however long
  // the button stays down (the turbo clock makes every wait of the reader take no time).
  rig.HoldMouseButtons(MouseLeftBit);
  ASSERT_TRUE(rig.WaitForText("The Gallery Opens", 9));
  ASSERT_TRUE(rig.WaitForInputWait());
  ASSERT_TRUE(rig.WaitForInputWait());
  EXPECT_EQ(rig.Row(25).find("Press a"), std::string::npos) << "no entry of the gallery ran";
  EXPECT_TRUE(rig.Running());
  rig.HoldMouseButtons(0);
  rig.PressEscape();  // back to the art menu
  ASSERT_TRUE(rig.WaitForText("ANSi Artwork", 3));
  // The right button on the second entry opens the top ten, and never ends the shell.
  rig.PressDown();
  rig.ClickMouse(MouseRightBit);
  ASSERT_TRUE(rig.WaitForText("Lantern Wharf", 10));
  EXPECT_TRUE(rig.Running());
  rig.PressEscape();
  ASSERT_TRUE(rig.WaitForText("ANSi Artwork", 3));
  EXPECT_TRUE(rig.Running());
}

TEST_F(Magazine, ColourChooserLeavesTheScreenAsItWas) {
  ReachMenus();
  std::string menu = rig.Dump();
  rig.PressF(3);
  ASSERT_TRUE(rig.WaitForText("Select Color"));
  // The indicator's column is the colour plus 30, so colour 8 is at 38 and one step right puts it
  // at 39 for colour 9.
  EXPECT_EQ(rig.Cell(38, 12).Character, 0x1F) << "the indicator over colour 8";
  rig.PressRight();
  EXPECT_EQ(rig.Cell(39, 12).Character, 0x1F);
  // The mask keeps the text colour and drops the background, so the sample must be in the newly
  // chosen colour 9.
  EXPECT_EQ(rig.Attribute(33, 10) & 0x0F, 9);
  rig.PressEscape();
  ASSERT_TRUE(rig.WaitForInputWait());
  EXPECT_EQ(rig.Dump(), menu);
  EXPECT_FALSE(rig.CursorVisible());
}

TEST_F(Magazine, RebootShowsTheClosingScreenAndPowersTheMachineOff) {
  ReachMenus();
  SwitchTo(5);
  rig.PressDown();
  rig.PressEnter();
  ASSERT_TRUE(rig.WaitForText("Press a", 25));
  rig.Type(" ");
  EXPECT_EQ(rig.WaitForExit(), 0);
  // The program itself ends with 0, so the reboot can be told from an ordinary quit only by the
  // reason left in the machine.
  EXPECT_EQ(Machine().PowerOff.load(), MachineResetReason);
  EXPECT_TRUE(HasOnly(DeliveredNames, ProgramNames));
  EXPECT_EQ(rig.Attribute(1, 1), 0x0F);
}

TEST_F(Magazine, APowerOffGivesTheProgramsTheirNamesBack) {
  ReachMenus();
  RequestPowerOff(15);
  // A power-off request ends with 128 plus its number, here 143. No key is sent, so the names must
  // come back without the closing screen's prompt being answered.
  EXPECT_EQ(rig.WaitForExit(), 128 + 15);
  EXPECT_TRUE(HasOnly(DeliveredNames, ProgramNames));
}

TEST_F(Magazine, CtrlBreakLeavesTheProgramNames) {
  ReachMenus();
  rig.CtrlBreak();
  EXPECT_EQ(rig.WaitForExit(), 255);
  EXPECT_TRUE(HasOnly(ProgramNames, DeliveredNames));
}

TEST_F(Magazine, AMissingProgramStopsTheInstallWithError2) {
  rig.RemoveFile("TOLPEX1.DAT");
  StartMagazineWithoutSound(rig);
  EXPECT_EQ(rig.WaitForExit(), 2);
  EXPECT_NE(rig.ScreenText().find("Runtime error 2 at "), std::string::npos);
  EXPECT_TRUE(rig.FileExists("TOLPEX2.DAT")) << "nothing after the failed pair is renamed";
}

TEST_F(Magazine, ATakenProgramNameStopsTheInstallWithError5AndIsNotOverwritten) {
  { std::ofstream(rig.PathOf("VUNO3.EXE")) << "not ours"; }
  StartMagazineWithoutSound(rig);
  EXPECT_EQ(rig.WaitForExit(), 5);
  std::ifstream kept(rig.PathOf("VUNO3.EXE"));
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), "not ours");
  EXPECT_TRUE(rig.FileExists("VUNO.EXE")) << "pairs 1 and 2 stay renamed";
  EXPECT_TRUE(rig.FileExists("VUNO2.EXE"));
  EXPECT_TRUE(rig.FileExists("TOLPEX3.DAT"));
}

}  // namespace
