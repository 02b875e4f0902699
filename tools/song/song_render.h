// Listening with the eyes: a module rendered by libxmp to PCM (as the music kit's player renders
// it), the facts a song is held to (how long it plays before it starts over, whether it clips,
// whether it falls silent), and a picture of it: the waveform, each channel's level, and
// spectrograms of the sound as a card plays it and as the PC speaker's 64 levels leave it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct ModuleRendering {
  int Rate = 0;
  std::vector<int16_t> Samples;  // mono
  double Seconds = 0;            // played until the song came round to its start, or the limit
  bool CameRound = false;        // it did, before the limit
};

// Renders the module in mono at the rate from its start until it starts over or maxSeconds have
// played; the channels whose bit is set in muted are left out. False, with libxmp's reason, when
// libxmp refuses the module.
bool RenderModule(std::span<const uint8_t> module, int rate, double maxSeconds, unsigned muted,
                  ModuleRendering& rendering, std::string& error);

struct RenderingFacts {
  int Peak = 0;                // largest magnitude of a sample
  size_t Clipped = 0;          // samples at the end of the range
  double LevelDb = -200;       // the whole rendering's RMS, dB of full scale
  double LongestQuiet = 0;     // seconds of the longest stretch below QuietDb
};
inline constexpr double QuietDb = -54;
RenderingFacts MeasureRendering(const ModuleRendering& rendering);

// Which part of the rendering the picture shows, and how wide a second is.
struct PictureSpan {
  double From = 0;     // seconds
  double Length = 0;   // seconds; 0: to the end
  int ColumnsPerSecond = 10;
};

// The picture: the mix and the four channels rendered alone (at the same rate).
bool WriteRenderingPng(const std::string& path, const ModuleRendering& mix,
                       const std::array<ModuleRendering, 4>& channels, const PictureSpan& span, std::string& error);
