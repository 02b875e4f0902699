/*
 * Plays a module through libxmp into mono 16-bit samples, measures those samples and draws them as
 * a PNG. The rendering is what passes from step to step: playing fills it, while measuring and
 * drawing just read it. The picture needs the mix and each channel alone, so the module has to be
 * rendered several times with different mutes before drawing. Drawing paints into one RGB buffer,
 * which goes to the PNG writer at the end.
 */
#include "tools/song/song_render.h"

#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <utility>

#include "tools/screen_png/screen_png.h"

bool RenderModule(std::span<const uint8_t> module, int rate, double maxSeconds, unsigned muted,
                  ModuleRendering& rendering, std::string& error) {
  rendering = ModuleRendering{};
  rendering.Rate = rate;
  xmp_context context = xmp_create_context();
  if (xmp_load_module_from_memory(context, module.data(), static_cast<long>(module.size())) != 0) {
    error = "libxmp does not load the module";
    xmp_free_context(context);
    return false;
  }
  if (xmp_start_player(context, rate, XMP_FORMAT_MONO) != 0) {
    error = "libxmp does not play at " + std::to_string(rate) + " Hz";
    xmp_release_module(context);
    xmp_free_context(context);
    return false;
  }
  // Bit 0 of muted stands for the first channel: a mask of 14 (binary 1110) leaves the first
  // channel playing alone.
  for (int channel = 0; channel < 4; ++channel) xmp_channel_mute(context, channel, (muted >> channel) & 1);
  const size_t limit = static_cast<size_t>(maxSeconds * rate);
  xmp_frame_info frame;
  // The limit is checked between frames and a frame is added whole, so the result can run past it
  // by less than one frame.
  while (rendering.Samples.size() < limit) {
    if (xmp_play_frame(context) != 0) break;
    xmp_get_frame_info(context, &frame);
    // The first frame of the repeat is dropped, so Samples holds one pass of the song and Seconds
    // is its length.
    if (frame.loop_count > 0) {
      rendering.CameRound = true;
      break;
    }
    const int16_t* samples = static_cast<const int16_t*>(frame.buffer);
    rendering.Samples.insert(rendering.Samples.end(), samples, samples + frame.buffer_size / 2);
  }
  rendering.Seconds = static_cast<double>(rendering.Samples.size()) / rate;
  xmp_end_player(context);
  xmp_release_module(context);
  xmp_free_context(context);
  return true;
}

RenderingFacts MeasureRendering(const ModuleRendering& rendering) {
  RenderingFacts facts;
  double energy = 0;
  for (int16_t s : rendering.Samples) {
    // Widened to int before abs, so -32768 gives 32768, which int16_t cannot hold.
    int magnitude = std::abs(static_cast<int>(s));
    facts.Peak = std::max(facts.Peak, magnitude);
    if (magnitude >= 32767) ++facts.Clipped;
    energy += double(s) * s;
  }
  // Silence keeps the default level, since the logarithm of zero is not finite. A constant 16384
  // gives about -6 dB.
  if (!rendering.Samples.empty() && energy > 0)
    facts.LevelDb = 10 * std::log10(energy / rendering.Samples.size() / (32768.0 * 32768.0));
  // Stretches of 50 ms windows below the quiet level.
  const size_t window = std::max(1, rendering.Rate / 20);
  // The threshold is a mean square, so no square root is needed below: -54 dB comes to about 4275,
  // an RMS near 65.
  const double quiet = std::pow(10.0, QuietDb / 10) * 32768.0 * 32768.0;
  size_t run = 0, longest = 0;
  // Windows lie end to end and a last partial one is left out. At 44100 Hz a window is 2205
  // samples, and 30 quiet ones in a row give 1.5 s.
  for (size_t start = 0; start + window <= rendering.Samples.size(); start += window) {
    double sum = 0;
    for (size_t i = start; i < start + window; ++i) sum += double(rendering.Samples[i]) * rendering.Samples[i];
    run = sum / window < quiet ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  facts.LongestQuiet = static_cast<double>(longest * window) / std::max(1, rendering.Rate);
  return facts;
}

namespace {

constexpr int FftSize = 2048;
constexpr int WaveHeight = 64;
constexpr int ChannelHeight = 12;
constexpr int SpectrumHeight = 240;
constexpr double LowestHz = 40, HighestHz = 8000;
constexpr double FloorDb = -90;

struct Picture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;
  void Put(int x, int y, std::array<uint8_t, 3> colour) {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return;
    std::copy(colour.begin(), colour.end(), Rgb.begin() + 3 * (static_cast<size_t>(y) * Width + x));
  }
};

std::array<uint8_t, 3> HeatColour(double t) {
  static const double Stops[][3] = {{0, 0, 0}, {0, 0, 128}, {0, 160, 160}, {230, 220, 0}, {255, 255, 255}};
  // Four segments join the five stops; min(3) keeps t = 1 in the last one. A t of 0.625 becomes
  // 2.5, halfway between the third and fourth stops: 115, 190, 80.
  t = std::clamp(t, 0.0, 1.0) * 4;
  int i = std::min(3, static_cast<int>(t));
  double f = t - i;
  std::array<uint8_t, 3> colour{};
  for (int c = 0; c < 3; ++c) colour[c] = static_cast<uint8_t>(Stops[i][c] + (Stops[i + 1][c] - Stops[i][c]) * f);
  return colour;
}

// Works in place and unscaled; the size must be a power of two. j counts in bit-reversed order
// beside i (for 8 values 4, 2, 6 and so on), and i < j swaps each pair once. The second loop joins
// short transforms into longer ones, which needs that reordered input.
void Fft(std::vector<std::complex<double>>& data) {
  const size_t n = data.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(data[i], data[j]);
  }
  for (size_t length = 2; length <= n; length <<= 1) {
    std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / length);
    for (size_t i = 0; i < n; i += length) {
      std::complex<double> w = 1;
      for (size_t k = 0; k < length / 2; ++k) {
        std::complex<double> a = data[i + k], b = data[i + k + length / 2] * w;
        data[i + k] = a + b;
        data[i + k + length / 2] = a - b;
        w *= step;
      }
    }
  }
}

// A spectrogram of the samples (each first passed through quantize) from row top down.
template <typename Quantize>
void DrawSpectrogram(Picture& picture, int top, const ModuleRendering& rendering, size_t first, size_t hop,
                     Quantize quantize) {
  std::vector<double> window(FftSize);
  for (int i = 0; i < FftSize; ++i) window[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (FftSize - 1));
  std::vector<std::complex<double>> data(FftSize);
  for (int x = 0; x < picture.Width; ++x) {
    size_t centre = first + x * hop;
    for (int i = 0; i < FftSize; ++i) {
      // Signed, because the block around the first columns can begin before the first sample.
      // Places outside the samples count as 0 and skip quantize.
      long at = static_cast<long>(centre) + i - FftSize / 2;
      double s = at >= 0 && at < static_cast<long>(rendering.Samples.size()) ? quantize(rendering.Samples[at]) : 0.0;
      data[i] = s * window[i];
    }
    Fft(data);
    for (int y = 0; y < SpectrumHeight; ++y) {
      // Rows are spaced evenly in pitch, from 8000 Hz at the top to 40 Hz at the bottom, so the
      // middle lies near 566 Hz.
      double hz = LowestHz * std::pow(HighestHz / LowestHz, 1.0 - (y + 0.5) / SpectrumHeight);
      int bin = std::clamp(static_cast<int>(std::lround(hz * FftSize / rendering.Rate)), 1, FftSize / 2 - 1);
      // The window halves a sine's sum and its amplitude splits between two mirrored bins, so
      // dividing by FftSize / 4 brings a full-scale sine to about 1, or 0 dB.
      double amplitude = std::abs(data[bin]) / (FftSize / 4.0) / 32768.0;
      double db = 20 * std::log10(std::max(amplitude, 1e-9));
      picture.Put(x, top + y, HeatColour((db - FloorDb) / -FloorDb));
    }
  }
}


}  // namespace

bool WriteRenderingPng(const std::string& path, const ModuleRendering& mix,
                       const std::array<ModuleRendering, 4>& channels, const PictureSpan& span, std::string& error) {
  Picture picture;
  const double length = span.Length > 0 ? std::min(span.Length, mix.Seconds - span.From) : mix.Seconds - span.From;
  picture.Width = std::max(1, static_cast<int>(length * span.ColumnsPerSecond));
  const size_t first = static_cast<size_t>(std::max(0.0, span.From) * mix.Rate);
  // From the top: waveform at 0, channel strips at 66, card spectrogram at 120, speaker
  // spectrogram at 363, 603 rows in all. The gaps keep the grey fill.
  const int channelsTop = WaveHeight + 2;
  const int cardTop = channelsTop + 4 * (ChannelHeight + 1) + 2;
  const int speakerTop = cardTop + SpectrumHeight + 3;
  picture.Height = speakerTop + SpectrumHeight;
  picture.Rgb.assign(3 * static_cast<size_t>(picture.Width) * picture.Height, 40);
  const size_t hop = std::max<size_t>(1, static_cast<size_t>(mix.Rate / span.ColumnsPerSecond));

  // The waveform: the range of the samples in each column, with a line every ten seconds.
  for (int x = 0; x < picture.Width; ++x) {
    int low = 0, high = 0;
    for (size_t i = first + x * hop; i < first + (x + 1) * hop && i < mix.Samples.size(); ++i) {
      low = std::min<int>(low, mix.Samples[i]);
      high = std::max<int>(high, mix.Samples[i]);
    }
    for (int y = 0; y < WaveHeight; ++y) {
      double level = 1.0 - 2.0 * (y + 0.5) / WaveHeight;
      bool inside = level * 32768 <= high && level * 32768 >= low;
      picture.Put(x, y, inside ? std::array<uint8_t, 3>{120, 200, 255}
                               : (x % (10 * span.ColumnsPerSecond) == 0 ? std::array<uint8_t, 3>{90, 90, 90}
                                                                   : std::array<uint8_t, 3>{0, 0, 0}));
    }
  }
  // Each channel's level alone, dark to bright.
  for (int channel = 0; channel < 4; ++channel) {
    const ModuleRendering& alone = channels[channel];
    for (int x = 0; x < picture.Width; ++x) {
      double sum = 0;
      size_t count = 0;
      for (size_t i = first + x * hop; i < first + (x + 1) * hop && i < alone.Samples.size(); ++i, ++count)
        sum += double(alone.Samples[i]) * alone.Samples[i];
      // A mean square under 1 counts as 1, which keeps the logarithm finite. The colours run from
      // -60 dB, black, to 0 dB, white.
      double db = count ? 10 * std::log10(std::max(sum / count, 1.0) / (32768.0 * 32768.0)) : FloorDb;
      auto colour = HeatColour((db + 60) / 60);
      for (int y = 0; y < ChannelHeight; ++y) picture.Put(x, channelsTop + channel * (ChannelHeight + 1) + y, colour);
    }
  }
  // Both spectrograms share columns and scale and differ in the function given. The speaker's puts
  // each sample in the middle of a step 1024 wide: 0 becomes 512 and -1 becomes -512.
  DrawSpectrogram(picture, cardTop, mix, first, hop, [](int16_t s) { return double(s); });
  // The PC speaker: the same sound in 64 levels.
  DrawSpectrogram(picture, speakerTop, mix, first, hop, [](int16_t s) { return std::floor((s + 32768) / 1024.0) * 1024.0 - 32768 + 512; });
  ScreenPixels pixels{picture.Width, picture.Height, std::move(picture.Rgb)};
  return WritePixelsPng(path, pixels, error);
}
