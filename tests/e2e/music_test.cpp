// The music as the reader hears it, recorded with VMQ_AUDIO=wav:PATH: it goes on without a gap
// while a child program runs and while a stored screen slides back, and every end of the program
// stops it and leaves the recording whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/machine/machine.h"
#include "tests/rig/rig.h"
#include "tests/support/audio_analysis.h"
#include "tests/support/module_fixture.h"

namespace {

using namespace audio_analysis;
using Clock = std::chrono::steady_clock;

// Name does double duty: it is the argument MUSICPRG is started with and, with its dashes
// replaced, the suffix of the test's name.
struct End {
  const char* Name;
  int ExitCode;
};

class MusicThroughEveryEnd : public ::testing::TestWithParam<End> {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(VMQ_PROBE_PROGRAM, rig.PathOf("PROBE.EXE"));
    std::filesystem::copy_file(VMQ_MUSIC_PROGRAM, rig.PathOf("MUSICPRG"));
    std::vector<uint8_t> song = module_fixture::TestSong();
    // The stream is a temporary, so the song is flushed and closed at the end of this statement,
    // before the program can look for it.
    std::ofstream(rig.PathOf("SONG.MOD"), std::ios::binary)
        .write(reinterpret_cast<const char*>(song.data()), static_cast<long>(song.size()));
    // The recording lies beside the rig's folder, not in it, so TearDown removes it by name. It
    // must not exist yet: a wav path that is already there is refused.
    recording = rig.Directory() + ".wav";
    setenv("VMQ_AUDIO", ("wav:" + recording).c_str(), 1);
  }
  void TearDown() override {
    // The environment belongs to the whole test process; left as it was, the setting would reach
    // programs started by later tests.
    setenv("VMQ_AUDIO", "none", 1);
    std::filesystem::remove(recording);
  }
  Rig rig;
  std::string recording;
};

TEST_P(MusicThroughEveryEnd, PlaysOnThroughAChildAndASlideAndStopsAtTheEnd) {
  const End& end = GetParam();
  std::string name = end.Name;
  // Taken before the start, so that the measured time covers the whole run and can serve as the
  // upper limit for the recording's length.
  Clock::time_point started = Clock::now();
  rig.Start("MUSICPRG", name);
  ASSERT_TRUE(rig.WaitForText("waiting")) << rig.ScreenText();  // the child runs
  // These 400 ms of the child's wait are what the 0.35 s minimum below rests on, with 50 ms to
  // spare.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  if (name == "terminate-in-child") {
    RequestPowerOff(15);  // the child ends, then the shell
  } else {
    rig.PressKey(0x1C0D);
    ASSERT_TRUE(rig.WaitForText("ready")) << rig.ScreenText();  // slid back
    ASSERT_TRUE(rig.WaitForInputWait());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  // Empty on purpose: the power-off was already requested while the child ran, and without this
  // branch the last else would queue a key as well.
  if (name == "terminate-in-child") {
  } else if (name == "break") {
    rig.CtrlBreak();
  } else if (name == "terminate") {
    RequestPowerOff(15);
  } else if (name == "hangup") {
    RequestPowerOff(1);
  } else {
    // Quit, reboot and error get the same key; the argument given at the start decides which end
    // follows.
    rig.QueueKey(0x1C0D);
  }
  EXPECT_EQ(rig.WaitForExit(), end.ExitCode) << rig.ScreenText();
  double ran = std::chrono::duration<double>(Clock::now() - started).count();

  WavFile wav = ReadWav(recording);
  EXPECT_TRUE(wav.Whole) << "the recording is closed properly";
  EXPECT_EQ(wav.Rate, 44100u);
  // Counts one sample per frame: 17640 samples make 0.4 s.
  double seconds = static_cast<double>(wav.Samples.size()) / 44100;
  EXPECT_GT(seconds, 0.35) << "as long as the program played";
  EXPECT_LT(seconds, ran + 0.05);
  EXPECT_GT(Rms(wav.Samples), 1000.0);
  // From the song's first sound to its last, never quieter than one 8-bit step for longer than
  // one audio buffer (1024 frames).
  EXPECT_LE(LongestQuietRunInside(wav.Samples, 256), 1024u);
  std::error_code ignored;
  auto size = std::filesystem::file_size(recording, ignored);
  // At 44100 Hz a buffer of 1024 frames lasts about 23 ms, so a writer still at work would have
  // had some four buffers to add.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(std::filesystem::file_size(recording, ignored), size) << "nothing writes it any more";
}

INSTANTIATE_TEST_SUITE_P(Ends, MusicThroughEveryEnd,
                         ::testing::Values(End{"quit", 0}, End{"reboot", 0}, End{"error", 100}, End{"break", 255},
                                           End{"terminate", 128 + 15}, End{"hangup", 128 + 1},
                                           End{"terminate-in-child", 128 + 15}),
                         [](const ::testing::TestParamInfo<End>& param) { std::string name = param.param.Name;
                           // GoogleTest takes only letters, digits and underscores in a
                           // parameter's name.
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(MusicSetting, AnUnknownValueIsRefusedAtTheStart) {
  Rig rig;
  std::filesystem::copy_file(VMQ_MUSIC_PROGRAM, rig.PathOf("MUSICPRG"));
  setenv("VMQ_AUDIO", "loud", 1);
  rig.Start("MUSICPRG", "quit");
  EXPECT_EQ(rig.WaitForExit(), 1);
  // There is no fixture here to reset the setting, so it is done by hand once the program has
  // ended.
  setenv("VMQ_AUDIO", "none", 1);
  EXPECT_NE(rig.ErrorOutput().find("VMQ_AUDIO is \"loud\"; it takes sdl (the default), none or wav:PATH"), std::string::npos)
      << rig.ErrorOutput();
}

TEST(MusicSetting, ARecordingNeverOverwritesAFileThatIsThere) {
  Rig rig;
  std::filesystem::copy_file(VMQ_MUSIC_PROGRAM, rig.PathOf("MUSICPRG"));
  std::ofstream(rig.PathOf("kept.wav")) << "the reader's own file";
  setenv("VMQ_AUDIO", ("wav:" + rig.PathOf("kept.wav")).c_str(), 1);
  rig.Start("MUSICPRG", "quit");
  EXPECT_EQ(rig.WaitForExit(), 1);
  setenv("VMQ_AUDIO", "none", 1);
  EXPECT_NE(rig.ErrorOutput().find("is already there; name a new one"), std::string::npos) << rig.ErrorOutput();
  std::ifstream kept(rig.PathOf("kept.wav"));
  // The whole content is compared, so truncating the file or appending to it would both show.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the reader's own file");
}

}  // namespace
