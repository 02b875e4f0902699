// The colour chooser that F3 opens from any menu.
#pragma once

#include <cstdint>

// The chosen text colour, 8 at start-up, 1..15 after any change.
extern int16_t ChosenColor;

void SelectColorDialog();
