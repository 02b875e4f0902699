// The owner of the loaded module: the player library's context behind a small surface, with the
// module's states made explicit. Only the music kit uses it; nothing of the library shows here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

// Empty: nothing loaded. Loaded: a module is held, not started. Playing: frames can be rendered.
// Ended: a module that does not repeat has played to its end and renders silence.
enum class ModuleState { Empty, Loaded, Playing, Ended };

struct ModuleOptions {
  bool IgnoreVolumeSlides = false;  // SlideOff 1
  bool RepeatFromStart = true;      // EndMode 4: at the end the song starts again at its first position
};

// The lowest rate the player renders at.
inline constexpr unsigned LowestRenderRate = 4000;

class ModulePlayer {
 public:
  ModulePlayer();
  ~ModulePlayer();
  ModulePlayer(const ModulePlayer&) = delete;
  ModulePlayer& operator=(const ModulePlayer&) = delete;

  // Empty to Loaded. The bytes must have passed CheckModuleFormat; false (and still Empty) when
  // the player reads them as anything but a four-channel, 31-instrument module.
  bool Load(std::span<const uint8_t> module, const ModuleOptions& options);
  // Loaded to Playing, rendering mono 16-bit samples at the rate (4000 Hz and up).
  bool Start(unsigned renderRate);
  // Channel 0..3, volume 0..255.
  void SetChannelVolume(int channel, unsigned volume);
  // Fills the samples; silence unless Playing.
  void Render(int16_t* samples, size_t count);
  // Where the song stands, in milliseconds since its start.
  int PositionMilliseconds() const;
  // Back to Empty, whatever the state.
  void Release();
  ModuleState State() const { return CurrentState; }

 private:
  void* Context = nullptr;
  ModuleState CurrentState = ModuleState::Empty;
  bool Repeats = true;
};
