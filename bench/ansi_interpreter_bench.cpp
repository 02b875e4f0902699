// The console device's interpreter unpaced, over the 37 streams of the players, against
// libvterm fed the same bytes in the same run: megabytes a second for each, and their ratio.
// libvterm takes the bytes as 8-bit text (its UTF-8 decoding off), and in a second run the same
// streams with their CP437 glyphs as UTF-8, as a terminal would receive them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "content/animation_streams.h"
#include "platform/ansi/ansi_interpreter.h"
#include "platform/cp437/cp437.h"

#ifdef VMQ_HAVE_LIBVTERM
#include <vterm.h>
#endif

namespace {

std::string StreamBytes(const AnimationStream& stream) {
  std::string bytes;
  const uint8_t* line = stream.Lines;
  for (int n = 0; n < stream.LineCount; ++n) {
    bytes.append(reinterpret_cast<const char*>(line + 1), *line);
    bytes += "\r\n";
    line += *line + 1;
  }
  return bytes;
}

const std::vector<std::string>& AllStreams() {
  static const std::vector<std::string> streams = [] {
    std::vector<std::string> all;
    for (const AnimationStream* stream :
         {&VunoAnim1,  &VunoAnim2,  &VunoAnim3,  &VunoAnim4,  &Vuno2Anim1, &Vuno2Anim3,  &Vuno3Anim1,  &Vuno3Anim2,
          &Vuno3Anim3, &Vuno3Anim4, &Vuno3Anim5, &Vuno4Anim2, &Vuno4Anim3, &Vuno4Anim4,  &Vuno4Anim5,  &Vuno4Anim6,
          &Vuno4Anim7, &Vuno5Anim1, &Vuno5Anim2, &Vuno5Anim3, &Vuno5Anim4, &Vuno6Anim1,  &Vuno6Anim2,  &Vuno7Anim1,
          &Vuno7Anim2, &Vuno7Anim3, &Vuno7Anim4, &Vuno7Anim5, &Vuno7Anim6, &Vuno9Anim1,  &Vuno9Anim2,  &Vuno9Anim3,
          &Vuno9Anim4, &Vuno9Anim5, &Vuno10Anim1, &Vuno10Anim2, &Vuno10Anim3})
      all.push_back(StreamBytes(*stream));
    return all;
  }();
  return streams;
}

size_t TotalBytes(const std::vector<std::string>& streams) {
  size_t total = 0;
  for (const std::string& stream : streams) total += stream.size();
  return total;
}

// Each stream from a cleared screen and a reset device, as a player finds it after a clear.
class OurDevice {
 public:
  void Play(const std::vector<std::string>& streams) {
    for (const std::string& stream : streams) {
      for (VideoCell& cell : Cells) cell = VideoCell{' ', 0x07};
      AnsiScreen screen;
      screen.Cells = Cells;
      ConsoleDeviceState state{};
      ResetConsoleDeviceState(state);
      InterpretAnsi(screen, state, reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
      benchmark::DoNotOptimize(Cells);
    }
  }

 private:
  VideoCell Cells[ScreenCells];
};

void BM_AnsiInterpreter(benchmark::State& state) {
  const std::vector<std::string>& streams = AllStreams();
  OurDevice device;
  for (auto _ : state) device.Play(streams);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes(streams)));
}
BENCHMARK(BM_AnsiInterpreter)->Unit(benchmark::kMillisecond);

#ifdef VMQ_HAVE_LIBVTERM

class Libvterm {
 public:
  explicit Libvterm(bool utf8) : Terminal(vterm_new(ScreenTextRows, ScreenColumns)) {
    vterm_set_utf8(Terminal, utf8 ? 1 : 0);
    Screen = vterm_obtain_screen(Terminal);
    vterm_screen_reset(Screen, 1);
  }
  ~Libvterm() { vterm_free(Terminal); }
  Libvterm(const Libvterm&) = delete;
  Libvterm& operator=(const Libvterm&) = delete;
  void Play(const std::vector<std::string>& streams) {
    for (const std::string& stream : streams) {
      vterm_screen_reset(Screen, 1);
      vterm_input_write(Terminal, stream.data(), stream.size());
    }
  }

 private:
  VTerm* Terminal;
  VTermScreen* Screen;
};

// The streams with every glyph above 7Fh, and the triangles, as UTF-8.
const std::vector<std::string>& AllStreamsAsUtf8() {
  static const std::vector<std::string> streams = [] {
    std::vector<std::string> all;
    for (const std::string& stream : AllStreams()) {
      std::string text;
      for (char c : stream) {
        auto byte = static_cast<uint8_t>(c);
        text += (byte >= 0x20 && byte < 0x7F) || byte == 0x1B || byte == '\r' || byte == '\n'
                    ? std::string(1, c)
                    : std::string(Cp437ToUtf8(byte));
      }
      all.push_back(text);
    }
    return all;
  }();
  return streams;
}

void BM_Libvterm(benchmark::State& state) {
  const std::vector<std::string>& streams = AllStreams();
  Libvterm terminal(false);
  for (auto _ : state) terminal.Play(streams);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes(streams)));
}
BENCHMARK(BM_Libvterm)->Unit(benchmark::kMillisecond);

// Both over the same bytes, turn about, in one run: the ratio of their rates. With the UTF-8
// form libvterm reads more bytes; its rate is counted over the bytes of the streams as written.
void CompareWithLibvterm(benchmark::State& state, bool utf8) {
  const std::vector<std::string>& streams = AllStreams();
  const std::vector<std::string>& theirs = utf8 ? AllStreamsAsUtf8() : streams;
  OurDevice device;
  Libvterm terminal(utf8);
  double ourSeconds = 0, theirSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    device.Play(streams);
    auto middle = std::chrono::steady_clock::now();
    terminal.Play(theirs);
    auto end = std::chrono::steady_clock::now();
    ourSeconds += std::chrono::duration<double>(middle - start).count();
    theirSeconds += std::chrono::duration<double>(end - middle).count();
  }
  double megabytes = static_cast<double>(TotalBytes(streams)) * static_cast<double>(state.iterations()) / 1e6;
  state.counters["ours_MBps"] = megabytes / ourSeconds;
  state.counters["libvterm_MBps"] = megabytes / theirSeconds;
  state.counters["ratio"] = theirSeconds / ourSeconds;
}
BENCHMARK_CAPTURE(CompareWithLibvterm, same_bytes, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CompareWithLibvterm, glyphs_as_utf8, true)->Unit(benchmark::kMillisecond);

#endif

}  // namespace
