// vmq-render-song: what a module sounds like, for someone who cannot listen to it here.
//
//   vmq-render-song FILE [--png PICTURE.png [--from S] [--length S] [--columns N]] [--rate HZ]
//
// Renders the module through libxmp (mono, 22050 Hz unless told) until it starts over and
// reports how long that took, its level, its peak and clipped samples, its longest quiet
// stretch and each channel's peak alone; --png draws it (see song_render.h), the whole song at
// ten columns a second unless --from, --length and --columns say otherwise. Nothing is written
// but the picture: rendered audio stays out of the repository.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/music/module_format.h"
#include "tools/song/song_render.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: vmq-render-song FILE [--png PICTURE.png [--from S] [--length S] [--columns N]] [--rate HZ]\n");
  return 2;
}

constexpr double LongestRender = 600;

}  // namespace

int main(int argc, char** argv) {
  std::string path, png;
  int rate = 22050;
  PictureSpan span;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--png" && i + 1 < argc) png = argv[++i];
    else if (argument == "--rate" && i + 1 < argc) rate = std::atoi(argv[++i]);
    else if (argument == "--from" && i + 1 < argc) span.From = std::atof(argv[++i]);
    else if (argument == "--length" && i + 1 < argc) span.Length = std::atof(argv[++i]);
    else if (argument == "--columns" && i + 1 < argc) span.ColumnsPerSecond = std::atoi(argv[++i]);
    else if (!argument.empty() && argument[0] != '-' && path.empty()) path = argument;
    else return Usage();
  }
  if (path.empty() || rate < 4000 || rate > 48000 || span.From < 0 || span.Length < 0 || span.ColumnsPerSecond < 1 ||
      span.ColumnsPerSecond > 1000)
    return Usage();
  std::ifstream file(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
  ModuleLayout layout;
  if (!file.good() && bytes.empty()) {
    std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
    return 1;
  }
  if (!CheckModuleFormat(bytes, layout)) {
    std::fprintf(stderr, "%s: not a four-channel, 31-instrument module\n", path.c_str());
    return 1;
  }
  std::string error;
  ModuleRendering mix;
  if (!RenderModule(bytes, rate, LongestRender, 0, mix, error)) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  RenderingFacts facts = MeasureRendering(mix);
  std::string title(reinterpret_cast<const char*>(bytes.data()), 20);
  title.resize(title.find('\0') == std::string::npos ? 20 : title.find('\0'));
  std::printf("%s: \"%s\", %zu bytes (%zu of samples), %d positions, %d patterns\n", path.c_str(), title.c_str(),
              bytes.size(), layout.SampleBytes, layout.SongLength, layout.PatternCount);
  std::printf("  plays %.1f s%s; level %.1f dB, peak %d, %zu clipped, longest quiet %.2f s\n", mix.Seconds,
              mix.CameRound ? " before it starts over" : " and has not come round", facts.LevelDb, facts.Peak,
              facts.Clipped, facts.LongestQuiet);
  std::array<ModuleRendering, 4> channels;
  for (int channel = 0; channel < 4; ++channel) {
    if (!RenderModule(bytes, rate, mix.Seconds, 0xF & ~(1u << channel), channels[channel], error)) return 1;
    RenderingFacts alone = MeasureRendering(channels[channel]);
    std::printf("  channel %d alone: level %.1f dB, peak %d, %zu clipped\n", channel + 1, alone.LevelDb, alone.Peak,
                alone.Clipped);
  }
  if (!png.empty() && !WriteRenderingPng(png, mix, channels, span, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}
