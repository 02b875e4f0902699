/*
 * Turns the audio variable's text into an output kind and, for a WAV file, its path; matching is
 * exact and case-sensitive.
 */
#include "platform/music/audio_setting.h"

#include <cstdlib>
#include <cstring>

bool ParseAudioSetting(const char* value, AudioSetting& setting, std::string& complaint) {
  // Resetting first leaves a refused value with the defaults, not an earlier call's path.
  setting = AudioSetting{};
  if (value == nullptr || *value == '\0' || std::strcmp(value, "sdl") == 0) return true;
  if (std::strcmp(value, "none") == 0) {
    setting.Output = AudioSetting::Kind::None;
    return true;
  }
  // "wav:a.wav" gives the path "a.wav"; a bare "wav:" falls through to the complaint.
  if (std::strncmp(value, "wav:", 4) == 0 && value[4] != '\0') {
    setting.Output = AudioSetting::Kind::Wav;
    setting.WavPath = value + 4;
    return true;
  }
  complaint = std::string("vmq: ") + AudioEnvironmentVariable + " is \"" + value +
              "\"; it takes sdl (the default), none or wav:PATH";
  return false;
}

bool AudioSettingFromEnvironment(AudioSetting& setting, std::string& complaint) {
  return ParseAudioSetting(std::getenv(AudioEnvironmentVariable), setting, complaint);
}
