// How the kit reaches the host's sound: VMQ_AUDIO, the recording written in real time, SDL's
// output (on SDL's disk driver) with child programs started while it plays, and a host without
// audio.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/dos/dos.h"
#include "platform/music/audio_setting.h"
#include "platform/music/audio_sink.h"
#include "platform/music/music.h"
#include "platform/music/music_host.h"
#include "tests/support/audio_analysis.h"
#include "tests/support/module_fixture.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

namespace {

using namespace audio_analysis;
using Clock = std::chrono::steady_clock;

// Leaves the fixture's song in the current directory under the name the playing tests give to
// PlayModule. The stream is a temporary, so it is closed and the file complete when the function
// returns.
void WriteSong() {
  std::vector<uint8_t> song = module_fixture::TestSong();
  std::ofstream("SONG.MOD", std::ios::binary).write(reinterpret_cast<const char*>(song.data()), static_cast<long>(song.size()));
}

TEST(AudioSettingTest, TakesSdlNoneAndWavAndRefusesTheRest) {
  struct Case {
    const char* Value;
    bool Taken;
    AudioSetting::Kind Kind;
    const char* Path;
  };
  // Unset and empty both mean sdl. Names match exactly, so "SDL" is refused, and "wav:" needs a
  // path after it, which may hold spaces. In the refused rows Kind and Path only fill the columns:
  // they are not compared.
  const Case cases[] = {
      {nullptr, true, AudioSetting::Kind::Sdl, ""},      {"", true, AudioSetting::Kind::Sdl, ""},
      {"sdl", true, AudioSetting::Kind::Sdl, ""},        {"none", true, AudioSetting::Kind::None, ""},
      {"wav:/tmp/a b.wav", true, AudioSetting::Kind::Wav, "/tmp/a b.wav"},
      {"wav:", false, AudioSetting::Kind::Sdl, ""},      {"SDL", false, AudioSetting::Kind::Sdl, ""},
      {"alsa", false, AudioSetting::Kind::Sdl, ""},
  };
  for (const Case& c : cases) {
    AudioSetting setting;
    std::string complaint;
    EXPECT_EQ(ParseAudioSetting(c.Value, setting, complaint), c.Taken) << (c.Value ? c.Value : "(unset)");
    if (c.Taken) {
      EXPECT_EQ(setting.Output, c.Kind);
      EXPECT_EQ(setting.WavPath, c.Path);
    } else {
      // A refusal has to tell the user which variable is wrong and every form it accepts, so each
      // of these must appear in the complaint.
      for (const char* named : {"VMQ_AUDIO", "sdl", "none", "wav:PATH"}) EXPECT_NE(complaint.find(named), std::string::npos) << named;
    }
  }
}

// Read by PullConstant whenever the sink asks for frames, possibly on another thread and with no
// lock. Set it before the sink is opened and leave it alone until the sink is gone.
int16_t Constant = 0;
void PullConstant(int16_t* frames, size_t count) { std::fill(frames, frames + count, Constant); }

TEST(WavRecording, IsWrittenAsTheTimePassesAndIsWholeWhenClosed) {
  ScratchDirectory scratch{"wav-recording"};
  Constant = 1234;
  // Two pairs of clock readings bracket the recording: the outer pair includes opening and closing
  // the sink, the inner pair leaves both out. The length in the file must lie between the two
  // spans, so a slow machine widens the bounds instead of failing the test.
  Clock::time_point outerStart = Clock::now();
  auto sink = OpenWavAudioSink("TAKE.WAV", PullConstant);
  Clock::time_point innerStart = Clock::now();
  ASSERT_TRUE(sink);
  EXPECT_TRUE(sink->ReachesHost());
  sink->SetPulling(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  // The writer may be between a write of samples and the header's update: a player reads it.
  EXPECT_TRUE(ReadWav("TAKE.WAV").Readable) << "readable while it is being written";
  // The recording goes on after pulling stops. These 100 ms put silence at the end of the file,
  // which the check of the last sample relies on.
  sink->SetPulling(false);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Clock::time_point innerEnd = Clock::now();
  // Destroying the sink closes the file. Only from here on is the recording expected to be whole,
  // not merely readable.
  sink.reset();
  Clock::time_point outerEnd = Clock::now();

  WavFile wav = ReadWav("TAKE.WAV");
  EXPECT_TRUE(wav.Whole);
  EXPECT_EQ(wav.Rate, 44100u);
  EXPECT_EQ(wav.Channels, 1u);
  EXPECT_EQ(wav.Bits, 16u);
  auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  EXPECT_GE(wav.Samples.size(), static_cast<size_t>(seconds(innerEnd - innerStart) * 44100));
  // The cast drops the fraction, hence the one extra frame: 0.36 s outside allows 15877 frames,
  // while 0.35 s inside demands at least 15435.
  EXPECT_LE(wav.Samples.size(), static_cast<size_t>(seconds(outerEnd - outerStart) * 44100) + 1);
  // Frame 1000 is about 23 ms in, well within the 250 ms of pulling.
  EXPECT_EQ(wav.Samples[1000], 1234);
  EXPECT_EQ(wav.Samples.back(), 0) << "silent once nothing is pulled";
}

class SdlOutput : public ::testing::Test {
 protected:
  void SetUp() override { fs::copy_file(VMQ_PROBE_PROGRAM, "PROBE.EXE"); }
  // Runs before the fixture's members are destroyed, so the sound output is closed while the
  // scratch directory still exists.
  void TearDown() override { CloseHostAudio(); }
  TestMachine machine;
  ScratchDirectory scratch{"sdl-output"};
};

TEST_F(SdlOutput, PlaysOnAndChildProgramsGetNothingOfIt) {
  // Absolute, so that the driver's file and the one read back below are the same wherever the
  // current directory is. The three settings must stand before HostAudioOpen is called.
  std::string raw = fs::absolute("SDL.RAW").string();
  ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
  ScopedEnvironment file("SDL_DISKAUDIOFILE", raw.c_str());
  ScopedEnvironment audio("VMQ_AUDIO", "sdl");
  WriteSong();
  ASSERT_TRUE(HostAudioOpen());
  SetChannelVolumes(255, 255, 255, 255);
  // A value put in beforehand, so that a PlayModule which never writes its status fails the check.
  PlayModuleStatus status = 99;
  PlayModule(status, DacOnLpt1Device, 10000, 0, 4, "SONG.MOD");
  ASSERT_EQ(status, ModulePlaying);

  // Program starts while SDL's thread pulls: each child starts and ends, and finds no descriptor
  // of the sound output.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(DosExecute("PROBE.EXE", "args"), DosSuccess);
  // With "fds" the probe lists its open descriptors in PROBE.OUT, one to a line.
  ASSERT_EQ(DosExecute("PROBE.EXE", "fds"), DosSuccess);
  std::ifstream listing("PROBE.OUT");
  std::string line;
  int descriptors = 0;
  while (std::getline(listing, line)) {
    ++descriptors;
    EXPECT_EQ(line.find("SDL.RAW"), std::string::npos) << line;
    EXPECT_EQ(line.find("socket:"), std::string::npos) << line;
    EXPECT_EQ(line.find("/dev/snd"), std::string::npos) << line;
  }
  // An empty or missing listing would pass the loop without a single check, so more than three
  // lines are required.
  EXPECT_GT(descriptors, 3);

  uintmax_t before = fs::file_size(raw);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_GT(fs::file_size(raw), before) << "the music went on through the children";
  // Stopping and closing come before the read, so that the file no longer grows while it is
  // loaded.
  StopModule();
  CloseHostAudio();
  std::ifstream recorded(raw, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(recorded)), {});
  // The driver's file is taken as bare 16-bit samples with no header, two bytes each; an odd last
  // byte would be dropped.
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  EXPECT_GT(Rms(samples), 1000.0);
}

TEST_F(SdlOutput, AHostWithoutAudioIsNoneAndSaysNothing) {
  ScopedEnvironment driver("SDL_AUDIODRIVER", "alsa");
  ScopedEnvironment device("AUDIODEV", "vmq_no_such_device");
  ScopedEnvironment audio("VMQ_AUDIO", "sdl");
  // The capture spans both the failed opening and the device detection, and ends before the first
  // expectation, so that a failure message is not swallowed.
  testing::internal::CaptureStderr();
  bool open = HostAudioOpen();
  DetectSoundDevices();
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(open);
  EXPECT_EQ(said, "") << "nothing on the terminal the host draws on";
  EXPECT_TRUE(SoundDevicePresent(PcSpeakerDevice));
  EXPECT_FALSE(SoundDevicePresent(DacOnLpt1Device));
  EXPECT_FALSE(SoundDevicePresent(SoundBlasterDevice));
}

TEST_F(SdlOutput, NoneHasOnlyTheSpeakerAndItIsSilent) {
  ScopedEnvironment audio("VMQ_AUDIO", "none");
  WriteSong();
  EXPECT_FALSE(HostAudioOpen());
  SetChannelVolumes(255, 255, 255, 255);
  PlayModuleStatus status = 99;
  PlayModule(status, PcSpeakerDevice, 10000, 0, 4, "SONG.MOD");
  // Having no output does not make PlayModule fail: the song counts as playing, on the speaker.
  EXPECT_EQ(status, ModulePlaying);
  EXPECT_EQ(PlayingDevice(), PcSpeakerDevice);
}

}  // namespace
