// The shell's music: which output, which song, at what rate and volume, and StartSong, which
// plays the current song on the current device and says on the screen when that failed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/music/music.h"

// The shell's own code for "no music"; it never reaches the music kit.
inline constexpr SoundDeviceCode NoMusicDevice = 255;

extern SoundDeviceCode CurrentDevice;  // 0, 1, 7, 11 or 255
extern bool MusicOn;                   // music wanted; false whenever CurrentDevice is 255 after the question
extern uint16_t MixRate;               // samples a second, a multiple of 100 from 100 to 15000
extern uint16_t ChannelVolume;
extern std::string SongFile;           // empty until a song is chosen or previewed
extern std::string SongTitle;          // always one of SongTable's titles
extern PlayModuleStatus PlayStatus;    // of the last PlayModule

struct Song {
  const char* Title;  // 13 characters, blank-padded
  const char* File;
};
inline constexpr int SongCount = 5;
// Songs 1 to 5 at indexes 0 to 4.
extern const std::array<Song, SongCount> SongTable;

struct DeviceName {
  std::string Name;  // 26 characters, blank-padded
  SoundDeviceCode Code;
};
inline constexpr int DeviceCount = 5;
// The sound dialog's devices 1 to 5 at indexes 0 to 4; MagazineMain fills it.
extern std::array<DeviceName, DeviceCount> DeviceNameTable;
void FillDeviceNameTable();

// Detects the devices and, unless CurrentDevice is 255, plays SongFile at MixRate with every
// channel at ChannelVolume, repeating; a failure writes its message at the cursor.
void StartSong();
