#include "common/text_viewer.h"

#include <algorithm>

#include "common/key_codes.h"
#include "platform/console/console.h"
#include "platform/keyinput/keyinput.h"

int16_t TopLine = 1;

namespace {

const TextViewer* Viewer = nullptr;
const TextRecord* Record = nullptr;

const TextLine EmptyLine{};

// Line k of the record; a line the record does not hold (past its LineCount, or outside the 203
// slots of a record that claims more) shows empty.
const TextLine& LineNumbered(int k) {
  if (k < 1 || k > Record->LineCount || k > TextRecordLineSlots) return EmptyLine;
  return Record->Lines[k - 1];
}

int BottomLine() { return TopLine + Viewer->PageRows - 1; }

// Lines TopLine.. from the cursor on, each but the last followed by a line end, so that the
// bottom row never scrolls the window.
void WritePageLines() {
  for (int row = 1; row <= Viewer->PageRows; ++row) {
    WriteColorLine(LineNumbered(TopLine + row - 1), Viewer->DefaultColor);
    if (row < Viewer->PageRows) WriteLine();
  }
}

void DrawPage() {
  ClearWindow();
  WritePageLines();
}

}  // namespace

void UseTextViewer(const TextViewer& viewer, const TextRecord& record) {
  Viewer = &viewer;
  Record = &record;
  TopLine = 1;
}

int ViewerLineCount() { return std::clamp<int>(Record->LineCount, Viewer->PageRows, TextRecordLineSlots); }

void DrawOpeningPage() {
  TopLine = 1;
  WritePageLines();
}

void ShowFirstPage() {
  TopLine = 1;
  DrawPage();
}

void ShowLastPage() {
  if (BottomLine() >= ViewerLineCount()) return;
  TopLine = static_cast<int16_t>(ViewerLineCount() - Viewer->PageRows + 1);
  DrawPage();
}

void ScrollLineUp() {
  if (TopLine <= 1) return;
  --TopLine;
  MoveCursor(1, 1);
  InsertRow();
  WriteColorLine(LineNumbered(TopLine), Viewer->DefaultColor);
  WriteLine();
}

void ScrollLineDown() {
  if (BottomLine() >= ViewerLineCount()) return;
  ++TopLine;
  MoveCursor(1, 1);
  DeleteRow();
  MoveCursor(1, Viewer->PageRows);
  WriteColorLine(LineNumbered(BottomLine()), Viewer->DefaultColor);
}

void ShowPreviousPage() {
  if (TopLine == 1) return;
  if (TopLine - Viewer->PageBackStep >= 1) {
    TopLine = static_cast<int16_t>(TopLine - Viewer->PageBackStep);
    DrawPage();
  } else {
    ShowFirstPage();
  }
}

void ShowNextPage() {
  // The bottom line of the next page must still be a line of the record.
  if (TopLine + Viewer->NextPageStep + Viewer->PageRows - 1 <= ViewerLineCount()) {
    TopLine = static_cast<int16_t>(TopLine + Viewer->NextPageStep);
    DrawPage();
  } else {
    ShowLastPage();
  }
}

void ViewerKeyLoop() {
  for (;;) {
    KeyCode key = ReadKeyOrMouse();
    if (key == KeyEscape) {
      if (Viewer->LeaveAction != nullptr) Viewer->LeaveAction();
      return;
    }
    switch (key) {
      case KeyHome:
        ShowFirstPage();
        break;
      case KeyEnd:
        ShowLastPage();
        break;
      case KeyUp:
      case KeyLeft:
      case MouseUp:
      case MouseLeft:
        ScrollLineUp();
        break;
      case KeyDown:
      case KeyRight:
      case MouseDown:
      case MouseRight:
        ScrollLineDown();
        break;
      case KeyPageUp:
        ShowPreviousPage();
        break;
      case KeyPageDown:
        ShowNextPage();
        break;
      case KeyF1:
        if (Viewer->HelpAction != nullptr) Viewer->HelpAction();
        break;
      default:
        break;
    }
    if (Viewer->AfterKeyAction != nullptr) Viewer->AfterKeyAction();
  }
}
