// What the programs draw over some pictures, drawn over a preview so that a picture can be
// judged as the reader will see it. A sketch of the programs' drawing for the eye only: the
// programs' own code is the reference.
#pragma once

#include "platform/machine/machine_block.h"

// The press-any-key prompt on row 25 in its first frame, on a black background.
void DrawPromptOverlay(DisplayState& display);

// The menu bar with "Information" highlighted, a three-row list on its top edge and its
// position bar, in the shell's layout.
void DrawMenuOverlay(DisplayState& display);

// The gallery list on the gallery screen: its top edge on row 8, ten rows with the first
// entry current and its position bar on rows 20 and 21, in the gallery's layout.
void DrawGalleryOverlay(DisplayState& display);
