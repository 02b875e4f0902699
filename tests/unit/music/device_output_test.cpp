// Each device's sound after the mixer: the rate it is heard at, its resolution, the speaker's
// pulse widths, the Sound Source's queue read at 7 kHz and its band limit.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>

#include "platform/music/device_output.h"
#include "platform/music/music.h"
#include "platform/music/music_host.h"
#include "tests/support/audio_analysis.h"
#include "tests/support/fake_audio_sink.h"
#include "tests/support/module_fixture.h"
#include "tests/support/scratch_directory.h"

namespace {

using namespace audio_analysis;
constexpr unsigned HostRate = 44100;

// Given samples, one after the other, then the last one again.
class ListedSamples : public SampleSource {
 public:
  explicit ListedSamples(std::vector<int16_t> samples) : Samples(std::move(samples)) {}
  int16_t Next() override {
    ++Taken;
    return Samples[std::min(Taken - 1, Samples.size() - 1)];
  }
  size_t Taken = 0;

 private:
  std::vector<int16_t> Samples;
};

// Whether every change of the frames falls on a tick of a clock of that rate (ticks at frames j
// where floor(j * rate / host) moves on).
bool ChangesOnlyOnTicks(const std::vector<int16_t>& frames, double rate) {
  for (size_t j = 1; j < frames.size(); ++j) {
    if (frames[j] == frames[j - 1]) continue;
    if (std::floor(j * rate / HostRate + 1e-9) == std::floor((j - 1) * rate / HostRate + 1e-9)) return false;
  }
  return true;
}

class DeviceSound : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<uint8_t> song = module_fixture::TestSong();
    std::ofstream("SONG.MOD", std::ios::binary).write(reinterpret_cast<const char*>(song.data()), static_cast<long>(song.size()));
  }
  void TearDown() override { CloseHostAudio(); }

  // A second of the song on the device at the rate, as the host hears it.
  std::vector<int16_t> Hear(SoundDeviceCode device, uint16_t rate, double seconds = 1.0) {
    FakeAudioSink& sink = UseFakeAudioSink(HostRate);
    SetChannelVolumes(255, 255, 255, 255);
    PlayModuleStatus status = 99;
    PlayModule(status, device, rate, 0, 4, "SONG.MOD");
    EXPECT_EQ(status, ModulePlaying);
    return sink.TakeSeconds(seconds);
  }

  ScratchDirectory scratch{"device-sound"};
};

TEST_F(DeviceSound, EveryDeviceAtEveryRateKeepsTheSongsTimeAndIsHeard) {
  for (SoundDeviceCode device : {PcSpeakerDevice, DacOnLpt1Device, SoundBlasterDevice, DisneySoundSourceLpt1Device}) {
    for (uint16_t rate : {100, 4000, 15000}) {
      std::vector<int16_t> heard = Hear(device, rate);
      std::string what = "device " + std::to_string(device) + " at " + std::to_string(rate);
      EXPECT_EQ(heard.size(), HostRate);
      EXPECT_GT(Rms(heard), 1000.0) << what;
      EXPECT_NEAR(PlayingModuleMilliseconds(), 1000, 40) << what << ": the song's own time runs at any rate";
      if (device == DacOnLpt1Device || device == SoundBlasterDevice) {
        double heardRate = device == SoundBlasterDevice && rate == 15000 ? 1000000.0 / 66 : rate;
        double clock = device == SoundBlasterDevice && rate == 100 ? 1000000.0 / 256 : heardRate;
        EXPECT_TRUE(ChangesOnlyOnTicks(heard, clock)) << what << ": each sample stands until the next";
        EXPECT_LE(Changes(heard), static_cast<size_t>(heardRate) + 1) << what;
        for (int16_t frame : heard) ASSERT_EQ(frame % 256, 0) << what << ": 8-bit samples";
      }
      CloseHostAudio();
    }
  }
}

TEST_F(DeviceSound, TheSoundBlasterPlaysAtTheRateItsTimeConstantAllows) {
  struct Case {
    unsigned Rate;
    unsigned TimeConstant;
    unsigned MixRate;
  };
  const Case cases[] = {{10000, 156, 10000}, {15000, 190, 15152}, {4100, 13, 4115}, {4000, 6, 4000}, {3000, 0, 3000}, {100, 0, 100}};
  for (const Case& c : cases) {
    EXPECT_EQ(SoundBlasterTimeConstant(c.Rate), c.TimeConstant) << c.Rate;
    EXPECT_EQ(DeviceMixRate(SoundBlasterDevice, c.Rate), c.MixRate) << c.Rate;
    EXPECT_EQ(DeviceMixRate(DacOnLpt1Device, c.Rate), c.Rate);
  }
  EXPECT_DOUBLE_EQ(SoundBlasterRate(0), 1000000.0 / 256);
}

TEST_F(DeviceSound, TheSpeakerHasItsLevelsOfPulseWidth) {
  for (auto [rate, levels] : {std::pair{100u, 64u}, {15000u, 64u}, {22050u, 54u}, {44100u, 27u}})
    EXPECT_EQ(SpeakerLevels(rate), levels) << rate;

  // At 100 Hz a pulse period is 441 frames: each is high for its level's share of the period.
  std::vector<int16_t> ramp;
  for (int i = 0; i < 256; ++i) ramp.push_back(static_cast<int16_t>(i * 256 - 32768));
  ListedSamples source(ramp);
  auto pulses = MakeSpeakerPulses(100, HostRate);
  std::vector<int16_t> frames(441 * 256);
  pulses->Render(source, frames.data(), frames.size());
  std::set<int> widths;
  for (int period = 0; period < 256; ++period) {
    int high = 0;
    for (int j = 0; j < 441; ++j) {
      int16_t frame = frames[period * 441 + j];
      if (frame > 0) ++high;
    }
    double level = high * 63.0 / 441.0;
    EXPECT_NEAR(level, std::round(level), 0.15) << "period " << period << " is high for a whole level";
    widths.insert(high);
  }
  EXPECT_EQ(widths.size(), 64u) << "the ramp goes through all 64 widths";
  size_t full = 0;
  for (int16_t frame : frames) full += std::abs(frame) == 16000;
  EXPECT_GT(full, frames.size() * 99 / 100) << "a pulse is either on or off";
}

TEST_F(DeviceSound, TheSoundSourceReadsItsQueueAt7kHz) {
  // Fed twice as fast as it reads: the queue fills with the first 16 samples, after that every
  // other write finds it full and is lost.
  std::vector<int16_t> counting;
  for (int i = 0; i < 256; ++i) counting.push_back(static_cast<int16_t>(i * 256 - 32768));
  ListedSamples fast(counting);
  auto queue = MakeSoundSourceQueue(14000, HostRate);
  std::vector<int16_t> frames(HostRate / 50);  // 140 reads
  queue->Render(fast, frames.data(), frames.size());
  EXPECT_TRUE(ChangesOnlyOnTicks(frames, 7000));
  std::vector<int> read;
  for (size_t j = 0; j < frames.size(); ++j)
    if (j == 0 || frames[j] != frames[j - 1]) read.push_back(frames[j] / 256 + 128);
  ASSERT_GT(read.size(), 60u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(read[i], i);
  EXPECT_NEAR(read[60] - read[40], 40, 2) << "two written for every one read: one of them lost";

  // Fed slower than it reads, it gives its last sample again: the sound is held at the feed's rate.
  ListedSamples slow(counting);
  auto slowQueue = MakeSoundSourceQueue(100, HostRate);
  std::vector<int16_t> held(HostRate);
  slowQueue->Render(slow, held.data(), held.size());
  EXPECT_TRUE(ChangesOnlyOnTicks(held, 7000));
  EXPECT_LE(Changes(held), 101u);
  EXPECT_GE(Changes(held), 99u);
}

TEST_F(DeviceSound, TheSoundSourceIsBandLimitedWhereTheConverterIsNot) {
  std::vector<int16_t> converter = Hear(DacOnLpt1Device, 15000, 0.2);
  CloseHostAudio();
  std::vector<int16_t> soundSource = Hear(DisneySoundSourceLpt1Device, 15000, 0.2);
  EXPECT_GT(EnergyShareAbove(converter, HostRate, 4000), 0.03);
  EXPECT_LT(EnergyShareAbove(soundSource, HostRate, 4000), 0.01);
}

}  // namespace
