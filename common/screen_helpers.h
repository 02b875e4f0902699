// The screen helpers the shell, the article reader and the review viewers share.
#pragma once

#include <cstdint>

// The animated "Press any key to continue..." prompt on row 25: returns when a key is waiting,
// with the key still in the buffer and the cursor hidden.
void PressAnyKey();
void HideCursor();
// The underline cursor, lines 6 to 7.
void ShowCursor();
void SetVideoMode(uint8_t mode);
// The whole DAC fades to black, one level a step, 64 steps of two retraces each.
void FadeOutPalette();
