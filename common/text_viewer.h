// The paging viewer that shows a text record in a text window, a page at a time, moving by lines
// and by pages under the keyboard and the mouse. The article reader and both review viewers use
// it, each with its own parameters. Line moves redraw one row through the console's row insert
// and delete; page moves clear the window and write a page.
#pragma once

#include <cstdint>

#include "common/text_record.h"

using ViewerAction = void (*)();

// The rectangle of the viewer's text window, in screen columns and rows.
struct ViewerWindowArea {
  int Left;
  int Top;
  int Right;
  int Bottom;
};

// A program's viewer: fixed parameters, one constant per program.
struct TextViewer {
  ViewerWindowArea ViewerWindow;
  int PageRows;          // rows of the window, lines of a page
  uint8_t DefaultColor;  // the colour every line starts and ends in
  int NextPageStep;      // lines moved on by Page Down
  int PageBackStep;      // lines moved back by Page Up
  ViewerAction HelpAction;      // F1; none when null
  ViewerAction AfterKeyAction;  // after every key but Esc; none when null
  ViewerAction LeaveAction;     // Esc, before the key loop ends
};

// The number of the line on the window's first row.
extern int16_t TopLine;

// The viewer and the record it shows from now on; TopLine goes to 1. Nothing is drawn.
void UseTextViewer(const TextViewer& viewer, const TextRecord& record);

// The number of lines the viewer pages through. A record within the format gives its LineCount;
// one outside it is taken as PageRows lines when it has fewer, as 203 when it claims more, and
// the lines it lacks show empty.
int ViewerLineCount();

// The first page on a window that is already blank: TopLine := 1 and the lines written from the
// cursor on, without clearing first.
void DrawOpeningPage();

void ShowFirstPage();
void ShowLastPage();
void ScrollLineUp();
void ScrollLineDown();
void ShowPreviousPage();
void ShowNextPage();

// Reads keys and mouse actions until Esc, one operation a key; ends after the leave action.
void ViewerKeyLoop();
