// The sound output as the reader meets it in the whole shell: the question when the emulated PC
// carries a Sound Blaster (host audio open through a recording), the device chooser when it does
// not or when NOSB says so, the song chooser with its preview, and the sound dialog on F2.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/music_control.h"
#include "tests/e2e/magazine_start.h"
#include "tests/rig/rig.h"

namespace {

// DOS text attributes: the high four bits are the background, the low four the foreground, so 0x1F
// is white (15) on blue (1).
constexpr uint8_t WhiteOnBlack = 0x0F, WhiteOnBlue = 0x1F, YellowOnBlack = 0x0E, DarkGreyOnBlack = 0x08;

// GoogleTest builds a new fixture for each test, so no test sees the screen, files or settings of
// another one's rig. Cell and Attribute count columns from 1, while substr on a Row counts from 0:
// column 31 is index 30.
class SoundStartup : public ::testing::Test {
 protected:
  // Host audio as a recording into the rig's folder: the emulated card is there.
  void StartWithCard(const std::string& argument = "") {
    UseHostAudio("wav:" + rig.PathOf("recording.wav"));
    rig.Start("MAGSHELL", argument);
    PassTitleScreens(rig);
  }
  // Returns with the device chooser on screen. A failed ASSERT here leaves only this helper; the
  // failure is recorded, but the calling test runs on.
  void StartWithoutCard() {
    UseHostAudio("none");
    rig.Start("MAGSHELL");
    PassTitleScreens(rig);
    ASSERT_TRUE(rig.WaitForText("Output Device", 9));
  }
  bool QuestionShown() { return rig.WaitForText("Use It?", 13); }
  // A key of the step tables by its name: Escape, an arrow, Space, F5, or a character as typed.
  void PressNamed(const std::string& name) {
    if (name == "Escape") {
      rig.PressEscape();
    } else if (name == "Up") {
      rig.PressUp();
    } else if (name == "Down") {
      rig.PressDown();
    } else if (name == "Left") {
      rig.PressLeft();
    } else if (name == "Right") {
      rig.PressRight();
    } else if (name == "Space") {
      rig.Type(" ");
    } else if (name == "F5") {
      rig.PressF(5);
    } else if (name.size() == 1) {
      rig.Type(name);
    } else {
      // A misspelt name in a step table fails the test instead of passing as a key that does
      // nothing. "mouse" is no key either, so the tables' loops handle it before they call this.
      ADD_FAILURE() << "no key is named " << name;
    }
  }
  // The question's highlighted word: 1 Yes, 2 No.
  int YesNoHighlighted() {
    // The question's text starts at column 32, which puts the Y of Yes at 41 and the N of No at
    // 47. Both words are compared, so both lit or neither lit gives 0 and matches no expected
    // choice.
    if (rig.Attribute(41, 13) == WhiteOnBlue && rig.Attribute(47, 13) == WhiteOnBlack) return 1;
    if (rig.Attribute(41, 13) == WhiteOnBlack && rig.Attribute(47, 13) == WhiteOnBlue) return 2;
    return 0;
  }
  // The chooser's highlighted entry, 1..5, or 0.
  int DeviceHighlighted() {
    // A second highlighted entry turns the result into -1, so a highlight left behind by a move
    // fails the comparison. Column 27 is the first letter of the name, after "1. ", because the
    // number itself is not highlighted.
    int found = 0;
    for (int entry = 1; entry <= 5; ++entry)
      if (rig.Attribute(27, 10 + entry) == WhiteOnBlue) found = found == 0 ? entry : -1;
    return found;
  }
  // The song chooser's highlighted title, 1..5, or 0.
  int SongHighlighted() {
    // Works as DeviceHighlighted does, with -1 for more than one. Column 32 is the first of the
    // two blanks before the title, which belong to the highlighted bar.
    int found = 0;
    for (int song = 1; song <= 5; ++song)
      if (rig.Attribute(32, 10 + song) == WhiteOnBlue) found = found == 0 ? song : -1;
    return found;
  }
  // Needs the song chooser to be open or about to open; Enter accepts whichever song is
  // highlighted.
  void ReachMenusFromSongChooser() {
    ASSERT_TRUE(rig.WaitForText("listen to the highlighted song", 9));
    rig.PressEnter();
    ASSERT_TRUE(rig.WaitForText("Information", 3));
  }
  // The device the sound dialog shows for CurrentDevice.
  std::string DeviceInTheDialog() {
    // Works from the menus and closes the dialog again, so the caller is back where it was. The
    // value fills 26 columns from column 31, hence the padded names in the expectations. Without a
    // dialog the returned text makes the comparison fail with a readable reason.
    rig.PressF(2);
    if (!rig.WaitForText("Sound Configuration.", 6)) return "no dialog";
    std::string device = rig.Row(8).substr(30, 26);
    rig.PressEscape();
    return device;
  }

  Rig rig;
};

TEST_F(SoundStartup, TheQuestionOffersTheCardAndOnlyItsKeysMoveTheChoice) {
  StartWithCard();
  ASSERT_TRUE(QuestionShown());
  EXPECT_EQ(rig.Row(10).substr(18, 43), "A Soundblaster Was Detected on your system.");
  EXPECT_EQ(rig.Attribute(19, 10), WhiteOnBlack);
  EXPECT_EQ(rig.Row(11).substr(26, 28), "12mhz is Recomended Atleast.");
  EXPECT_EQ(rig.Row(13).substr(31, 18), "Use It?  Yes   No ");
  EXPECT_EQ(rig.Attribute(32, 13), YellowOnBlack);
  // Two opposite corners fix the frame's place and size: columns 10 to 70, rows 9 to 14.
  EXPECT_EQ(rig.Cell(10, 9).Character, 0xDA);
  EXPECT_EQ(rig.Cell(70, 14).Character, 0xD9);
  EXPECT_EQ(rig.Attribute(10, 9), DarkGreyOnBlack);
  EXPECT_EQ(YesNoHighlighted(), 1);

  struct Step {
    const char* Name;
    int Choice;
  };
  // The steps build on one another: each starts from the choice the previous one left. Left goes
  // from 1 to 2 and then from 2 to 1, so either arrow toggles, while letters pick their word in
  // either case. Space is tried on both words and changes neither.
  const Step steps[] = {{"Escape", 1}, {"Up", 1},  {"Down", 1}, {"Space", 1}, {"mouse", 1}, {"Left", 2},
                        {"Left", 1},   {"Right", 2}, {"Right", 1}, {"n", 2},     {"y", 1},     {"N", 2},
                        {"Space", 2},  {"Y", 1}};
  for (const Step& step : steps) {
    // As a std::string the name is compared by its text; == on the two char pointers would compare
    // addresses.
    std::string name = step.Name;
    if (name == "mouse") {
      rig.MoveMouse(2, 1);
      rig.ClickMouse(1);
    } else {
      PressNamed(name);
    }
    SCOPED_TRACE(name);
    EXPECT_EQ(YesNoHighlighted(), step.Choice);
    // The question must still be open: no step of the table may answer it.
    EXPECT_TRUE(QuestionShown());
  }
  // The last step, "Y", left Yes highlighted, so Enter takes the card.
  rig.PressEnter();
  ReachMenusFromSongChooser();
  EXPECT_EQ(DeviceInTheDialog(), "Soundblaster              ");
}

TEST_F(SoundStartup, NoToTheQuestionGoesStraightToTheMenus) {
  StartWithCard();
  ASSERT_TRUE(QuestionShown());
  rig.Type("n");
  rig.PressEnter();
  // The song chooser would wait for a key: the menus come only without it.
  ASSERT_TRUE(rig.WaitForText("Information", 3));
  EXPECT_EQ(DeviceInTheDialog(), "No Sound                  ");
}

TEST_F(SoundStartup, OnlyNosbAsTheFirstArgumentTurnsTheQuestionIntoTheChooser) {
  struct Case {
    const char* Argument;
    bool Question;
  };
  // The argument counts only in capitals, as a whole word and in first place; the other three
  // cases vary one of these and still get the question.
  for (const Case& c : {Case{"NOSB", false}, Case{"nosb", true}, Case{"NOSBX", true}, Case{"X NOSB", true}}) {
    SCOPED_TRACE(c.Argument);
    // Each case starts the shell anew with its own folder and recording; the fixture's rig stays
    // unstarted. Ctrl-Break and the wait end one shell before the next case begins.
    Rig each;
    UseHostAudio("wav:" + each.PathOf("recording.wav"));
    each.Start("MAGSHELL", c.Argument);
    PassTitleScreens(each);
    ASSERT_TRUE(each.WaitForText(c.Question ? "Use It?" : "Output Device", c.Question ? 13 : 9));
    each.CtrlBreak();
    each.WaitForExit();
  }
}

TEST_F(SoundStartup, WithoutHostAudioTheChooserOffersFiveOutputs) {
  StartWithoutCard();
  EXPECT_EQ(rig.Row(7).substr(16, 47), "A Soundblaster was NOT detected on your system.");
  EXPECT_EQ(rig.Attribute(17, 7), WhiteOnBlack);
  EXPECT_EQ(rig.Attribute(33, 9), YellowOnBlack);
  // The entries are padded to 30 characters, so the comparison also covers the blanks after the
  // shorter names.
  const char* entries[] = {"1. Pc Speaker (Not Recomended)", "2. Soundblaster (Not Detected)",
                           "3. D/A Converter on LPT1      ", "4. Disney Sound Source (LPT1) ",
                           "5. No Sound                   "};
  for (int entry = 1; entry <= 5; ++entry) EXPECT_EQ(rig.Row(10 + entry).substr(23, 30), entries[entry - 1]);
  EXPECT_EQ(rig.Cell(10, 6).Character, 0xDA);
  EXPECT_EQ(rig.Cell(70, 17).Character, 0xD9);
  EXPECT_EQ(rig.Attribute(24, 11), WhiteOnBlack) << "the number stays in normal colours";
  EXPECT_EQ(DeviceHighlighted(), 1);

  struct Step {
    const char* Name;
    int Entry;
  };
  // Up from 1 wraps to 5 and Down from 5 to 1, with Left and Right doing the same. Digits jump
  // straight to an entry, but 6, 0 and x leave it at 3, as does moving the mouse. The table ends
  // on 3, which Enter then takes.
  const Step steps[] = {{"Up", 5},  {"Down", 1}, {"Left", 5}, {"Right", 1}, {"3", 3},      {"6", 3},
                        {"0", 3},   {"x", 3},    {"mouse", 3}, {"Down", 4},  {"Down", 5},   {"Right", 1},
                        {"5", 5},   {"Up", 4},   {"3", 3}};
  for (const Step& step : steps) {
    std::string name = step.Name;
    if (name == "mouse") {
      rig.MoveMouse(0, 2);
    } else {
      PressNamed(name);
    }
    SCOPED_TRACE(name);
    EXPECT_EQ(DeviceHighlighted(), step.Entry);
  }
  rig.PressEnter();
  ReachMenusFromSongChooser();
  EXPECT_EQ(DeviceInTheDialog(), "D/A Converter on LPT1     ");
}

TEST_F(SoundStartup, TheChooserLeftWithEscapeKeepsThePcSpeakerAndTheSongChooserFollows) {
  StartWithoutCard();
  // Moves the highlight to entry 2 first, so that the Pc Speaker found later shows that Escape
  // drops the highlighted entry and does not accept it.
  rig.PressDown();
  rig.PressEscape();
  ReachMenusFromSongChooser();
  EXPECT_EQ(DeviceInTheDialog(), "Pc Speaker                ");
}

TEST_F(SoundStartup, TheSongChooserMovesWrapsAndPreviews) {
  // The probe program takes the player's name and writes "ran DOT.COM" on the screen, which lets
  // the test see that the preview started it.
  std::filesystem::copy_file(VMQ_PROBE_PROGRAM, rig.PathOf("DOT.COM"));
  rig.RemoveFile("VMQ#1.DAT");  // song 1 fails to start: its message shows
  StartWithoutCard();
  rig.PressEnter();
  ASSERT_TRUE(rig.WaitForText("listen to the highlighted song", 9));
  ASSERT_TRUE(rig.WaitForInputWait());
  // The expected titles come from the shell's own SongTable, with two blanks on either side.
  for (int song = 1; song <= 5; ++song)
    EXPECT_EQ(rig.Row(10 + song).substr(31, 17), std::string("  ") + SongTable[song - 1].Title + "  ");
  EXPECT_EQ(SongHighlighted(), 1);
  EXPECT_EQ(rig.Attribute(32, 12), DarkGreyOnBlack) << "the other titles in dark grey";

  struct Step {
    const char* Name;
    int Song;
  };
  // Besides the wraps at both ends, x, Space and F5 must not move the highlight. The last step
  // returns to song 1, whose file was removed, and the preview below relies on that for its error
  // message.
  const Step steps[] = {{"Up", 5},   {"Down", 1}, {"Left", 5}, {"Right", 1}, {"Right", 2}, {"Left", 1},
                        {"x", 1},    {"Space", 1}, {"F5", 1},  {"Down", 2},  {"Up", 1}};
  for (const Step& step : steps) {
    std::string name = step.Name;
    PressNamed(name);
    SCOPED_TRACE(name);
    EXPECT_EQ(SongHighlighted(), step.Song);
  }

  // The preview: the prompt, DOT.COM started, the spinner until a key.
  rig.PressF(1);
  ASSERT_TRUE(rig.WaitForText("Press any key to stop", 1));
  EXPECT_EQ(rig.Row(1).substr(29, 21), "Press any key to stop");
  EXPECT_EQ(rig.Attribute(30, 1), WhiteOnBlack);
  EXPECT_EQ(rig.Row(24).substr(0, 11), "ran DOT.COM") << "started with an empty command line";
  // The spinner keeps changing, so any character of its range will do rather than one particular
  // frame.
  ASSERT_TRUE(rig.WaitUntil([&] { return rig.Cell(40, 2).Character >= 0xB5 && rig.Cell(40, 2).Character <= 0xCB; }));
  EXPECT_EQ(rig.Attribute(40, 2), YellowOnBlack);
  // Song 1 stands on row 11, so its message lands on row 12, over the left end of the second
  // title's row.
  EXPECT_EQ(rig.Row(12).substr(0, 9), "Not a mod") << "below the highlighted title";
  EXPECT_EQ(rig.Attribute(1, 12), WhiteOnBlue);
  rig.Type("x");
  ASSERT_TRUE(rig.WaitForText(std::string(21, ' '), 1));
  // What the preview leaves: the prompt and the spinner gone, the rest as DOT.COM and the
  // failed start left it.
  EXPECT_EQ(rig.Row(1), std::string(80, ' '));
  EXPECT_EQ(rig.Cell(40, 2).Character, ' ');
  EXPECT_EQ(rig.Row(24).substr(0, 11), "ran DOT.COM");
  EXPECT_EQ(rig.Row(12).substr(0, 9), "Not a mod");
  EXPECT_EQ(SongHighlighted(), 1);
  EXPECT_TRUE(rig.Running());
}

TEST_F(SoundStartup, TheDialogOpensFromEveryMenuAndWrapsItsSettings) {
  // The probe stands in for the font program too, and its line on row 24 proves that F2 ran it.
  std::filesystem::copy_file(VMQ_PROBE_PROGRAM, rig.PathOf("FONT0.EXE"));
  StartMagazineWithoutSound(rig);
  ASSERT_TRUE(rig.WaitForText("Information", 3));
  ASSERT_TRUE(rig.WaitForInputWait());
  for (int menu = 1; menu <= 5; ++menu) {
    SCOPED_TRACE(menu);
    std::string before;
    // Rows 5 to 11 are the ones the window covers. Their text is taken before F2 and compared
    // after Escape, in each of the five menus.
    for (int row = 5; row <= 11; ++row) before += rig.Row(row);
    rig.PressF(2);
    ASSERT_TRUE(rig.WaitForText("Sound Configuration.", 6));
    EXPECT_EQ(rig.Row(24).substr(0, 13), "ran FONT0.EXE") << "the font program ran before the window";
    rig.PressEscape();
    std::string after;
    for (int row = 5; row <= 11; ++row) after += rig.Row(row);
    EXPECT_EQ(after, before) << "what lay under the window comes back";
    EXPECT_FALSE(rig.CursorVisible());
    rig.PressRight();
  }

  // This time the dialog stays open until the last step below has been checked.
  rig.PressF(2);
  ASSERT_TRUE(rig.WaitForText("Sound Configuration.", 6));
  EXPECT_EQ(rig.Cell(12, 5).Character, 0xDA);
  EXPECT_EQ(rig.Cell(68, 11).Character, 0xD9);
  EXPECT_EQ(rig.Attribute(31, 6), YellowOnBlack);
  // Takes a column counted from 1 and compares just the length of the given text; the trailing
  // blank in "10000 " therefore checks that no further digit follows.
  auto textAt = [&](int column, int row, const std::string& text) { return rig.Row(row).substr(column - 1, text.size()) == text; };
  EXPECT_TRUE(textAt(15, 8, "Sound Card    : No Sound                  ")) << rig.Row(8);
  EXPECT_TRUE(textAt(15, 9, std::string("Song Selected : ") + SongTable[0].Title)) << rig.Row(9);
  EXPECT_TRUE(textAt(15, 10, "Speed         : 10000 ")) << rig.Row(10);
  EXPECT_EQ(rig.Attribute(31, 8), 0x0B) << "values in light cyan";
  EXPECT_EQ(rig.Attribute(15, 8), YellowOnBlack);

  // Finds the row of the arrow by both its character and its colour; 0 means that no setting is
  // marked.
  auto arrowRow = [&] {
    for (int row = 8; row <= 10; ++row)
      if (rig.Cell(13, row).Character == 0xAF && rig.Attribute(13, row) == 0x0A) return row;
    return 0;
  };
  EXPECT_EQ(arrowRow(), 8);
  struct Step {
    const char* Name;
    int Times;
    int ArrowRow;
    int ValueRow;
    std::string Value;
  };
  const std::string song1 = SongTable[0].Title, song2 = SongTable[1].Title, song5 = SongTable[4].Title;
  // Times repeats the input, and the checks follow the last repetition: 50 presses of Space at 100
  // each take the speed from 10000 to 15000. Here, unlike in the choosers, vertical mouse movement
  // moves the arrow and a button changes the value as Space does, so song 1 becomes song 2.
  const Step steps[] = {
      {"Space", 1, 8, 8, "Pc Speaker "},  // device 5 wraps to 1
      {"Up", 1, 10, 10, "10000"},         // row 1 wraps to row 3
      {"Space", 50, 10, 10, "15000"},
      {"Space", 1, 10, 10, "100  "},      // 15000 wraps to 100, the old digits wiped
      {"Down", 1, 8, 8, "Pc Speaker "},   // row 3 wraps to row 1
      {"Right", 1, 9, 9, song1},
      {"Space", 4, 9, 9, song5},
      {"Space", 1, 9, 9, song1},  // song 5 wraps to 1
      {"mouse down", 1, 10, 10, "100  "},
      {"mouse up", 1, 9, 9, song1},
      {"mouse sideways", 1, 9, 9, song1},
      {"mouse button", 1, 9, 9, song2},
      {"x", 1, 9, 9, song2},
  };
  for (const Step& step : steps) {
    std::string name = step.Name;
    for (int i = 0; i < step.Times; ++i) {
      if (name == "mouse down") {
        rig.MoveMouse(0, 1);
      } else if (name == "mouse up") {
        rig.MoveMouse(0, -1);
      } else if (name == "mouse sideways") {
        rig.MoveMouse(2, 0);
      } else if (name == "mouse button") {
        rig.ClickMouse(1);
      } else {
        PressNamed(name);
      }
    }
    SCOPED_TRACE(name);
    EXPECT_EQ(arrowRow(), step.ArrowRow);
    EXPECT_TRUE(textAt(31, step.ValueRow, step.Value)) << rig.Row(step.ValueRow);
  }
  rig.PressEscape();
  // The title must be gone at once after Escape, with the shell still running.
  EXPECT_EQ(rig.Row(6).find("Sound Configuration."), std::string::npos);
  EXPECT_TRUE(rig.Running());
}

}  // namespace
