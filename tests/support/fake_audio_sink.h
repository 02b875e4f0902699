// An audio sink of the tests: it pulls the kit's frames only when the test asks, as fast as it
// likes, and can pretend that it reaches the host or not.
#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/music/audio_sink.h"
#include "platform/music/music_host.h"

class FakeAudioSink : public AudioSink {
 public:
  explicit FakeAudioSink(unsigned rate = 44100, bool reachesHost = true) : SinkRate(rate), Reaches(reachesHost) {}
  bool ReachesHost() const override { return Reaches; }
  unsigned Rate() const override { return SinkRate; }
  unsigned BufferFrames() const override { return 1024; }
  void SetPulling(bool pulling) override { Pulling = pulling; }
  void Lock() override { Mutex.lock(); }
  void Unlock() override { Mutex.unlock(); }

  // The next frames as the host would take them: pulled while the kit has the output going,
  // silent otherwise.
  std::vector<int16_t> Take(size_t frames) {
    std::vector<int16_t> taken(frames, 0);
    for (size_t done = 0; done < frames; done += BufferFrames()) {
      size_t count = std::min<size_t>(BufferFrames(), frames - done);
      if (!Pulling) continue;
      std::lock_guard<std::mutex> guard(Mutex);
      PullMusicFrames(taken.data() + done, count);
    }
    return taken;
  }
  std::vector<int16_t> TakeSeconds(double seconds) { return Take(static_cast<size_t>(seconds * SinkRate)); }
  bool IsPulling() const { return Pulling; }

 private:
  unsigned SinkRate;
  bool Reaches;
  bool Pulling = false;
  std::mutex Mutex;
};

// Makes a fake the kit's output and hands it back (the kit owns it until the output closes).
inline FakeAudioSink& UseFakeAudioSink(unsigned rate = 44100, bool reachesHost = true) {
  auto sink = std::make_unique<FakeAudioSink>(rate, reachesHost);
  FakeAudioSink& fake = *sink;
  OpenHostAudioThrough(std::move(sink));
  return fake;
}
