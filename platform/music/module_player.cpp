#include "platform/music/module_player.h"

#include <xmp.h>

#include <cstring>
#include <vector>

#include "platform/music/module_format.h"

namespace {

constexpr size_t RestartOffset = 951;
constexpr uint8_t NoRestartPosition = 0x7F;  // what the trackers write when the song restarts at 0

xmp_context ContextOf(void* context) { return static_cast<xmp_context>(context); }

// SlideOff: the volume slides leave the patterns. A slide combined with a tone portamento or a
// vibrato keeps the other half with its memory; a fine slide becomes no effect.
void RemoveVolumeSlides(std::vector<uint8_t>& bytes, int patternCount) {
  for (int pattern = 0; pattern < patternCount; ++pattern) {
    uint8_t* cells = bytes.data() + ModuleHeaderSize + static_cast<size_t>(pattern) * ModulePatternSize;
    for (size_t cell = 0; cell < ModulePatternSize; cell += 4) {
      uint8_t& command = cells[cell + 2];
      uint8_t& parameter = cells[cell + 3];
      switch (command & 0x0F) {
        case 0x5:
          command = static_cast<uint8_t>((command & 0xF0) | 0x3);
          parameter = 0;
          break;
        case 0x6:
          command = static_cast<uint8_t>((command & 0xF0) | 0x4);
          parameter = 0;
          break;
        case 0xA:
          command &= 0xF0;
          parameter = 0;
          break;
        case 0xE:
          if ((parameter >> 4) == 0xA || (parameter >> 4) == 0xB) {
            command &= 0xF0;
            parameter = 0;
          }
          break;
        default:
          break;
      }
    }
  }
}

}  // namespace

ModulePlayer::ModulePlayer() = default;

ModulePlayer::~ModulePlayer() { Release(); }

bool ModulePlayer::Load(std::span<const uint8_t> module, const ModuleOptions& options) {
  Release();
  ModuleLayout layout;
  if (!CheckModuleFormat(module, layout)) return false;
  std::vector<uint8_t> bytes(module.begin(), module.end());
  if (options.IgnoreVolumeSlides) RemoveVolumeSlides(bytes, layout.PatternCount);
  // The song's end leads back to its first position, whatever restart the file names.
  if (options.RepeatFromStart) bytes[RestartOffset] = NoRestartPosition;

  xmp_context context = xmp_create_context();
  if (context == nullptr) return false;
  if (xmp_load_module_from_memory(context, bytes.data(), static_cast<long>(bytes.size())) != 0) {
    xmp_free_context(context);
    return false;
  }
  // The player may take a file with the tag for something else (it knows many layouts); only a
  // four-channel, 31-instrument reading of the very song the check saw is played.
  xmp_module_info info{};
  xmp_get_module_info(context, &info);
  if (info.mod == nullptr || info.mod->chn != ModuleChannelCount || info.mod->ins != ModuleInstrumentCount ||
      info.mod->len != layout.SongLength) {
    xmp_release_module(context);
    xmp_free_context(context);
    return false;
  }
  Context = context;
  Repeats = options.RepeatFromStart;
  CurrentState = ModuleState::Loaded;
  return true;
}

bool ModulePlayer::Start(unsigned renderRate) {
  if (CurrentState != ModuleState::Loaded) return false;
  xmp_context context = ContextOf(Context);
  if (xmp_start_player(context, static_cast<int>(renderRate), XMP_FORMAT_MONO) != 0) return false;
  // The mixer of a real-mode player: every sample read as it stands, no smoothing, no filter.
  xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_NEAREST);
  xmp_set_player(context, XMP_PLAYER_DSP, 0);
  CurrentState = ModuleState::Playing;
  return true;
}

void ModulePlayer::SetChannelVolume(int channel, unsigned volume) {
  if (CurrentState != ModuleState::Playing && CurrentState != ModuleState::Ended) return;
  xmp_channel_vol(ContextOf(Context), channel, static_cast<int>((volume * 100 + 127) / 255));
}

void ModulePlayer::Render(int16_t* samples, size_t count) {
  if (CurrentState != ModuleState::Playing) {
    std::memset(samples, 0, count * sizeof *samples);
    return;
  }
  // Loop count 0 plays on for ever; 1 ends after the song's first time through.
  int result = xmp_play_buffer(ContextOf(Context), samples, static_cast<int>(count * sizeof *samples), Repeats ? 0 : 1);
  if (result != 0) {
    std::memset(samples, 0, count * sizeof *samples);
    CurrentState = ModuleState::Ended;
  }
}

int ModulePlayer::PositionMilliseconds() const {
  if (CurrentState != ModuleState::Playing && CurrentState != ModuleState::Ended) return 0;
  xmp_frame_info info{};
  xmp_get_frame_info(ContextOf(Context), &info);
  return info.time;
}

void ModulePlayer::Release() {
  if (Context == nullptr) return;
  xmp_context context = ContextOf(Context);
  if (CurrentState == ModuleState::Playing || CurrentState == ModuleState::Ended) xmp_end_player(context);
  xmp_release_module(context);
  xmp_free_context(context);
  Context = nullptr;
  CurrentState = ModuleState::Empty;
}
