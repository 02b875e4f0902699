// How close the console device comes to its set speed on the real clock: bytes written in the
// player's pieces (a 75-byte line and its CR LF at a time) for about two seconds, against the
// time they took. The CPU time shows that the device sleeps rather than spins.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/dos/dos.h"
#include "platform/machine/machine.h"

namespace {

void BM_ConsoleDevicePacing(benchmark::State& state) {
  auto speed = static_cast<uint32_t>(state.range(0));
  MachineSettings settings;
  settings.AnsiBytesPerSecond = speed;
  PowerOnMachine(settings);
  std::string line(75, '\xDB');
  line += "\r\n";
  size_t lines = speed * 2 / line.size();
  double achieved = 0, error = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (size_t n = 0; n < lines; ++n) ConsoleDeviceWrite(line.data(), line.size());
    MachineSleepUntil(Machine().ConsoleDevice.PaceDeadline);  // the last bytes' time too
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    achieved = static_cast<double>(lines * line.size()) / seconds;
    error = (achieved - speed) / speed * 100.0;
  }
  state.counters["set_Bps"] = speed;
  state.counters["achieved_Bps"] = achieved;
  state.counters["error_percent"] = error;
  DetachMachine();
}
BENCHMARK(BM_ConsoleDevicePacing)
    ->Arg(3600)
    ->Arg(9600)
    ->Arg(115200)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
