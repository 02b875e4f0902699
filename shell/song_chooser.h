// The song chooser of the start-up: the five songs on their screen, F1 to listen to the
// highlighted one until a key is pressed, Enter to choose it, Esc to leave. What it leaves is
// SongFile and SongTitle; no music plays when it returns.
#pragma once

#include <cstdint>

extern uint16_t SongSelection;  // the highlighted song, 1..5

void ChooseSong();
// The five titles in normal colours.
void DrawSongList();
// The highlighted title in white on blue; the colours stay set.
void HighlightSong();
// One turn of the spinner at the cell; returns at once when a key is waiting.
void SpinGlyph(int column, int row);
void SpinDelay();
