// The article reader inside the shell: the header with its position bar, one record of the
// articles file in a viewer of 17 rows below it, and the F1 help window.
#pragma once

#include <cstdint>

#include "common/text_viewer.h"

// The reader's viewer: 17 rows from row 9, dark grey text, back 16 lines a page, the help
// window on F1 and the position bar after every key.
extern const TextViewer ArticleViewer;

// Shows article n (0..27) of "VMQART.DAT" until Esc, then leaves the whole screen blank, the text
// window the whole screen and the cursor visible. A missing or short articles file ends the
// program with the run-time error report.
void ShowArticle(int16_t n);

// Track and thumb on row 7 for the current TopLine; leaves the text window at rows 9..25 with
// the cursor at its top-left and the text colour at 7.
void DrawPositionBar();

// The five cells of the thumb from (column, row) on, through the console's text output.
void DrawPositionThumb(uint8_t column, uint8_t row);

// The line on the window's second-last row as a whole percentage of the article's length.
int16_t PositionPercent();
// The thumb's first column for a percentage; 0 for none.
int PositionThumbColumn(int percent);
