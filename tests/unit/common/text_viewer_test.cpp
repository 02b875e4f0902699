// The paging viewer with the parameters of its three programs: pages, lines, the limits of a
// record, and the key loop's mapping. Line k of a fixture reads "Line k".
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "common/text_viewer.h"
#include "platform/bios/keyboard_bios.h"
#include "platform/bios/video_bios.h"
#include "platform/console/console.h"
#include "platform/keyinput/keyinput.h"
#include "review/review_viewer.h"
#include "shell/article_reader.h"
#include "tests/support/test_machine.h"
#include "tests/support/text_record_fixture.h"

namespace {

constexpr uint16_t Home = 0x4700, End = 0x4F00, Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00,
                   PageUp = 0x4900, PageDown = 0x5100, Enter = 0x1C0D, Escape = 0x011B, Space = 0x3920;

// A cell as character and attribute in one word.
using WindowCells = std::vector<uint16_t>;

class Viewer : public ::testing::Test {
 protected:
  void SetUp() override {
    InitConsole();
    InitKeyInput();
    SetBackgroundColor(0);
    ClearWindow();
  }

  // The program's viewer, kept on the screen at Esc so that the tests can look at it.
  void Open(const TextViewer& settings, int lineCount) {
    viewer = settings;
    viewer.LeaveAction = nullptr;
    record = MakeFixtureRecord(lineCount);
    SetTextWindow(1, 1, 80, 25);
    ClearWindow();
    const ViewerWindowArea& window = viewer.ViewerWindow;
    SetTextWindow(window.Left, window.Top, window.Right, window.Bottom);
    MoveCursor(1, 1);
    UseTextViewer(viewer, *record);
    DrawOpeningPage();
    if (viewer.AfterKeyAction != nullptr) viewer.AfterKeyAction();
  }

  // One key through the key loop, then Esc to get out of it.
  static void Press(uint16_t key) {
    KeyboardPressKey(key);
    KeyboardPressKey(Escape);
    ViewerKeyLoop();
  }

  // The text of window row r, without its trailing blanks.
  std::string WindowRowText(int r) const {
    std::string text = TestMachine::RowText(viewer.ViewerWindow.Top + r - 1);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  // The window's cells as they look: a blank's text colour does not show.
  WindowCells Window() const {
    WindowCells cells;
    for (int row = viewer.ViewerWindow.Top; row <= viewer.ViewerWindow.Bottom; ++row)
      for (int column = 1; column <= 80; ++column) {
        VideoCell cell = TestMachine::Cell(column, row);
        if (cell.Character == ' ') cell.Attribute &= 0xF0;
        cells.push_back(static_cast<uint16_t>(cell.Character | cell.Attribute << 8));
      }
    return cells;
  }

  // The window shows lines top.. (empty rows past the record's lines).
  void ExpectPage(int top) const {
    EXPECT_EQ(TopLine, top);
    for (int r = 1; r <= viewer.PageRows; ++r) {
      int k = top + r - 1;
      std::string expected = k <= record->LineCount ? FixtureLineText("Line", k) : "";
      EXPECT_EQ(WindowRowText(r), expected) << "window row " << r;
    }
  }

  // A mark in a cell no line reaches: a redraw takes it away, a key that does nothing leaves it.
  void Mark() const { MarkCell() = VideoCell{'#', 0x4F}; }
  void Unmark() const { MarkCell() = VideoCell{' ', 0x00}; }
  VideoCell& MarkCell() const { return VideoMemory()[(viewer.ViewerWindow.Top - 1) * 80 + 79]; }

  TestMachine machine;
  TextViewer viewer{};
  std::unique_ptr<TextRecord> record;
};

enum class Effect { Nothing, Page, Line };

struct Step {
  uint16_t Key;
  int Top;
  Effect What;
};

struct Walk {
  const char* Name;
  const TextViewer* Settings;
  int LineCount;
  std::vector<Step> Steps;
};

TEST_F(Viewer, PagesAndLinesOfTheThreePrograms) {
  const Walk walks[] = {
      {"article reader, 40 lines", &ArticleViewer, 40,
       {{PageDown, 18, Effect::Page}, {PageDown, 24, Effect::Page}, {PageDown, 24, Effect::Nothing},
        {PageUp, 8, Effect::Page}, {PageUp, 1, Effect::Page}, {PageUp, 1, Effect::Nothing},
        {End, 24, Effect::Page}, {End, 24, Effect::Nothing}, {Down, 24, Effect::Nothing},
        {Home, 1, Effect::Page}, {Home, 1, Effect::Page}, {Up, 1, Effect::Nothing}, {Left, 1, Effect::Nothing},
        {Down, 2, Effect::Line}, {Right, 3, Effect::Line}, {Up, 2, Effect::Line}, {Left, 1, Effect::Line},
        {Enter, 1, Effect::Nothing}, {Space, 1, Effect::Nothing}, {'q' | 0x1000, 1, Effect::Nothing}}},
      {"NEWKRV, 30 lines", &NewkrvSettings.Viewer, 30,
       {{PageDown, 14, Effect::Page}, {PageDown, 18, Effect::Page}, {PageDown, 18, Effect::Nothing},
        {PageUp, 5, Effect::Page}, {PageUp, 1, Effect::Page}, {End, 18, Effect::Page}, {Down, 18, Effect::Nothing},
        {Up, 17, Effect::Line}}},
      {"KRVVIEW, 30 lines", &KrvviewSettings.Viewer, 30,
       {{PageDown, 15, Effect::Page}, {PageDown, 17, Effect::Page}, {PageUp, 3, Effect::Page},
        {PageUp, 1, Effect::Page}, {Down, 2, Effect::Line}, {PageUp, 1, Effect::Page}, {End, 17, Effect::Page}}},
  };
  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.Name);
    Open(*walk.Settings, walk.LineCount);
    ExpectPage(1);
    for (const Step& step : walk.Steps) {
      SCOPED_TRACE(testing::Message() << "key " << std::hex << step.Key << " to line " << std::dec << step.Top);
      if (step.What != Effect::Line) Mark();
      WindowCells before = Window();
      Press(step.Key);
      if (step.What == Effect::Nothing) {
        EXPECT_EQ(TopLine, step.Top);
        EXPECT_TRUE(Window() == before) << "the window changed";
        Unmark();
      } else {
        ExpectPage(step.Top);
      }
    }
  }
}

TEST_F(Viewer, ARecordOfOnePageMovesOnlyAtHome) {
  for (const TextViewer* settings : {&ArticleViewer, &NewkrvSettings.Viewer, &KrvviewSettings.Viewer}) {
    Open(*settings, settings->PageRows);
    for (uint16_t key : {Up, Down, Left, Right, PageUp, PageDown, End}) {
      Mark();
      WindowCells before = Window();
      Press(key);
      EXPECT_TRUE(Window() == before) << std::hex << key;
    }
    Mark();
    Press(Home);
    ExpectPage(1);  // drawn again: the mark is gone
  }
}

TEST_F(Viewer, ALineMoveRedrawsOneRowAndComesBackTheSame) {
  Open(KrvviewSettings.Viewer, 30);
  VideoMemory()[(7 + 4 - 1) * 80 + 79] = VideoCell{'#', 0x4F};  // survives only as a moved row
  WindowCells before = Window();
  Press(Down);
  WindowCells after = Window();
  // Every row but the last is the row below it before; the last is the new line.
  EXPECT_TRUE(std::equal(after.begin(), after.end() - 80, before.begin() + 80));
  EXPECT_EQ(WindowRowText(14), "Line 15");
  Press(Up);
  EXPECT_TRUE(Window() == before);
}

TEST_F(Viewer, RecordsOutsideTheFormatStayInsideTheRecordAndTheWindow) {
  struct Case {
    int LineCount;
    int Counted;  // the lines the viewer pages through
    int LastTop;
  };
  // Fewer lines than a page (none, or a negative count) show empty rows and never move; a
  // count above 203 pages to line 203 and no further.
  const Case cases[] = {{5, 17, 1}, {0, 17, 1}, {-3, 17, 1}, {300, 203, 187}, {32767, 203, 187}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.LineCount);
    Open(ArticleViewer, 0);
    record = MakeFixtureRecord(std::min(std::max(c.LineCount, 0), 203));
    record->LineCount = static_cast<int16_t>(c.LineCount);
    UseTextViewer(viewer, *record);
    ShowFirstPage();
    EXPECT_EQ(ViewerLineCount(), c.Counted);
    for (int i = 0; i < 20; ++i) Press(PageDown);
    Press(End);
    Press(Down);
    EXPECT_EQ(TopLine, c.LastTop);
    std::string bottom = c.LastTop == 1 ? "" : "Line 203";
    EXPECT_EQ(WindowRowText(17), bottom);
    for (int r = 1; r <= 17 && c.LineCount < 17; ++r)
      EXPECT_EQ(WindowRowText(r), r <= std::max(c.LineCount, 0) ? FixtureLineText("Line", r) : "");
    EXPECT_EQ(TestMachine::RowText(8), std::string(80, ' ')) << "nothing above the window";
  }
}

}  // namespace
