// What the tests measure in a stretch of audio: loudness, where its energy lies, how often it
// changes, its quiet runs, and WAV files.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace audio_analysis {

inline double Rms(const std::vector<int16_t>& samples, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, samples.size());
  if (to <= from) return 0.0;
  double sum = 0.0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

// The share of the energy above the frequency, from a few blocks' spectra (the mean of each
// block taken away, a Hann window over it).
inline double EnergyShareAbove(const std::vector<int16_t>& samples, unsigned rate, double frequency) {
  constexpr size_t Block = 1024;
  double above = 0.0, total = 0.0;
  for (size_t start = 0; start + Block <= samples.size() && start < 8 * Block; start += Block) {
    double mean = 0.0;
    for (size_t i = 0; i < Block; ++i) mean += samples[start + i];
    mean /= Block;
    std::vector<double> windowed(Block);
    for (size_t i = 0; i < Block; ++i)
      windowed[i] = (samples[start + i] - mean) * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / Block));
    for (size_t bin = 1; bin < Block / 2; ++bin) {
      double re = 0.0, im = 0.0;
      for (size_t i = 0; i < Block; ++i) {
        double angle = 2 * std::numbers::pi * static_cast<double>(bin * i % Block) / Block;
        re += windowed[i] * std::cos(angle);
        im -= windowed[i] * std::sin(angle);
      }
      double power = re * re + im * im;
      total += power;
      if (static_cast<double>(bin) * rate / Block > frequency) above += power;
    }
  }
  return total > 0.0 ? above / total : 0.0;
}

// How many times the value changes from one frame to the next.
inline size_t Changes(const std::vector<int16_t>& samples) {
  size_t changes = 0;
  for (size_t i = 1; i < samples.size(); ++i) changes += samples[i] != samples[i - 1];
  return changes;
}

// The longest run of frames no louder than the threshold between the first and the last louder
// frame.
inline size_t LongestQuietRunInside(const std::vector<int16_t>& samples, int threshold) {
  size_t first = samples.size(), last = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) > threshold) {
      first = std::min(first, i);
      last = i;
    }
  }
  size_t longest = 0, run = 0;
  for (size_t i = first; i <= last && i < samples.size(); ++i) {
    run = std::abs(samples[i]) > threshold ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  return longest;
}

struct WavFile {
  bool Whole = false;     // the header's sizes agree with the file's
  bool Readable = false;  // the header declares no more than the file holds (a recording under way)
  unsigned Rate = 0;
  unsigned Channels = 0;
  unsigned Bits = 0;
  std::vector<int16_t> Samples;
};

inline uint32_t LittleEndian(const std::string& bytes, size_t at, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

inline WavFile ReadWav(const std::string& path) {
  WavFile wav;
  std::ifstream file(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), {});
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0 ||
      bytes.compare(36, 4, "data") != 0)
    return wav;
  wav.Channels = LittleEndian(bytes, 22, 2);
  wav.Rate = LittleEndian(bytes, 24, 4);
  wav.Bits = LittleEndian(bytes, 34, 2);
  uint32_t dataBytes = LittleEndian(bytes, 40, 4);
  wav.Whole = LittleEndian(bytes, 4, 4) == bytes.size() - 8 && dataBytes == bytes.size() - 44;
  wav.Readable = LittleEndian(bytes, 4, 4) == dataBytes + 36 && dataBytes <= bytes.size() - 44;
  for (size_t at = 44; at + 1 < bytes.size(); at += 2)
    wav.Samples.push_back(static_cast<int16_t>(LittleEndian(bytes, at, 2)));
  return wav;
}

}  // namespace audio_analysis
