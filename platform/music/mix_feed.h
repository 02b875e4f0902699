// The mixer's samples at the rate a device takes them. The player renders from 4000 Hz up, so a
// slower rate is rendered at a whole multiple of it and every so many samples one is taken, to
// stand for the whole period of the rate set.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/music/device_output.h"
#include "platform/music/module_player.h"

class ModuleMixFeed : public SampleSource {
 public:
  ModuleMixFeed(ModulePlayer& player, unsigned mixRate);
  // The rate the player renders at for a mixing rate, and how many rendered samples make one.
  static unsigned HoldFactor(unsigned mixRate);
  static unsigned RenderRate(unsigned mixRate) { return mixRate * HoldFactor(mixRate); }

  int16_t Next() override {
    if (Position == Filled) Refill();
    return Samples[Position++];
  }

 private:
  void Refill();

  ModulePlayer& Player;
  unsigned Factor;
  size_t Chunk;
  std::array<int16_t, 256> Samples{};
  std::array<int16_t, 256 * 40> Rendered{};
  size_t Position = 0;
  size_t Filled = 0;
};
