// The article reader's position bar: the percentage, the thumb's column and the cells drawn.
#include <gtest/gtest.h>

#include "common/text_viewer.h"
#include "platform/console/console.h"
#include "shell/article_reader.h"
#include "tests/support/test_machine.h"
#include "tests/support/text_record_fixture.h"

namespace {

TEST(PositionBar, PercentToThumbColumn) {
  struct Case {
    int Percent;
    int Column;  // 0: no thumb
  };
  const Case cases[] = {{0, 11},  {1, 11},  {2, 11},  {3, 12},  {4, 12},  {5, 13},  {6, 13},  {7, 14},
                        {16, 18}, {94, 57}, {97, 59}, {98, 59}, {99, 60}, {100, 60}, {-1, 0}, {101, 0}};
  for (const Case& c : cases) EXPECT_EQ(PositionThumbColumn(c.Percent), c.Column) << c.Percent << " %";
}

TEST(PositionBar, PercentAndThumbFollowTheTopLine) {
  TestMachine machine;
  InitConsole();
  SetBackgroundColor(0);
  struct Case {
    int LineCount;
    int Top;
    int Percent;
    int Column;
  };
  const Case cases[] = {
      {17, 1, 94, 57},                                  // one page: the thumb never moves
      {100, 1, 16, 18},  {100, 2, 17, 19}, {100, 3, 18, 19}, {100, 84, 99, 60},  // a percent a line
      {203, 1, 7, 14},   {203, 187, 99, 60},            // first and last page
      {40, 24, 97, 59},
      {0, 1, 94, 57},                                   // outside the format: counted as a page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.LineCount << " lines, top line " << c.Top);
    auto record = MakeFixtureRecord(c.LineCount);
    UseTextViewer(ArticleViewer, *record);
    TopLine = static_cast<int16_t>(c.Top);
    EXPECT_EQ(PositionPercent(), c.Percent);
    SetTextWindow(1, 1, 80, 25);
    ClearWindow();
    DrawPositionBar();
    for (int column = 1; column <= 80; ++column) {
      const VideoCell& cell = TestMachine::Cell(column, 7);
      int offset = column - c.Column;
      if (offset >= 0 && offset < 5) {
        const uint8_t characters[] = {' ', 0xDF, 0xDF, 0xDF, ' '};
        const uint8_t colours[] = {7, 7, 15, 7, 7};
        EXPECT_EQ(cell.Character, characters[offset]) << "thumb column " << column;
        EXPECT_EQ(cell.Attribute, colours[offset]) << "thumb column " << column;
      } else if (column >= 11 && column <= 70) {
        EXPECT_EQ(cell.Character, 0xDF) << "track column " << column;
        EXPECT_EQ(cell.Attribute, 0x08) << "track column " << column;
      } else {
        EXPECT_EQ(cell.Character, ' ') << "column " << column;
      }
    }
    // Left for the viewer: its window, the cursor at its top-left, text colour 7.
    EXPECT_EQ(CursorColumnInWindow(), 1);
    EXPECT_EQ(CursorRowInWindow(), 1);
    EXPECT_EQ(Machine().Display.CursorRow, 8);
    EXPECT_EQ(CurrentTextAttribute(), 0x07);
    MoveCursor(1, 17);
    EXPECT_EQ(Machine().Display.CursorRow, 24) << "the window reaches row 25";
  }
}

}  // namespace
