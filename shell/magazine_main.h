// MAGSHELL's main program: the start-up in its order and the menu loop.
#pragma once

#include <cstdint>

// The menu shown: 1 Information, 2 game reviews, 3 Articles, 4 ANSi Artwork, 5 Departure.
extern int16_t CurrentMenu;

void MagazineMain();

// Empties the keyboard buffer without waiting (and drops one more character if one came).
void FlushKeyboard();

// The row below a two-entry top list, drawn as an empty list row.
void DrawEmptyListRow();
