// The slide back of the captured menu screen: what a capture and each step of a slide cost on
// the shared machine, and what the terminal is sent for every frame of a slide.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "content/shell_pictures.h"
#include "common/packed_screen.h"
#include "platform/bios/video_bios.h"
#include "platform/console/console.h"
#include "platform/host/screen_image.h"
#include "platform/host/terminal_encoder.h"
#include "platform/windows/windows.h"
#include "tests/support/test_machine.h"

namespace {

void DrawMenuAndCapture() {
  UnpackScreen(MenuScreen.Data, VideoMemory(), MenuScreen.Length);
  CreateScreenBuffer(1, 25);
  CaptureScreen(1);
}

// An article's page over the screen, as the slide finds it after an action.
void DrawAction() {
  for (int i = 0; i < ScreenCells; ++i) VideoMemory()[i] = VideoCell{static_cast<uint8_t>('a' + i % 26), 0x08};
}

void CaptureTheScreen(benchmark::State& state) {
  TestMachine machine;
  InitConsole();
  DrawMenuAndCapture();
  for (auto _ : state) {
    CaptureScreen(1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(CaptureTheScreen);

// The whole slide on the turbo clock (its pauses take no time), per step.
void SlideBack(benchmark::State& state) {
  TestMachine machine;
  InitConsole();
  DrawMenuAndCapture();
  int way = static_cast<int>(state.range(0));
  int steps = way < 2 ? 25 : 80;
  for (auto _ : state) {
    state.PauseTiming();
    DrawAction();
    state.ResumeTiming();
    WipeInScreen(1, way);
  }
  state.counters["time_per_step"] = benchmark::Counter(static_cast<double>(state.iterations()) * steps,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(SlideBack)->DenseRange(0, 3)->ArgName("way");

// A slide from the bottom, a row every 50 ms: every step is a frame of its own at 70 frames a
// second. Each frame is the screen as the step leaves it (the stored menu's first rows on the
// bottom rows, the action's picture above); reported: the bytes the terminal gets for each.
void SlideFrameBytes(benchmark::State& state) {
  TestMachine machine;
  InitConsole();
  DrawMenuAndCapture();
  VideoCell menu[ScreenCells];
  std::memcpy(menu, VideoMemory(), sizeof menu);
  TerminalFrameEncoder encoder(TerminalCapabilities{true, true});
  encoder.SetTerminalSize(80, 25);
  ScreenImage image{};
  double total = 0;
  double largest = 0;
  int frames = 0;
  for (auto _ : state) {
    DrawAction();
    ResolveScreen(Machine().Display, false, image);
    encoder.EncodeFrame(image);
    for (int step = 1; step <= ScreenTextRows; ++step) {
      std::memcpy(&VideoMemory()[(ScreenTextRows - step) * ScreenColumns], menu, sizeof(VideoCell) * ScreenColumns * step);
      ResolveScreen(Machine().Display, false, image);
      double bytes = static_cast<double>(encoder.EncodeFrame(image).size());
      total += bytes;
      largest = std::max(largest, bytes);
      ++frames;
    }
  }
  state.counters["bytes_per_frame"] = total / frames;
  state.counters["largest_frame_bytes"] = largest;
}
BENCHMARK(SlideFrameBytes);

}  // namespace
