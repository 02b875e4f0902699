// NEWKRV and KRVVIEW under the rig: review numbers, their pictures and records, paging, the way
// each build leaves at Esc, the closing screen, and the file failures. KRV.DAT is a fixture:
// line k of record r reads "Record r line k".
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <regex>

#include "common/packed_screen.h"
#include "content/krvview_pictures.h"
#include "content/newkrv_pictures.h"
#include "platform/bios/mouse_driver.h"
#include "tests/rig/rig.h"
#include "tests/support/text_record_fixture.h"

namespace {

// Starts the two review viewers under their delivered file names and compares the screen with the
// packed pictures and with a fixture KRV.DAT of 19 records. The number given as argument chooses
// both a header picture and a record, and the record's text scrolls in a window that begins on row
// 7. ExpectPictureAround checks the rows outside that window, ExpectText the rows inside it, and
// ScreenShot keeps a whole screen for a later comparison. The window is 13 rows high in NEWKRV and
// 14 in KRVVIEW, and most of the expected line numbers follow from that.
constexpr const char* Newkrv = "TOLPEX4.DAT";
constexpr const char* Krvview = "TOLPEX12.DAT";

// Record 2 (NEWKRV 0) and record 1 (KRVVIEW 1) fill exactly one page; the others 30 lines.
std::vector<int> FixtureLineCounts() {
  // Records are numbered from 0, so 19 of them reach record 18, which NEWKRV shows for review 8.
  std::vector<int> counts(19, 30);
  counts[2] = 13;
  counts[1] = 14;
  return counts;
}

// A null picture stands for a review number without a header and gives a screen of black blanks.
// The same blanks remain where a picture writes nothing.
std::array<VideoCell, ScreenCells> Unpacked(const PackedScreen* picture) {
  std::array<VideoCell, ScreenCells> cells;
  cells.fill(VideoCell{' ', 0x00});
  if (picture != nullptr) UnpackScreen(picture->Data, cells.data(), picture->Length);
  return cells;
}

// A cell as it looks: a blank's text colour does not show.
uint16_t Visible(VideoCell cell) {
  if (cell.Character == ' ') cell.Attribute &= 0xF0;
  return static_cast<uint16_t>(cell.Character | cell.Attribute << 8);
}

// Text of blanks alone becomes the empty string, since npos + 1 wraps to 0. The cleared-screen
// check depends on this.
std::string Trimmed(std::string text) { return text.substr(0, text.find_last_not_of(' ') + 1); }

class ReviewViewer : public ::testing::Test {
 protected:
  void SetUp() override { WriteFixtureRecordFile(rig.PathOf("KRV.DAT"), FixtureLineCounts()); }

  // The rows outside the text window show the picture (blank without one).
  void ExpectPictureAround(const PackedScreen* picture, int windowTop, int windowBottom) {
    auto cells = Unpacked(picture);
    for (int row = 1; row <= 25; ++row) {
      // Leaves out the text window, whose rows ExpectText checks against the record.
      if (row >= windowTop && row <= windowBottom) continue;
      for (int column = 1; column <= 80; ++column) {
        ASSERT_EQ(Visible(rig.Cell(column, row)), Visible(cells[(row - 1) * 80 + column - 1]))
            << "row " << row << " column " << column;
      }
    }
  }

  // The window from windowTop shows lines top.. of the record, in cyan.
  void ExpectText(int record, int top, int windowTop, int rows) {
    for (int r = 0; r < rows; ++r) {
      EXPECT_EQ(Trimmed(rig.Row(windowTop + r)), FixtureLineText("Record " + std::to_string(record) + " line", top + r))
          << "row " << windowTop + r;
      EXPECT_EQ(rig.Attribute(1, windowTop + r), 0x03);
    }
  }

  // Colours hidden under blanks are dropped by Visible, so two shots are equal when the screens
  // look the same.
  std::vector<uint16_t> ScreenShot() const {
    std::vector<uint16_t> cells;
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) cells.push_back(Visible(rig.Cell(column, row)));
    return cells;
  }

  Rig rig;
};

TEST_F(ReviewViewer, EachNumberShowsItsPictureAndRecord) {
  struct Case {
    const char* Program;
    const char* Argument;
    int Record;
    const PackedScreen* Picture;
  };
  // The record is not the review number: NEWKRV 3 shows record 12 and KRVVIEW 9 record 15. Numbers
  // outside the pictures, such as -1, 10 or 12, give record 0 under a blank header, while a word
  // such as "x" counts as 0 in KRVVIEW and so has the header of review 0.
  const Case cases[] = {
      {Newkrv, "0", 2, &NewkrvHeaderScreen0},    {Newkrv, "3", 12, &NewkrvHeaderScreen3},
      {Newkrv, "8", 18, &NewkrvHeaderScreen8},   {Newkrv, "10", 0, nullptr},
      {Newkrv, "-1", 0, nullptr},                {Newkrv, "", 2, &NewkrvHeaderScreen0},
      {Krvview, "4", 7, &KrvviewHeaderScreen4},  {Krvview, "9", 15, &KrvviewHeaderScreen9},
      {Krvview, "x", 0, &KrvviewHeaderScreen0},  {Krvview, "", 0, &KrvviewHeaderScreen0},
      {Krvview, "12", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Program << " \"" << c.Argument << "\"");
    // Compares the text of the names, as comparing the two char pointers would not be certain to.
    bool newkrv = std::string(c.Program) == Newkrv;
    // The window's last row gives its height: 19 - 7 + 1 is 13 rows for NEWKRV, and 20 makes it 14
    // for KRVVIEW.
    int bottom = newkrv ? 19 : 20;
    rig.Start(c.Program, c.Argument);
    ASSERT_TRUE(rig.WaitForText("Record " + std::to_string(c.Record) + " line 1", 7));
    ASSERT_TRUE(rig.WaitForInputWait());
    ExpectPictureAround(c.Picture, 7, bottom);
    ExpectText(c.Record, 1, 7, bottom - 7 + 1);
    EXPECT_FALSE(rig.CursorVisible());
    std::vector<uint16_t> shown = ScreenShot();
    rig.PressEscape();
    EXPECT_EQ(rig.WaitForExit(), 0);
    // The builds differ at Esc: NEWKRV clears the screen and KRVVIEW leaves the last page
    // standing. Neither turns the cursor back on.
    if (newkrv) {
      for (int row = 1; row <= 25; ++row) EXPECT_EQ(Trimmed(rig.Row(row)), "") << "row " << row;
    } else {
      EXPECT_TRUE(ScreenShot() == shown) << "KRVVIEW leaves its screen as it was";
    }
    EXPECT_FALSE(rig.CursorVisible());
  }
}

// Record 0 has 30 lines and the window 14 rows. Page Down goes from top 1 to 15, a mouse step down
// to 16 and a step left back to 15. End stops at 30 - 14 + 1 = 17, where the last line is on the
// bottom row.
TEST_F(ReviewViewer, KeysAndTheMousePageAndKrvviewLeavesTheLastPageShown) {
  rig.Start(Krvview, "0");
  ASSERT_TRUE(rig.WaitForText("Record 0 line 1", 7));
  rig.PressPageDown();
  ExpectText(0, 15, 7, 14);
  rig.MoveMouse(0, 1);
  ExpectText(0, 16, 7, 14);
  std::vector<uint16_t> shown = ScreenShot();
  rig.ClickMouse(MouseLeftBit);
  rig.PressEnter();
  EXPECT_TRUE(ScreenShot() == shown) << "a button and Enter do nothing";
  rig.MoveMouse(-1, 0);
  ExpectText(0, 15, 7, 14);
  rig.PressEnd();
  ExpectText(0, 17, 7, 14);
  EXPECT_FALSE(rig.CursorVisible());
  // End has moved the text since the first shot, so a new one is needed to compare with the screen
  // after the exit.
  shown = ScreenShot();
  rig.PressEscape();
  EXPECT_EQ(rig.WaitForExit(), 0);
  EXPECT_TRUE(ScreenShot() == shown) << rig.Dump();
  ExpectPictureAround(&KrvviewHeaderScreen0, 7, 20);
}

TEST_F(ReviewViewer, AReviewOfOnePageMovesOnlyAtHome) {
  struct Case {
    const char* Program;
    const char* Argument;
    int Record;
    int Rows;
  };
  for (const Case& c : {Case{Newkrv, "0", 2, 13}, Case{Krvview, "1", 1, 14}}) {
    SCOPED_TRACE(c.Program);
    rig.Start(c.Program, c.Argument);
    ASSERT_TRUE(rig.WaitForText("Record " + std::to_string(c.Record) + " line 1", 7));
    ASSERT_TRUE(rig.WaitForInputWait());
    std::vector<uint16_t> shown = ScreenShot();
    rig.PressDown();
    rig.PressPageDown();
    rig.PressEnd();
    rig.PressUp();
    rig.PressPageUp();
    rig.MoveMouse(0, 1);
    rig.PressHome();
    EXPECT_TRUE(ScreenShot() == shown) << rig.Dump();
    ExpectText(c.Record, 1, 7, c.Rows);
    rig.PressEscape();
    EXPECT_EQ(rig.WaitForExit(), 0);
  }
}

TEST_F(ReviewViewer, FileFailuresEndWithTheirErrorAndKeepTheHeader) {
  struct Case {
    const char* Program;
    const char* Argument;
    long FileSize;  // -1: no KRV.DAT
    int ExitCode;
    const PackedScreen* Picture;
  };
  // In the second case the file ends where record 12 would begin, and in the third record 15 lacks
  // just its last byte. Both end with 100, and only a missing file gives 2.
  const Case cases[] = {
      {Krvview, "0", -1, 2, &KrvviewHeaderScreen0},
      {Newkrv, "3", 12 * static_cast<long>(TextRecordSize), 100, &NewkrvHeaderScreen3},  // record 12 missing
      {Krvview, "9", 16 * static_cast<long>(TextRecordSize) - 1, 100, &KrvviewHeaderScreen9},  // record 15 short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Program << " " << c.Argument);
    rig.RemoveFile("KRV.DAT");
    if (c.FileSize >= 0) {
      // Writes the complete file first and then cuts it to the size under test, so the records
      // before the cut are still whole.
      WriteFixtureRecordFile(rig.PathOf("KRV.DAT"), FixtureLineCounts());
      std::filesystem::resize_file(rig.PathOf("KRV.DAT"), static_cast<uintmax_t>(c.FileSize));
    }
    rig.Start(c.Program, c.Argument);
    EXPECT_EQ(rig.WaitForExit(), c.ExitCode);
    std::string report = "Runtime error " + std::to_string(c.ExitCode) + " at [0-9A-F]{4}:[0-9A-F]{4}\\.";
    // The report lands on the window's first row, where the text would have begun, which leaves
    // the header above it intact. The address in it is matched by form only.
    EXPECT_TRUE(std::regex_search(rig.Row(7), std::regex(report))) << rig.Row(7);
    // The boxes above and below the window are still there.
    auto cells = Unpacked(c.Picture);
    // Only the characters of rows 1 and 25 are compared, not their colours.
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(rig.Cell(column, 1).Character, cells[column - 1].Character);
      EXPECT_EQ(rig.Cell(column, 25).Character, cells[24 * 80 + column - 1].Character);
    }
  }
}

TEST_F(ReviewViewer, NewkrvNineIsTheClosingScreenWithoutTheReviewFile) {
  // With the file gone, an exit code of 0 shows that this number gets by without the review
  // records.
  rig.RemoveFile("KRV.DAT");
  rig.Start(Newkrv, "9");
  // The prompt's last "." is a figure's blank from its second step on.
  ASSERT_TRUE(rig.WaitForText("Press any key to continue..", 25));
  ASSERT_TRUE(rig.WaitForInputWait());
  EXPECT_TRUE(rig.Running());
  auto cells = Unpacked(&ClosingScreen);
  // Row 25 is left out because the prompt is written over the picture there.
  for (int row = 1; row <= 24; ++row)
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(Visible(rig.Cell(column, row)), Visible(cells[(row - 1) * 80 + column - 1])) << row << "," << column;
    }
  EXPECT_FALSE(rig.CursorVisible());
  rig.QueueKey(0x1E61);
  EXPECT_EQ(rig.WaitForExit(), 0);
  EXPECT_EQ(rig.KeysWaiting(), 1) << "the key that ended the prompt stays for the shell";
  EXPECT_FALSE(rig.FileExists("KRV.DAT"));
}

}  // namespace
