// The lines of an animation stream as texts, in drawing order, for tests that look at what a
// player writes.
#pragma once

#include <string>
#include <vector>

#include "anim/animation_stream.h"

inline std::vector<std::string> AnimationStreamLines(const AnimationStream& stream) {
  std::vector<std::string> lines;
  const uint8_t* line = stream.Lines;
  for (int n = 0; n < stream.LineCount; ++n) {
    lines.emplace_back(reinterpret_cast<const char*>(line + 1), *line);
    line += *line + 1;
  }
  return lines;
}
