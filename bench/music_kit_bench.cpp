// The music kit's cost: the mixing and each device's sound for a second of audio at 15000 Hz, as
// a share of one core (the goal is under 1 %); the audio callback's longest run against the
// period of its buffer; and late pulls of SDL's audio thread while every core is busy.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/music/music.h"
#include "platform/music/music_host.h"
#include "tests/support/fake_audio_sink.h"
#include "tests/support/module_fixture.h"

namespace {

constexpr unsigned HostRate = 48000;

// The test song in a folder of its own, played on a device at a rate through a sink.
class SongPlaying {
 public:
  SongPlaying(SoundDeviceCode device, uint16_t rate) {
    Folder = std::filesystem::temp_directory_path() / ("vmq-music-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(Folder);
    std::vector<uint8_t> song = module_fixture::TestSong();
    Path = (Folder / "SONG.MOD").string();
    std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(song.data()), static_cast<long>(song.size()));
    Device = device;
    Rate = rate;
  }
  ~SongPlaying() {
    CloseHostAudio();
    std::filesystem::remove_all(Folder);
  }
  bool Start() {
    SetChannelVolumes(255, 255, 255, 255);
    PlayModuleStatus status = 99;
    PlayModule(status, Device, Rate, 0, 4, Path);
    return status == ModulePlaying;
  }

 private:
  std::filesystem::path Folder;
  std::string Path;
  SoundDeviceCode Device;
  uint16_t Rate;
};

void MixingCostPerSecondOfAudio(benchmark::State& state) {
  SoundDeviceCode device = static_cast<SoundDeviceCode>(state.range(0));
  SongPlaying song(device, 15000);
  FakeAudioSink& sink = UseFakeAudioSink(HostRate);
  if (!song.Start()) {
    state.SkipWithError("the song does not play");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(sink.Take(HostRate).data());
  // Seconds of work for each second of audio, in per cent of one core.
  state.counters["core_percent"] = benchmark::Counter(0.01, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(MixingCostPerSecondOfAudio)
    ->ArgName("device")
    ->Arg(PcSpeakerDevice)
    ->Arg(DacOnLpt1Device)
    ->Arg(SoundBlasterDevice)
    ->Arg(DisneySoundSourceLpt1Device)
    ->Unit(benchmark::kMillisecond);

// Thirty seconds of pulls of one buffer each (1024 frames at 48000 Hz, 21.3 ms).
void LongestCallbackAgainstItsPeriod(benchmark::State& state) {
  SoundDeviceCode device = static_cast<SoundDeviceCode>(state.range(0));
  SongPlaying song(device, 15000);
  FakeAudioSink& sink = UseFakeAudioSink(HostRate);
  if (!song.Start()) {
    state.SkipWithError("the song does not play");
    return;
  }
  for (auto _ : state) {
    for (int pull = 0; pull < 30 * static_cast<int>(HostRate) / 1024; ++pull) benchmark::DoNotOptimize(sink.Take(1024).data());
  }
  double period = 1024.0 / HostRate * 1e9;
  MusicPullStatistics statistics = PullStatistics();
  state.counters["longest_pull_us"] = static_cast<double>(statistics.LongestPullNanos) / 1000;
  state.counters["of_period_percent"] = 100.0 * static_cast<double>(statistics.LongestPullNanos) / period;
}
BENCHMARK(LongestCallbackAgainstItsPeriod)
    ->ArgName("device")
    ->Arg(PcSpeakerDevice)
    ->Arg(DacOnLpt1Device)
    ->Arg(SoundBlasterDevice)
    ->Arg(DisneySoundSourceLpt1Device)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// SDL's own audio thread (its dummy driver, which waits a buffer's time between pulls, as a
// sound card would), three seconds of the speaker at 15000 Hz while a thread spins on every core.
void LatePullsWithEveryCoreBusy(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("VMQ_AUDIO", "sdl", 1);
  SongPlaying song(PcSpeakerDevice, 15000);
  CloseHostAudio();
  if (!HostAudioOpen() || !song.Start()) {
    state.SkipWithError("SDL's dummy driver does not open");
    return;
  }
  std::atomic<bool> stop{false};
  std::vector<std::thread> load;
  for (unsigned core = 0; core < std::max(1u, std::thread::hardware_concurrency()); ++core) {
    load.emplace_back([&stop] {
      volatile uint64_t spin = 0;
      while (!stop.load(std::memory_order_relaxed)) spin = spin + 1;
    });
  }
  for (auto _ : state) std::this_thread::sleep_for(std::chrono::seconds(3));
  stop = true;
  for (std::thread& thread : load) thread.join();
  MusicPullStatistics statistics = PullStatistics();
  state.counters["pulls"] = static_cast<double>(statistics.Pulls);
  state.counters["late_pulls"] = static_cast<double>(statistics.LatePulls);
  state.counters["longest_gap_ms"] = static_cast<double>(statistics.LongestGapNanos) / 1e6;
  state.counters["longest_pull_us"] = static_cast<double>(statistics.LongestPullNanos) / 1000;
  CloseHostAudio();
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("VMQ_AUDIO");
}
BENCHMARK(LatePullsWithEveryCoreBusy)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
