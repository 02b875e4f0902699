// The music kit's four operations: what PlayModule reports for every kind of file, which devices
// the PC has, the volume that starts at zero, the song's end and its volume slides, and a module
// damaged anywhere.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/dos/dos.h"
#include "platform/music/music.h"
#include "platform/music/music_host.h"
#include "tests/support/audio_analysis.h"
#include "tests/support/fake_audio_sink.h"
#include "tests/support/module_fixture.h"
#include "tests/support/scratch_directory.h"

namespace {

using namespace module_fixture;
using audio_analysis::Rms;

void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

class MusicKit : public ::testing::Test {
 protected:
  void TearDown() override { CloseHostAudio(); }

  // Plays a file on the D/A converter at 10000 Hz, every channel at full volume.
  PlayModuleStatus Play(const std::string& file, SoundDeviceCode device = DacOnLpt1Device, uint16_t rate = 10000,
                        uint16_t slideOff = 0, uint16_t endMode = 4) {
    SetChannelVolumes(255, 255, 255, 255);
    PlayModuleStatus status = 99;
    PlayModule(status, device, rate, slideOff, endMode, file);
    return status;
  }

  ScratchDirectory scratch{"music-kit"};
};

TEST_F(MusicKit, PlayModuleReportsEveryKindOfFile) {
  UseFakeAudioSink();
  std::vector<uint8_t> song = TestSong();
  WriteFile("SONG.MOD", song);
  WriteFile("TRUNC.MOD", std::vector<uint8_t>(song.begin(), song.end() - 1));
  std::vector<uint8_t> xm(4000, 0);
  std::memcpy(xm.data(), "Extended Module: vmq", 20);
  WriteFile("SONG.XM", xm);
  std::vector<uint8_t> s3m(4000, 0);
  std::memcpy(s3m.data() + 44, "SCRM", 4);
  WriteFile("SONG.S3M", s3m);
  // The old layout of 15 instruments: no tag, the orders at 472, one pattern after them.
  std::vector<uint8_t> fifteen(600 + PatternSize, 0);
  fifteen[470] = 1;
  WriteFile("FIFTEEN.MOD", fifteen);
  // Whole and well formed, but larger than the memory DOS has free.
  ModuleBuilder big;
  for (int i = 1; i <= 5; ++i) big.WithInstrument(i, Instrument{std::vector<int8_t>(131070, 1)});
  WriteFile("BIG.MOD", big.Bytes());
  std::filesystem::create_directory("FOLDER.MOD");
  mkfifo("PIPE.MOD", 0600);  // would never end a read

  struct Case {
    const char* File;
    PlayModuleStatus Status;
  };
  const Case cases[] = {
      {"SONG.MOD", ModulePlaying},     {"MISSING.MOD", ModuleNotLoaded}, {"", ModuleNotLoaded},
      {"SONG.XM", ModuleNotLoaded},    {"SONG.S3M", ModuleNotLoaded},    {"FIFTEEN.MOD", ModuleNotLoaded},
      {"TRUNC.MOD", ModuleNotLoaded},  {"BIG.MOD", ModuleOutOfMemory},   {"FOLDER.MOD", ModuleNotLoaded},
      {"PIPE.MOD", ModuleNotLoaded},   {"CON", ModuleNotLoaded},
  };
  uint16_t free = DosLargestFreeBlock();
  for (const Case& c : cases) {
    EXPECT_EQ(Play(c.File), c.Status) << c.File;
    if (c.Status == ModulePlaying) {
      EXPECT_LT(DosLargestFreeBlock(), free) << "the module is held in DOS memory";
      StopModule();
    }
    EXPECT_EQ(DosLargestFreeBlock(), free) << c.File << ": nothing is kept";
    EXPECT_EQ(PlayingDevice(), NoSoundDevice) << c.File;
  }
  EXPECT_GT(std::filesystem::file_size("BIG.MOD"), static_cast<uintmax_t>(free) * ParagraphBytes);
}

TEST_F(MusicKit, ASecondPlayModulePlaysOn) {
  FakeAudioSink& sink = UseFakeAudioSink();
  WriteFile("SONG.MOD", TestSong());
  ASSERT_EQ(Play("SONG.MOD"), ModulePlaying);
  uint16_t free = DosLargestFreeBlock();
  EXPECT_EQ(Play("SONG.MOD", PcSpeakerDevice), ModuleAlreadyPlaying);
  EXPECT_EQ(Play("MISSING.MOD"), ModuleAlreadyPlaying) << "nothing else is looked at";
  EXPECT_EQ(PlayingDevice(), DacOnLpt1Device);
  EXPECT_EQ(DosLargestFreeBlock(), free);
  EXPECT_GT(Rms(sink.TakeSeconds(0.5)), 1000.0);
  StopModule();
  StopModule();  // at any time
  EXPECT_FALSE(sink.IsPulling());
  EXPECT_EQ(Rms(sink.TakeSeconds(0.1)), 0.0);
  EXPECT_EQ(Play("SONG.MOD"), ModulePlaying) << "and after the stop it plays again";
}

TEST_F(MusicKit, DevicesAreThereAsTheHostAllows) {
  WriteFile("SONG.MOD", TestSong());
  struct Case {
    bool HostAudio;
    SoundDeviceCode Asked;
    SoundDeviceCode Played;
  };
  const Case cases[] = {
      {true, PcSpeakerDevice, PcSpeakerDevice},
      {true, DacOnLpt1Device, DacOnLpt1Device},
      {true, 2, SoundBlasterDevice},  // no second printer port: the next present one above
      {true, SoundBlasterDevice, SoundBlasterDevice},
      {true, 12, NoSoundDevice},
      {true, 0x100 + DisneySoundSourceLpt1Device, DisneySoundSourceLpt1Device},  // the low byte counts
      {false, PcSpeakerDevice, PcSpeakerDevice},
      {false, DacOnLpt1Device, NoSoundDevice},
      {false, SoundBlasterDevice, NoSoundDevice},
  };
  for (const Case& c : cases) {
    UseFakeAudioSink(44100, c.HostAudio);
    DetectSoundDevices();
    EXPECT_EQ(HostAudioOpen(), c.HostAudio);
    for (SoundDeviceCode device : {0, 1, 7, 11, 15})
      EXPECT_EQ(SoundDevicePresent(device), device == 0 || device == 15 || c.HostAudio) << device;
    for (SoundDeviceCode device : {2, 3, 4, 5, 6, 8, 9, 10, 12, 13, 14}) EXPECT_FALSE(SoundDevicePresent(device)) << device;
    EXPECT_EQ(Play("SONG.MOD", c.Asked), ModulePlaying) << c.Asked;
    EXPECT_EQ(PlayingDevice(), c.Played) << c.Asked;
    CloseHostAudio();
  }
}

TEST_F(MusicKit, WithoutChannelVolumesTheMusicIsSilent) {
  FakeAudioSink& sink = UseFakeAudioSink();
  WriteFile("SONG.MOD", TestSong());
  PlayModuleStatus status = 99;
  PlayModule(status, DacOnLpt1Device, 10000, 0, 4, "SONG.MOD");
  ASSERT_EQ(status, ModulePlaying);
  EXPECT_EQ(Rms(sink.TakeSeconds(0.5)), 0.0);
  SetChannelVolumes(255, 0, 0, 0);  // the lead alone, while it plays
  double lead = Rms(sink.TakeSeconds(0.5));
  SetChannelVolumes(255, 255, 255, 255);
  double all = Rms(sink.TakeSeconds(0.5));
  EXPECT_GT(lead, 1000.0);
  EXPECT_GT(all, lead * 1.1);
}

// A song of two positions at speed 1 (1.28 s each): a tone, then silence. Its restart byte
// names the silent position.
std::vector<uint8_t> ToneThenSilence() {
  ModuleBuilder song;
  song.WithInstrument(1, SquareWave()).WithOrders({0, 1}).WithRestart(1);
  song.WithNote(0, {0, 0, C3, 1, 0xF, 1});
  song.WithNote(1, {0, 0, 0, 0, 0xC, 0});  // the volume to 0
  return song.Bytes();
}

TEST_F(MusicKit, TheSongStartsAgainAtItsFirstPositionOnlyWithEndMode4) {
  WriteFile("SONG.MOD", ToneThenSilence());
  for (uint16_t endMode : {4, 0}) {
    FakeAudioSink& sink = UseFakeAudioSink();
    ASSERT_EQ(Play("SONG.MOD", DacOnLpt1Device, 10000, 0, endMode), ModulePlaying);
    std::vector<int16_t> heard = sink.TakeSeconds(3.5);
    EXPECT_GT(Rms(heard, 0, 44100), 1000.0) << endMode;
    EXPECT_EQ(Rms(heard, 66150, 110250), 0.0) << endMode;  // 1.5 .. 2.5 s
    double again = Rms(heard, 119070, 150000);            // 2.7 .. 3.4 s
    if (endMode == 4) {
      EXPECT_GT(again, 1000.0) << "from the first position, not the restart the file names";
    } else {
      EXPECT_EQ(again, 0.0);
      EXPECT_EQ(PlayingDevice(), DacOnLpt1Device) << "the ended song still counts as playing until stopped";
    }
    CloseHostAudio();
  }
}

TEST_F(MusicKit, VolumeSlidesPlayUnlessSlideOffIsOne) {
  ModuleBuilder song;
  song.WithInstrument(1, SquareWave());
  song.WithNote(0, {0, 0, C3, 1});
  for (int row = 1; row < 64; ++row) song.WithNote(0, {row, 0, 0, 0, 0xA, 0x0F});  // slide down
  WriteFile("SLIDE.MOD", song.Bytes());
  for (uint16_t slideOff : {0, 1}) {
    FakeAudioSink& sink = UseFakeAudioSink();
    ASSERT_EQ(Play("SLIDE.MOD", DacOnLpt1Device, 10000, slideOff), ModulePlaying);
    std::vector<int16_t> heard = sink.TakeSeconds(1.5);
    double late = Rms(heard, 44100, 66150);
    if (slideOff == 0) {
      EXPECT_EQ(late, 0.0);
    } else {
      EXPECT_GT(late, 1000.0);
    }
    CloseHostAudio();
  }
}

// Bytes changed anywhere, a few at a time: each file either is refused or plays what it holds,
// for a while on every device. A crash, a hang or a read outside the file fails the test (the
// sanitizer build sees the reads).
TEST_F(MusicKit, ADamagedModuleIsRefusedOrPlays) {
  std::vector<uint8_t> song = TestSong();
  std::vector<std::vector<uint8_t>> damaged;
  auto pastTheEnd = song;  // a sample length past the file's end
  pastTheEnd[20 + 22] = 0x7F;
  damaged.push_back(pastTheEnd);
  auto manyPatterns = song;  // an order of 255: 256 patterns claimed
  manyPatterns[952 + 1] = 255;
  damaged.push_back(manyPatterns);
  auto pastPatterns = song;  // an order past the stored patterns
  pastPatterns[952 + 1] = 9;
  damaged.push_back(pastPatterns);
  damaged.push_back({});
  std::mt19937 random(1109);
  for (int i = 0; i < 150; ++i) {
    auto bytes = song;
    int changes = 1 + static_cast<int>(random() % 8);
    for (int c = 0; c < changes; ++c) {
      // Mostly the header and the patterns, where the numbers are.
      size_t at = random() % 4 == 0 ? random() % bytes.size() : random() % (HeaderSize + PatternSize);
      bytes[at] = static_cast<uint8_t>(random());
    }
    damaged.push_back(bytes);
  }
  int refused = 0;
  for (size_t i = 0; i < damaged.size(); ++i) {
    WriteFile("DAMAGED.MOD", damaged[i]);
    SoundDeviceCode device = std::array<SoundDeviceCode, 4>{0, 1, 7, 11}[i % 4];
    FakeAudioSink& sink = UseFakeAudioSink();
    PlayModuleStatus status = Play("DAMAGED.MOD", device, static_cast<uint16_t>(100 + (i * 700) % 15000));
    ASSERT_TRUE(status == ModulePlaying || status == ModuleNotLoaded) << i;
    refused += status == ModuleNotLoaded;
    if (i < 4) {
      EXPECT_EQ(status, ModuleNotLoaded) << i;
    }
    sink.TakeSeconds(0.2);
    CloseHostAudio();
  }
  EXPECT_GT(refused, 4) << "some of the damage is seen";
  EXPECT_LT(refused, static_cast<int>(damaged.size())) << "and some files still play";
}

}  // namespace
