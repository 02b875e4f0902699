// A four-channel, 31-instrument module ("M.K.") as the song tool makes it: the title, the
// instruments with their samples, the 64-row patterns and the order they play in, and the bytes
// of the file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/song/instrument_synth.h"

inline constexpr int PatternRows = 64;
inline constexpr int NoteCount = 36;         // C-1 to B-3
inline constexpr int NoteOfSampleRate = 24;  // C-3: a sample plays at the rate it was made at
inline constexpr int MostPatterns = 64;      // what an "M.K." module holds
inline constexpr int MostPositions = 128;

// The period of each note C-1 .. B-3, as the format's trackers tune them.
extern const std::array<uint16_t, NoteCount> NotePeriods;

enum ModuleEffect : uint8_t {
  ArpeggioEffect = 0x0,
  SlideUpEffect = 0x1,
  SlideDownEffect = 0x2,
  TonePortamentoEffect = 0x3,
  VibratoEffect = 0x4,
  VolumeSlideEffect = 0xA,
  SetVolumeEffect = 0xC,
  PatternBreakEffect = 0xD,
  ExtendedEffect = 0xE,  // the high nibble of the parameter says which: C cut, D delay
  SpeedEffect = 0xF,     // below 32 ticks a row, from 32 the tempo
};

struct ModuleCell {
  int Note = -1;           // 0..35, -1: none
  uint8_t Instrument = 0;  // 1..31, 0: none
  uint8_t Effect = 0;
  uint8_t Parameter = 0;
  bool HasEffect() const { return Effect != 0 || Parameter != 0; }
  bool operator==(const ModuleCell&) const = default;
};

using ModulePattern = std::array<std::array<ModuleCell, 4>, PatternRows>;

struct ModuleInstrument {
  std::string Name;  // 22 characters at most
  int Volume = 0;
  SynthesizedSample Sample;
};

struct ModuleContent {
  std::string Title;  // 20 characters at most
  std::array<ModuleInstrument, 31> Instruments;
  std::vector<ModulePattern> Patterns;
  std::vector<int> Order;
};

std::vector<uint8_t> WriteModuleBytes(const ModuleContent& module);
