// The sound configuration dialog behind F2: runs the font program, then offers the output
// device, the song and the speed in a window; Esc closes it and restarts the music when
// something changed.
#pragma once

#include <cstdint>

// Names the font program the dialog runs first ("FONT" with this number and ".EXE"); nothing
// changes it.
extern int16_t FontNumber;

void SoundConfigDialog();
// Wraps the row, the rate and the device, then draws the three settings and the row arrow.
void DrawSoundConfig();
// Steps the device or the song on the current row, then draws.
void ChangeSoundSetting();
