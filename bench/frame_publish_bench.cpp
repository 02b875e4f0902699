// What a whole frame costs: a guest's publish when nothing changed (every wait does one), a
// publish of a changed screen, and the host's copy of the published frame.
#include <benchmark/benchmark.h>

#include "platform/machine/machine.h"

namespace {

void PublishUnchanged(benchmark::State& state) {
  PowerOnMachine(MachineSettings{});
  PublishDisplay();
  for (auto _ : state) PublishDisplay();
  DetachMachine();
}
BENCHMARK(PublishUnchanged);

void PublishChanged(benchmark::State& state) {
  PowerOnMachine(MachineSettings{});
  uint8_t character = 0;
  for (auto _ : state) {
    Machine().Display.Cells[1000].Character = ++character;
    PublishDisplay();
  }
  DetachMachine();
}
BENCHMARK(PublishChanged);

void ReadFrame(benchmark::State& state) {
  PowerOnMachine(MachineSettings{});
  DisplayState frame{};
  uint32_t sequence = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ReadPublishedFrame(frame, sequence));
  DetachMachine();
}
BENCHMARK(ReadFrame);

}  // namespace
