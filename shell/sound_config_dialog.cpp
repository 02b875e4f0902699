/*
 * Lets device, song and speed be changed in a window, and restarts the music on leaving if a
 * setting differs. Opening turns the current device and song title into table positions and keeps
 * copies for the comparison; keys then move the arrow or step a value and end in DrawSoundConfig,
 * which also wraps what they stepped. Song title and rate change in the shared settings at once,
 * while device, MusicOn and SongFile wait for Esc, the one way out. DeviceNameTable must be filled
 * beforehand.
 */
#include "shell/sound_config_dialog.h"

#include <string>

#include "common/key_codes.h"
#include "common/screen_helpers.h"
#include "platform/windows/windows.h"
#include "shell/child_program.h"
#include "shell/music_control.h"
#include "shell/string_helpers.h"

int16_t FontNumber = 0;

namespace {

// The dialog's state for one opening.
int16_t SettingRow = 1;     // 1 device, 2 song, 3 speed; 0 and 4 only until the wrap
uint16_t DeviceIndex = 1;   // in DeviceNameTable, 1..5; 6 only until the wrap
uint16_t SongIndex = 1;     // in SongTable, 1..5
uint16_t SavedDeviceIndex = 1;
uint16_t SavedMixRate = 0;
uint16_t SavedChannelVolume = 0;
std::string SavedSongTitle;
bool SettingsChanged = false;
KeyCode DialogKey = 0;

constexpr int LabelColumn = 15;
constexpr int ValueColumn = 31;
constexpr int ArrowColumn = 13;
constexpr int FirstSettingRow = 8;

uint16_t IndexOfDevice(SoundDeviceCode code) {
  for (int index = 1; index <= DeviceCount; ++index)
    if (DeviceNameTable[index - 1].Code == code) return static_cast<uint16_t>(index);
  // A code that is not in the table shows as entry 1, so the index stays valid for every lookup.
  return 1;
}

uint16_t IndexOfSongTitle(const std::string& title) {
  for (int index = 1; index <= SongCount; ++index)
    if (title == SongTable[index - 1].Title) return static_cast<uint16_t>(index);
  return 1;
}

}  // namespace

void SoundConfigDialog() {
  SettingRow = 1;
  SongIndex = IndexOfSongTitle(SongTitle);
  // Over the menu screen, before the window; the music plays on meanwhile.
  RunChildProgram("FONT" + NumberToText(FontNumber) + ".EXE", NoArgument);
  DeviceIndex = IndexOfDevice(CurrentDevice);
  SavedDeviceIndex = DeviceIndex;
  SavedChannelVolume = ChannelVolume;
  SavedMixRate = MixRate;
  SavedSongTitle = SongTitle;
  OpenBoxWindow(12, 5, 68, 11, 8, 0, 1);
  WriteAtColors(31, 6, 14, 0, "Sound Configuration.");
  DrawSoundConfig();
  do {
    DialogKey = ReadKeyOrMouse();
    if (DialogKey == KeySpace || DialogKey == MouseRightButton || DialogKey == MouseLeftButton) {
      // The speed only goes up, and wraps from 15000 to 100.
      if (SettingRow == 3) MixRate = static_cast<uint16_t>(MixRate + 100);
      // On the speed row this only redraws, which is where 15100 becomes 100.
      ChangeSoundSetting();
    } else if (DialogKey == KeyLeft || DialogKey == KeyUp || DialogKey == MouseUp) {
      --SettingRow;
      DrawSoundConfig();
    } else if (DialogKey == KeyRight || DialogKey == KeyDown || DialogKey == MouseDown) {
      ++SettingRow;
      DrawSoundConfig();
    }
  } while (DialogKey != KeyEscape);
  CloseBoxWindow();
  HideCursor();
  // Stepped round to where it was, a setting counts as unchanged.
  SettingsChanged = SongTitle != SavedSongTitle || MixRate != SavedMixRate || ChannelVolume != SavedChannelVolume ||
                    DeviceIndex != SavedDeviceIndex;
  if (!SettingsChanged) return;
  // The file follows the title shown, even if only the speed changed and a preview had left
  // another song's file set.
  SongFile = SongTable[SongIndex - 1].File;
  MusicOn = DeviceIndex != 5;
  CurrentDevice = DeviceNameTable[DeviceIndex - 1].Code;
  // With no sound chosen StartSong returns before playing, so this stop is what silences the old
  // song.
  StopModule();
  StartSong();
}

void DrawSoundConfig() {
  // The wraps must precede the drawing, since a DeviceIndex of 6 would read past the five names.
  if (SettingRow == 4) SettingRow = 1;
  if (SettingRow == 0) SettingRow = 3;
  if (MixRate == 15100) MixRate = 100;
  if (DeviceIndex == 6) DeviceIndex = 1;
  WriteAtColors(LabelColumn, FirstSettingRow, 14, 0, "Sound Card    :");
  WriteAtColors(ValueColumn, FirstSettingRow, 11, 0, DeviceNameTable[DeviceIndex - 1].Name);
  WriteAtColors(LabelColumn, FirstSettingRow + 1, 14, 0, "Song Selected :");
  WriteAtColors(ValueColumn, FirstSettingRow + 1, 11, 0, SongTitle);
  WriteAtColors(LabelColumn, FirstSettingRow + 2, 14, 0, "Speed         :");
  // Blanks the widest rate first; otherwise 100 written over 15000 would read 10000.
  WriteAtColors(ValueColumn, FirstSettingRow + 2, 7, 0, "     ");
  WriteAtColors(ValueColumn, FirstSettingRow + 2, 11, 0, NumberToText(MixRate));
  for (int row = FirstSettingRow; row <= FirstSettingRow + 2; ++row) WriteAtColors(ArrowColumn, row, 7, 0, " ");
  WriteAtColors(ArrowColumn, FirstSettingRow - 1 + SettingRow, 10, 0, "\xAF");
}

void ChangeSoundSetting() {
  if (SettingRow == 2) {
    ++SongIndex;
    // Wrapped here and not in DrawSoundConfig, because the next line already uses the index.
    if (SongIndex == 6) SongIndex = 1;
    SongTitle = SongTable[SongIndex - 1].Title;
  }
  if (SettingRow == 1) ++DeviceIndex;
  DrawSoundConfig();
}
