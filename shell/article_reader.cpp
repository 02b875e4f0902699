#include "shell/article_reader.h"

#include <string>

#include "common/packed_screen.h"
#include "common/screen_helpers.h"
#include "common/text_record.h"
#include "common/text_viewer.h"
#include "content/shell_pictures.h"
#include "platform/bios/video_bios.h"
#include "platform/console/console.h"
#include "platform/windows/windows.h"

namespace {

TextRecord ArticleRecord;

constexpr uint8_t ArticleDefaultColor = 8;
constexpr int BarRow = 7;
constexpr int TrackFirstColumn = 11;
constexpr int TrackLastColumn = 70;

void ShowHelpWindow() {
  OpenBoxWindow(12, 5, 68, 12, 8, 0, 1);
  WriteAtColors(31, 6, 14, 0, "Help Window");
  // The key's first code only: an extended key leaves its scan code waiting, and the viewer then
  // reads it as a plain character that moves nothing (kept as the reader always behaved).
  ReadRawKey();
  CloseBoxWindow();
  // The close gives the cursor back as start and end lines only, which shows it.
  HideCursor();
}

void LeaveArticle() {
  SetTextWindow(1, 1, 80, 25);
  ClearWindow();
  ShowCursor();
}

}  // namespace

const TextViewer ArticleViewer{
    .ViewerWindow = {1, 9, 80, 25},
    .PageRows = 17,
    .DefaultColor = ArticleDefaultColor,
    .NextPageStep = 17,
    .PageBackStep = 16,
    .HelpAction = ShowHelpWindow,
    .AfterKeyAction = DrawPositionBar,
    .LeaveAction = LeaveArticle,
};

int16_t PositionPercent() {
  // The viewer's count is never below the page, so a record outside the format divides safely.
  return static_cast<int16_t>(100 * (TopLine + 15) / ViewerLineCount());
}

int PositionThumbColumn(int percent) {
  if (percent < 0 || percent > 100) return 0;
  if (percent <= 2) return TrackFirstColumn;
  return 10 + (percent + 1) / 2;
}

void DrawPositionThumb(uint8_t column, uint8_t row) {
  MoveCursor(column, row);
  SetTextColor(7);
  WriteText(" \xDF");
  SetTextColor(15);
  WriteText("\xDF");
  SetTextColor(7);
  WriteText("\xDF ");
}

void DrawPositionBar() {
  int percent = PositionPercent();
  SetTextWindow(1, 1, 80, 25);
  WriteAtColors(TrackFirstColumn, BarRow, 8, 0, std::string(TrackLastColumn - TrackFirstColumn + 1, '\xDF'));
  if (int column = PositionThumbColumn(percent); column != 0)
    DrawPositionThumb(static_cast<uint8_t>(column), static_cast<uint8_t>(BarRow));
  const ViewerWindowArea& window = ArticleViewer.ViewerWindow;
  SetTextWindow(window.Left, window.Top, window.Right, window.Bottom);
}

void ShowArticle(int16_t n) {
  HideCursor();
  ClearWindow();
  UnpackScreen(ArticleHeaderScreen.Data, VideoMemory(), ArticleHeaderScreen.Length);
  const ViewerWindowArea& window = ArticleViewer.ViewerWindow;
  SetTextWindow(window.Left, window.Top, window.Right, window.Bottom);
  MoveCursor(1, 1);
  ReadTextRecord("VMQART.DAT", n, ArticleRecord);
  SetTextColor(ArticleDefaultColor);
  SetBackgroundColor(0);
  MoveCursor(1, 1);
  UseTextViewer(ArticleViewer, ArticleRecord);
  DrawOpeningPage();
  DrawPositionBar();
  ViewerKeyLoop();
}
