// VUNO2's other kind of entry: a packed full screen drawn over a cleared screen.
#pragma once

#include "common/packed_screen.h"

// ClearWindow in the console layer's colours (the cursor to row 1, column 1), then the packed
// screen straight into video memory. Nothing passes the console device.
void ShowPackedScreen(const PackedScreen& screen);
