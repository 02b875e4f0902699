// The article reader under the rig, opened by the test's article program as the shell will open
// it: the header and its position bar, paging, the help window, Esc, and the file failures.
// VMQART.DAT is a fixture: line k of record r reads "Article r line k".
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <regex>

#include "common/packed_screen.h"
#include "content/shell_pictures.h"
#include "platform/bios/mouse_driver.h"
#include "platform/machine/machine.h"
#include "tests/rig/rig.h"
#include "tests/support/text_record_fixture.h"

namespace {

// Runs the article reader through a small calling program on a rig and checks the characters and
// colours left on the 80 by 25 text screen. SetUp puts the program and a record file of 28
// articles in the rig's directory, and Open starts the program with a record number and waits
// until it reads input. The tests then send keys or mouse moves and compare the screen through
// ExpectText, ExpectThumbAt and Screen. Esc ends the reader but not its caller, which needs one
// more key before it exits with 0, so a test that opens a second article has to send both.
constexpr const char* Reader = "ARTICLE.EXE";

// Record 0 has 40 lines, record 1 one page, record 2 the most a record holds.
std::vector<int> FixtureLineCounts() {
  // The vector's length is the number of records in the file, so 27 is the highest record the
  // tests can open.
  std::vector<int> counts(28, 20);
  counts[0] = 40;
  counts[1] = 17;
  counts[2] = 203;
  return counts;
}

// Packs a cell into one number for comparing, character in the low byte and attribute in the high
// byte. A blank loses its text colour, which can't be seen, but keeps its background, so 0x07 and
// 0x0F blanks are equal while a 0x17 blank differs.
uint16_t Visible(VideoCell cell) {
  if (cell.Character == ' ') cell.Attribute &= 0xF0;
  return static_cast<uint16_t>(cell.Character | cell.Attribute << 8);
}

// For text of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
// the empty string.
std::string Trimmed(std::string text) { return text.substr(0, text.find_last_not_of(' ') + 1); }

class ArticleReader : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(VMQ_ARTICLE_PROGRAM, rig.PathOf(Reader));
    WriteFixtureRecordFile(rig.PathOf("VMQART.DAT"), FixtureLineCounts(), "Article");
  }

  void Open(int record) {
    rig.Start(Reader, std::to_string(record));
    ASSERT_TRUE(rig.WaitForText(FixtureLineText("Article " + std::to_string(record) + " line", 1), 9));
    ASSERT_TRUE(rig.WaitForInputWait());
  }

  std::vector<uint16_t> Screen() const {
    std::vector<uint16_t> cells;
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) cells.push_back(Visible(rig.Cell(column, row)));
    return cells;
  }

  // Rows 9..25 show lines top..top + 16 in dark grey.
  void ExpectText(int record, int top) {
    for (int r = 0; r < 17; ++r) {
      EXPECT_EQ(Trimmed(rig.Row(9 + r)), FixtureLineText("Article " + std::to_string(record) + " line", top + r))
          << "row " << 9 + r;
      EXPECT_EQ(rig.Attribute(1, 9 + r), 0x08);
    }
  }

  // The bar on row 7: the track from column 11 to 70 with the thumb at its column.
  void ExpectThumbAt(int column) {
    std::string row = rig.Row(7);
    std::string track(60, '\xDF');
    // Column 11 is index 0 of the track. The thumb is three cells with a blank on either side, and
    // the column given is that of the left blank: for 30 the blanks are at 30 and 34 and the thumb
    // at 31 to 33, so its middle is at column + 2.
    track.replace(column - 11, 5, " \xDF\xDF\xDF ");
    EXPECT_EQ(row.substr(10, 60), track.substr(0, 60)) << "thumb at column " << column;
    EXPECT_EQ(rig.Attribute(column + 2, 7), 0x0F);
  }

  Rig rig;
};

TEST_F(ArticleReader, HeaderTextAndBarOnOpening) {
  Open(0);
  std::array<VideoCell, ScreenCells> header;
  // Black blanks stand wherever the unpacked picture writes nothing.
  header.fill(VideoCell{' ', 0x00});
  UnpackScreen(ArticleHeaderScreen.Data, header.data(), ArticleHeaderScreen.Length);
  for (int row = 1; row <= 8; ++row)
    for (int column = 1; column <= 80; ++column) {
      if (row == 7 && column >= 11 && column <= 70) continue;  // the bar
      ASSERT_EQ(Visible(rig.Cell(column, row)), Visible(header[(row - 1) * 80 + column - 1])) << row << "," << column;
    }
  for (int column : {8, 9, 72, 73}) {
    EXPECT_EQ(rig.Cell(column, 7).Character, 0xDB);
    EXPECT_EQ(rig.Attribute(column, 7), 0x09);
  }
  EXPECT_EQ(Trimmed(rig.Row(8)), "");
  ExpectText(0, 1);
  ExpectThumbAt(30);  // line 16 of 40: 40 %
  EXPECT_EQ(rig.Attribute(11, 7), 0x08);
  EXPECT_FALSE(rig.CursorVisible());
}

// Page Down moves a full 17 lines, from 1 to 18, and then stops at 24, the last top that fills the
// window (40 - 17 + 1). Page Up goes back only 16 lines, from 24 to 8.
TEST_F(ArticleReader, PagingMovesTheTextAndTheBar) {
  Open(0);
  struct Step {
    const char* Name;
    std::function<void(Rig&)> Key;
    int Top;
    int Thumb;
  };
  const Step steps[] = {
      {"Page Down", [](Rig& r) { r.PressPageDown(); }, 18, 51},  // 82 %
      {"Page Down", [](Rig& r) { r.PressPageDown(); }, 24, 59},  // 97 %
      {"Page Down", [](Rig& r) { r.PressPageDown(); }, 24, 59},
      {"Page Up", [](Rig& r) { r.PressPageUp(); }, 8, 39},       // 57 %
      {"Home", [](Rig& r) { r.PressHome(); }, 1, 30},
      {"mouse down", [](Rig& r) { r.MoveMouse(0, 1); }, 2, 31},  // 42 %
      {"Down", [](Rig& r) { r.PressDown(); }, 3, 33},            // 45 %
      {"mouse left", [](Rig& r) { r.MoveMouse(-1, 0); }, 2, 31},
      {"End", [](Rig& r) { r.PressEnd(); }, 24, 59},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Key(rig);
    ExpectText(0, step.Top);
    ExpectThumbAt(step.Thumb);
  }
  // A key that does nothing still draws the bar again.
  for (auto key : {std::function<void()>([&] { rig.PressEnter(); }), std::function<void()>([&] { rig.Type("q"); }),
                   std::function<void()>([&] { rig.ClickMouse(MouseLeftBit); })}) {
    // Spoils row 7, column 21, which is plain track while the thumb is at 59. ExpectThumbAt can
    // pass only if the reader has drawn the bar over it.
    Machine().Display.Cells[6 * 80 + 20] = VideoCell{'#', 0x4E};
    key();
    ExpectThumbAt(59);
    ExpectText(0, 24);
  }
}

TEST_F(ArticleReader, BarAtTheEndsOfTheLongestAndTheShortestArticle) {
  Open(2);
  ExpectThumbAt(14);  // 7 %
  rig.PressEnd();
  ExpectText(2, 187);
  ExpectThumbAt(60);  // 99 %
  // Esc returns to the calling program and Enter lets it finish, so that the same rig can start it
  // again for record 1.
  rig.PressEscape();
  rig.PressEnter();
  ASSERT_EQ(rig.WaitForExit(), 0);

  Open(1);
  ExpectThumbAt(57);  // 94 %, and it never moves
  // Record 1 has exactly 17 lines, so its first top is also its last. The whole screen is
  // compared, which covers the bar as well as the text.
  std::vector<uint16_t> shown = Screen();
  rig.PressPageDown();
  rig.PressEnd();
  rig.PressDown();
  rig.PressPageUp();
  rig.PressUp();
  EXPECT_TRUE(Screen() == shown) << rig.Dump();
}

TEST_F(ArticleReader, EscLeavesABlankScreenAndAVisibleCursor) {
  Open(0);
  rig.PressPageDown();
  rig.PressEscape();
  EXPECT_TRUE(rig.Running()) << "back in the program that called the reader";
  // Comparing with ' ' also checks the background, since Visible gives plain 0x20 only for a blank
  // on black.
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) ASSERT_EQ(Visible(rig.Cell(column, row)), ' ') << row << "," << column;
  EXPECT_TRUE(rig.CursorVisible());
  EXPECT_EQ(rig.CursorColumn(), 1);
  EXPECT_EQ(rig.CursorRow(), 1);
  rig.PressEnter();
  EXPECT_EQ(rig.WaitForExit(), 0);
}

TEST_F(ArticleReader, HelpWindowGivesBackWhatItCovered) {
  Open(0);
  // Moves to top 2 first, so that the window has to give back the current view and not the opening
  // one.
  rig.PressDown();
  std::vector<uint16_t> before = Screen();
  rig.PressF(1);
  ASSERT_TRUE(rig.WaitForText("Help Window", 6));
  EXPECT_EQ(rig.Row(6).substr(30, 11), "Help Window");
  EXPECT_EQ(rig.Attribute(31, 6), 0x0E);
  EXPECT_EQ(rig.Cell(12, 5).Character, 0xDA);
  EXPECT_EQ(rig.Cell(68, 5).Character, 0xBF);
  EXPECT_EQ(rig.Cell(12, 12).Character, 0xC0);
  EXPECT_EQ(rig.Cell(68, 12).Character, 0xD9);
  EXPECT_EQ(rig.Cell(40, 5).Character, 0xC4);
  EXPECT_EQ(rig.Cell(12, 8).Character, 0xB3);
  EXPECT_EQ(rig.Attribute(12, 5), 0x08);
  // The frame stands at columns 12 and 68, which leaves the 55 columns 13 to 67 inside it.
  EXPECT_EQ(Trimmed(rig.Row(9).substr(12, 55)), "") << "blank inside";
  EXPECT_FALSE(rig.CursorVisible());
  rig.Type("x");
  EXPECT_TRUE(Screen() == before) << rig.Dump();
  EXPECT_FALSE(rig.CursorVisible());

  // An extended key closes the window with its first code; its scan code then reads as a plain
  // character, which moves nothing.
  rig.PressF(1);
  ASSERT_TRUE(rig.WaitForText("Help Window", 6));
  rig.PressDown();
  EXPECT_TRUE(Screen() == before) << rig.Dump();
  // The view was at top 2, so top 3 shows that this Down scrolled and the one that closed the
  // window did not.
  rig.PressDown();
  ExpectText(0, 3);
}

TEST_F(ArticleReader, MissingOrShortArticlesFileEndsTheProgram) {
  struct Case {
    const char* What;
    int Record;
    long FileSize;  // -1: no file
    int ExitCode;
  };
  // Record 27 begins at 27 * TextRecordSize, which is the very end of the 27-record file, so
  // nothing of it can be read. In the last case it is there but lacks its final 13 bytes, and that
  // ends with the same code.
  const Case cases[] = {
      {"missing", 0, -1, 2},
      {"27 records", 27, 27 * static_cast<long>(TextRecordSize), 100},
      {"last record short", 27, 28 * static_cast<long>(TextRecordSize) - 13, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Every case starts without the file. A size of 0 or more writes all 28 records and then cuts
    // them to that length.
    rig.RemoveFile("VMQART.DAT");
    if (c.FileSize >= 0) {
      WriteFixtureRecordFile(rig.PathOf("VMQART.DAT"), FixtureLineCounts(), "Article");
      std::filesystem::resize_file(rig.PathOf("VMQART.DAT"), static_cast<uintmax_t>(c.FileSize));
    }
    rig.Start(Reader, std::to_string(c.Record));
    EXPECT_EQ(rig.WaitForExit(), c.ExitCode);
    // The address differs with where the program is loaded, so only its form is matched. The
    // report stands on row 9, where the article's first line would have been.
    std::string report = "Runtime error " + std::to_string(c.ExitCode) + " at [0-9A-F]{4}:[0-9A-F]{4}\\.";
    EXPECT_TRUE(std::regex_search(rig.Row(9), std::regex(report))) << rig.Row(9);
    EXPECT_NE(rig.Row(3).find("Velmarquist"), std::string::npos) << "the header is on the screen";
  }
}

}  // namespace
