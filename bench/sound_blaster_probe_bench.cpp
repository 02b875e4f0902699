// The Sound Blaster probe against the emulated card, as the start-up runs it: its real time
// (mostly the calibration's three timer ticks of 5.87 ms, during which the processor counts) and
// the waits the calibration sets; and what one access to the card costs on the port bus.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/ports/pc_hardware.h"
#include "platform/ports/ports.h"
#include "platform/ports/sound_blaster.h"
#include "shell/sound_blaster_probe.h"
#include "tests/support/test_machine.h"

namespace {

// The tests' machine, with the port bus empty before and after.
struct BenchMachine {
  BenchMachine() { ResetPortLayer(); }
  ~BenchMachine() { ResetPortLayer(); }
  TestMachine machine;
};

void BM_ProbeTheEmulatedCard(benchmark::State& state) {
  BenchMachine machine;
  SoundBlasterCard card;
  uint16_t result = 0;
  for (auto _ : state) {
    ResetPortLayer();
    PlugCard(&card);
    InitSoundBlasterProbe();
    result = ProbeSoundBlaster();
  }
  state.counters["result"] = result;
  state.counters["fm_index_delay"] = FmIndexDelay;
  state.counters["fm_data_delay"] = FmDataDelay;
}

void BM_CardStatusRead(benchmark::State& state) {
  BenchMachine machine;
  SoundBlasterCard card;
  PlugCard(&card);
  for (auto _ : state) benchmark::DoNotOptimize(PortIn(CardSlotBase + SoundBlasterCard::FmStatusPort));
}

}  // namespace

BENCHMARK(BM_ProbeTheEmulatedCard)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CardStatusRead);
