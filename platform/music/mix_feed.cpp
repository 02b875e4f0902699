#include "platform/music/mix_feed.h"

#include <algorithm>

ModuleMixFeed::ModuleMixFeed(ModulePlayer& player, unsigned mixRate)
    : Player(player),
      Factor(HoldFactor(mixRate)),
      // About a hundredth of a second at a time, so that the song never runs far ahead of what
      // is heard.
      Chunk(std::clamp<size_t>(mixRate / 100, 1, 256)) {}

unsigned ModuleMixFeed::HoldFactor(unsigned mixRate) {
  if (mixRate == 0) return 1;
  return std::max(1u, (LowestRenderRate + mixRate - 1) / mixRate);
}

void ModuleMixFeed::Refill() {
  // The rate set never goes below 100 Hz, so a factor of at most 40 fits the rendering buffer.
  size_t factor = std::min<size_t>(Factor, Rendered.size() / Samples.size());
  Player.Render(Rendered.data(), Chunk * factor);
  for (size_t i = 0; i < Chunk; ++i) Samples[i] = Rendered[i * factor];
  Position = 0;
  Filled = Chunk;
}
