// VMQ_AUDIO: how the music kit reaches the host's sound.
#pragma once

#include <string>

struct AudioSetting {
  enum class Kind { Sdl, None, Wav } Output = Kind::Sdl;
  std::string WavPath;  // for Wav
};

inline constexpr const char* AudioEnvironmentVariable = "VMQ_AUDIO";

// Reads a value ("sdl", "none" or "wav:PATH"; no value is "sdl"). False with the line that says
// what is wrong for any other.
bool ParseAudioSetting(const char* value, AudioSetting& setting, std::string& complaint);
// The setting of this process's environment, as ParseAudioSetting reads it.
bool AudioSettingFromEnvironment(AudioSetting& setting, std::string& complaint);
