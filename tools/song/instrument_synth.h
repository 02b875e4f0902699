// The instruments of a song, made by the tool itself: oscillators (band-limited waves, noise, a
// plucked string) added together, shaped by a pitch fall, filters, saturation and an envelope,
// and sustained by a loop of whole cycles where the sound holds. Every sample is rendered at
// the rate the module plays it at as the note C-3, so an instrument sounds as written when it
// is played at its tone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/song/song_source.h"

// What a sample plays at as the note C-3 (period 214 of the PAL clock).
inline constexpr double ModuleSampleRate = 3546894.6 / 214;
// The most sample bytes one instrument of the module can hold (65535 words).
inline constexpr size_t LargestSampleBytes = 131070;

struct SynthesizedSample {
  std::vector<int8_t> Data;  // an even number of bytes
  size_t LoopStart = 0;      // bytes, even
  size_t LoopLength = 0;     // bytes, even; 0: the sample plays once
};

// What keeps the instrument from being made, each as a message; empty when it can be.
std::vector<std::string> InstrumentFaults(const InstrumentSource& instrument);

// The instrument's sample; the instrument must have no faults.
SynthesizedSample SynthesizeInstrument(const InstrumentSource& instrument);
