// The music kit's operations without a player behind them yet: a module is checked and taken as
// playing, but nothing is heard. The player over the host's sound replaces this.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/music/module_format.h"
#include "platform/music/music.h"

namespace {

bool Playing = false;

bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& bytes) {
  if (name.empty()) return false;
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return false;
  uint8_t chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return !failed;
}

}  // namespace

void DetectSoundDevices() {}

void SetChannelVolumes(uint16_t, uint16_t, uint16_t, uint16_t) {}

void PlayModule(PlayModuleStatus& status, SoundDeviceCode, uint16_t, uint16_t, uint16_t, const std::string& fileName) {
  if (Playing) {
    status = ModuleAlreadyPlaying;
    return;
  }
  std::vector<uint8_t> bytes;
  ModuleLayout layout;
  if (!ReadWholeFile(fileName, bytes) || !CheckModuleFormat(bytes, layout)) {
    status = ModuleNotLoaded;
    return;
  }
  Playing = true;
  status = ModulePlaying;
}

void StopModule() { Playing = false; }

// Until the player reaches the host's sound only a recording counts as host audio, so that the
// devices that need it can be tried.
bool HostAudioOpen() {
  const char* audio = std::getenv("VMQ_AUDIO");
  return audio != nullptr && std::strncmp(audio, "wav:", 4) == 0;
}
