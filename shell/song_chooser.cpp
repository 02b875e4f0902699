#include "shell/song_chooser.h"

#include <string>

#include "common/key_codes.h"
#include "common/packed_screen.h"
#include "common/screen_helpers.h"
#include "content/shell_pictures.h"
#include "platform/bios/video_bios.h"
#include "platform/console/console.h"
#include "platform/windows/windows.h"
#include "shell/child_program.h"
#include "shell/magazine_main.h"
#include "shell/music_control.h"

uint16_t SongSelection = 1;

namespace {

constexpr int ListColumn = 32;
constexpr int ListRowBeforeFirst = 10;
constexpr int PromptColumn = 30;
constexpr int SpinnerColumn = 40;
constexpr int SpinnerRow = 2;

// The spinner's frames in code page 437: C2h comes twice and C4h not at all.
constexpr uint8_t SpinnerFrames[23] = {0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0,
                                       0xC1, 0xC2, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB};

void WriteSongRow(int song) {
  MoveCursor(ListColumn, ListRowBeforeFirst + song);
  WriteLine(std::string("  ") + SongTable[song - 1].Title + "  ");
}

// The highlighted song plays, an outside program runs, and the spinner turns until a key.
void PreviewSong() {
  SongFile = SongTable[SongSelection - 1].File;
  // A failure is written at the cursor: column 1 of the row below the highlighted title, in
  // white on blue, where it stays while the chooser runs.
  StartSong();
  SetBackgroundColor(0);
  MoveCursor(PromptColumn, 1);
  WriteLine("Press any key to stop");
  RunChildProgram("DOT.COM", NoArgument);
  while (!KeyWaiting()) SpinGlyph(SpinnerColumn, SpinnerRow);
  MoveCursor(PromptColumn, 1);
  WriteLine(std::string(21, ' '));
  MoveCursor(SpinnerColumn, SpinnerRow);
  WriteLine(" ");
  FlushKeyboard();
  StopModule();
}

}  // namespace

void ChooseSong() {
  HideCursor();
  ClearWindow();
  UnpackScreen(SongScreen.Data, VideoMemory(), SongScreen.Length);
  DrawSongList();
  SongSelection = 1;
  HighlightSong();
  // The keyboard alone: the mouse is not read here.
  for (;;) {
    uint8_t key = ReadRawKey();
    if (key == KeyEnter) {
      SongFile = SongTable[SongSelection - 1].File;
      SongTitle = SongTable[SongSelection - 1].Title;
      SetBackgroundColor(0);
      return;
    }
    if (key == KeyEscape) {
      // Whatever a preview set stays: the song previewed last is the one the start-up plays.
      SetBackgroundColor(0);
      return;
    }
    if (key != 0) continue;
    uint8_t scan = ReadRawKey();
    if (scan == ScanF1) PreviewSong();
    if (scan == ScanLeft || scan == ScanUp) --SongSelection;
    if (scan == ScanRight || scan == ScanDown) ++SongSelection;
    if (SongSelection == 6) SongSelection = 1;
    if (SongSelection == 0) SongSelection = 5;
    DrawSongList();
    HighlightSong();
  }
}

void DrawSongList() {
  SetTextColor(8);
  SetBackgroundColor(0);
  for (int song = 1; song <= SongCount; ++song) WriteSongRow(song);
}

void HighlightSong() {
  SetTextColor(15);
  SetBackgroundColor(1);
  WriteSongRow(SongSelection);
}

void SpinGlyph(int column, int row) {
  for (uint8_t frame : SpinnerFrames) {
    SpinDelay();
    if (KeyWaiting()) return;
    WriteAtColors(column, row, 14, 0, std::string(1, static_cast<char>(frame)));
  }
}

void SpinDelay() { WaitMilliseconds(7); }
