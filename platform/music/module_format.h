// The one module format the kit plays: four channels, 31 instruments, 64-row patterns, as the
// tracker tags "M.K.", "M!K!", "FLT4" and "4CHN" mark it. The kit checks a file against it
// before anything plays it, and the content tools check the songs they write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int ModuleInstrumentCount = 31;
inline constexpr int ModuleChannelCount = 4;
inline constexpr size_t ModuleHeaderSize = 1084;   // title, instruments, orders and the tag
inline constexpr size_t ModulePatternSize = 1024;  // 64 rows of 4 channels of 4 bytes
inline constexpr size_t ModuleTagOffset = 1080;

struct ModuleLayout {
  int SongLength = 0;    // positions played, 1..128
  int PatternCount = 0;  // patterns stored, one more than the highest in the order table
  size_t SampleBytes = 0;  // what the instruments declare, all stored after the patterns
};

// True when the bytes hold a whole module of that format: the tag, a song length of 1 to 128,
// orders of at most 127, and every pattern and every declared sample byte inside the file.
bool CheckModuleFormat(std::span<const uint8_t> file, ModuleLayout& layout);
