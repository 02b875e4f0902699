/*
 * Keeps the shared music settings that the choosers write and StartSong later hands to the music
 * kit. Device, song file, rate and volume must therefore be set before StartSong is called. The
 * device names stay empty until FillDeviceNameTable has run, so that call comes before any lookup
 * in the table.
 */
#include "shell/music_control.h"

#include "platform/console/console.h"

SoundDeviceCode CurrentDevice = PcSpeakerDevice;
bool MusicOn = false;
uint16_t MixRate = 10000;
uint16_t ChannelVolume = 255;
std::string SongFile;
std::string SongTitle;
PlayModuleStatus PlayStatus = ModulePlaying;

// The five songs (content/songs), each module's own title padded to 13 characters.
const std::array<Song, SongCount> SongTable = {{
    {"Morning Frost", "VMQ#1.DAT"},
    {"Velvet Static", "VMQ#2.DAT"},
    {"Amber Circuit", "VMQ#3.DAT"},
    {"Lantern Drift", "VMQ#4.DAT"},
    {"Salt & Ashes ", "VMQ#5.DAT"},
}};

std::array<DeviceName, DeviceCount> DeviceNameTable;

void FillDeviceNameTable() {
  DeviceNameTable = {{
      {"Pc Speaker                ", PcSpeakerDevice},
      {"D/A Converter on LPT1     ", DacOnLpt1Device},
      {"Soundblaster              ", SoundBlasterDevice},
      {"Disney Sound Source (LPT1)", DisneySoundSourceLpt1Device},
      {"No Sound                  ", NoMusicDevice},
  }};
}

void StartSong() {
  DetectSoundDevices();
  // Detection has already run here, even for no sound; PlayStatus keeps the result of the previous
  // attempt.
  if (CurrentDevice == NoMusicDevice) return;
  SetChannelVolumes(ChannelVolume, ChannelVolume, ChannelVolume, ChannelVolume);
  // Volume slides play (0) and the song starts again at its first position when it ends (4).
  PlayModule(PlayStatus, CurrentDevice, MixRate, 0, 4, SongFile);
  switch (PlayStatus) {
    case ModuleNotLoaded:
      WriteLine("Not a mod");
      break;
    case ModuleAlreadyPlaying:
      WriteLine("Already playing");
      break;
    case ModuleOutOfMemory:
      WriteLine("Out of memory");
      break;
    // Statuses without a message, ModulePlaying among them, write nothing.
    default:
      break;
  }
}
