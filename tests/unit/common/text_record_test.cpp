// The text record: its layout, reading one record of a file, colour lines and the number syntax.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/text_record.h"
#include "platform/bios/video_bios.h"
#include "platform/console/console.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"
#include "tests/support/text_record_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(ReadTextRecord, ReadsRecordNByteForByte) {
  TestMachine machine;
  ScratchDirectory folder{"records"};
  WriteFixtureRecordFile("FILE.DAT", {17, 40, 203});
  // A mark in each field, read back at its offset.
  {
    std::fstream file("FILE.DAT", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(2 * TextRecordSize + 5);
    file.put('H');
    file.seekp(2 * TextRecordSize + 16701 + 12);
    file.put('T');
  }
  auto record = std::make_unique<TextRecord>();
  ReadTextRecord("FILE.DAT", 2, *record);
  EXPECT_EQ(record->LineCount, 203);
  EXPECT_EQ(record->ReservedHead[5], 'H');
  EXPECT_EQ(record->ReservedTail[12], 'T');
  const TextLine& last = record->Lines[202];
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(last.Characters), last.Length), "Record 2 line 203");
  ReadTextRecord("FILE.DAT", 1, *record);
  EXPECT_EQ(record->LineCount, 40);
}

TEST(ReadTextRecordDeathTest, FailuresEndTheProgramWithTheirErrorNumber) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* What;
    int16_t Record;
    long FileSize;  // -1: no file
    int ExitCode;
  };
  const Case cases[] = {
      {"missing file", 0, -1, 2},
      {"record past the last", 28, 28 * static_cast<long>(TextRecordSize), 100},
      {"last record one byte short", 27, 28 * static_cast<long>(TextRecordSize) - 1, 100},
      {"empty file", 0, 0, 100},
      {"negative record number", -1, 28 * static_cast<long>(TextRecordSize), 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ScratchDirectory folder{"records"};
    if (c.FileSize >= 0) {
      WriteFixtureRecordFile("FILE.DAT", std::vector<int>(28, 17));
      fs::resize_file("FILE.DAT", static_cast<uintmax_t>(c.FileSize));
    }
    EXPECT_EXIT(
        {
          TestMachine machine;
          InitConsole();
          auto record = std::make_unique<TextRecord>();
          ReadTextRecord("FILE.DAT", c.Record, *record);
          std::exit(0);
        },
        ::testing::ExitedWithCode(c.ExitCode), "");
  }
}

// What a line left on row 1: the characters shown, and the text colour of each.
struct Shown {
  std::string Text;
  std::vector<int> Colours;
};

// Draws the line on a cleared row 1 and reads the cells back up to the cursor. The shown text must
// be shorter than the row: after a wrap the cursor is in column 1 and nothing would be collected.
Shown ShowLine(std::string_view text, uint8_t defaultColor) {
  InitConsole();
  SetBackgroundColor(0);
  SetTextColor(7);
  ClearWindow();
  TextLine line{};
  line.Length = static_cast<uint8_t>(text.size());
  std::memcpy(line.Characters, text.data(), text.size());
  WriteColorLine(line, defaultColor);
  Shown shown;
  for (int column = 1; column < CursorColumnInWindow(); ++column) {
    const VideoCell& cell = TestMachine::Cell(column, 1);
    shown.Text += static_cast<char>(cell.Character);
    // Keeps the blink bit and the text colour, and leaves out the background.
    shown.Colours.push_back(cell.Attribute & 0x8F);
  }
  return shown;
}

TEST(WriteColorLine, ColourCodesAreActedOnAndNeverShown) {
  TestMachine machine;
  struct Case {
    const char* Line;
    const char* Text;
    std::vector<int> Colours;
  };
  // A code is the bar and the two characters after it. 31 shows as 0x8F, because 16 and above set
  // the blink bit and the remaining 15 is the colour. The codes -1, 00 and 32 are taken out of the
  // text but leave colour 4 in force.
  const Case cases[] = {
      {"abc|04def", "abcdef", {8, 8, 8, 4, 4, 4}},
      {"|04a|DFb", "ab", {4, 8}},
      {"|04a|dfb", "ab", {4, 4}},          // only a capital DF is the default
      {"| 5x", "x", {5}},                  // a leading blank in the code text
      {"|04a|5 x", "ax", {4, 4}},          // "5 " is no number
      {"|$Ax", "x", {10}},
      {"|04a|-1b|00c|32d", "abcd", {4, 4, 4, 4}},
      {"|31x|16y", "xy", {0x8F, 0x80}},    // blinking white, blinking black
      {"|04a||xb", "ab", {4, 4}},          // "|x" is the code text of one code
      {"ab|", "ab", {8, 8}},
      {"ab|5", "ab", {8, 8}},              // sets colour 5 for nothing
      {"|1", "", {}},
      {"", "", {}},
      {"|12a|DF|09b", "ab", {12, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    Shown shown = ShowLine(c.Line, 8);
    EXPECT_EQ(shown.Text, c.Text);
    EXPECT_EQ(shown.Colours, c.Colours);
    EXPECT_EQ(CurrentTextAttribute() & 0x8F, 8) << "the line ends in the default colour";
  }
}

TEST(WriteColorLine, AFullLineWrapsAndALongLengthByteStopsAtTheSlot) {
  TestMachine machine;
  InitConsole();
  SetBackgroundColor(0);
  ClearWindow();
  // Two lines, so that the slot after the first belongs to a line of its own.
  auto record = MakeFixtureRecord(2);
  std::memset(record->Lines[0].Characters, 'x', TextLineCharacters);
  record->Lines[0].Length = 80;
  WriteColorLine(record->Lines[0], 3);
  EXPECT_EQ(TestMachine::RowText(1), std::string(80, 'x'));
  EXPECT_EQ(CursorColumnInWindow(), 1);
  EXPECT_EQ(CursorRowInWindow(), 2) << "the console's wrap moved the cursor on";

  // Outside the format: a length byte of 255 shows the 80 characters of its slot and nothing of
  // the next line's.
  ClearWindow();
  record->Lines[0].Length = 255;
  WriteColorLine(record->Lines[0], 3);
  EXPECT_EQ(TestMachine::RowText(1), std::string(80, 'x'));
  EXPECT_EQ(TestMachine::RowText(2), std::string(80, ' '));
}

TEST(ParseNumber, TheNumberSyntax) {
  struct Case {
    std::string Text;
    int16_t Value;
  };
  // The result is the low 16 bits of a wider number: 65539 is 65536 + 3 and gives 3, and
  // -2147483647 is 80000001h and gives 1. Blanks may lead but not follow, a tab is no blank, and a
  // sign may stand before the $ but not after it. Text that is no number gives 0, just as "0"
  // would, so a caller cannot tell the two apart.
  const Case cases[] = {
      {"7", 7},         {"  12", 12},       {"+3", 3},         {"-4", -4},          {"$1f", 31},
      {"65539", 3},     {"", 0},            {"7 ", 0},         {"x", 0},            {"-", 0},
      {"$", 0},         {"   ", 0},         {"-$1", -1},       {"$FFFF", -1},       {"32767", 32767},
      {"32768", -32768}, {"2147483647", -1}, {"2147483648", 0}, {"-2147483647", 1},  {"$FFFFFFFF", -1},
      {"$100000000", 0}, {"$000000010", 16}, {"1x", 0},         {"+-1", 0},          {"$-1", 0},
      {"0009", 9},      {"DF", 0},          {" 5", 5},         {"5 x", 0},          {"\t5", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseNumber(c.Text), c.Value) << '"' << c.Text << '"';
  // A text is a string of up to 255 characters: what lies beyond is not part of it.
  EXPECT_EQ(ParseNumber(std::string(254, ' ') + "5x"), 5);
}

}  // namespace
