// What the start-up's sound question, the device chooser, the song chooser and the sound dialog
// leave in the shell's music state, driven in-process: the device and MusicOn, the song file and
// title, and whether the music was started, restarted or stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bios/keyboard_bios.h"
#include "platform/console/console.h"
#include "platform/keyinput/keyinput.h"
#include "platform/machine/clock.h"
#include "platform/machine/machine.h"
#include "platform/music/music.h"
#include "platform/ports/pc_hardware.h"
#include "platform/windows/windows.h"
#include "shell/music_control.h"
#include "shell/song_chooser.h"
#include "shell/sound_blaster_probe.h"
#include "shell/sound_config_dialog.h"
#include "shell/sound_question.h"
#include "tests/support/fake_card.h"
#include "tests/support/key_feeder.h"
#include "tests/support/module_fixture.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace {

// Key words as the BIOS gives them: the scan code in the high byte and the character in the low
// one, so Enter is 1Ch with 0Dh. The arrows and F1 have no character and leave the low byte 0.
constexpr uint16_t Enter = 0x1C0D, Escape = 0x011B, Space = 0x3920, Up = 0x4800, Down = 0x5000, Left = 0x4B00,
                   F1 = 0x3B00;
// Gives a key word with the character alone and scan code 0, so '3' becomes 0x0033. The step
// through uint8_t keeps a negative char from filling the high byte with ones.
constexpr uint16_t Key(char c) { return static_cast<uint16_t>(static_cast<uint8_t>(c)); }

// A module the kit takes: one pattern, one short instrument.
void WriteSongFile(const std::string& name) {
  module_fixture::Instrument instrument;
  instrument.Data.assign(16, 0);
  std::vector<uint8_t> bytes = module_fixture::ModuleBuilder().WithInstrument(1, instrument).Bytes();
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The status of a start that never happens here: it stays when the music is not started again.
constexpr PlayModuleStatus NotStarted = 3;

class SoundChoices : public ::testing::Test {
 protected:
  // Puts the shell's globals in the state before any choice: music off, the first song's title
  // shown, but no song file. These globals outlive a test, so whatever a test changes has to be
  // set again here.
  void SetUp() override {
    InitConsole();
    InitFastScreen();
    InitKeyInput();
    ResetPortLayer();
    InitSoundBlasterProbe();
    FillDeviceNameTable();
    CurrentDevice = PcSpeakerDevice;
    MusicOn = false;
    SongTitle = SongTable[0].Title;
    SongFile.clear();
    MixRate = 10000;
    ChannelVolume = 255;
    // The members are constructed before SetUp runs, so the scratch directory already exists when
    // the songs are written. Every song needs its file, or a preview or start would end in
    // ModuleNotLoaded.
    for (const Song& song : SongTable) WriteSongFile(song.File);
  }
  // Runs before the members are destroyed, so the module stops while the test machine is still
  // there.
  void TearDown() override {
    StopModule();
    ResetPortLayer();
  }
  // Presses all keys before the dialog runs, so a list must end with a key that closes it;
  // otherwise the dialog would go on waiting for input.
  static void Queue(const std::vector<uint16_t>& keys) {
    for (uint16_t key : keys) KeyboardPressKey(key);
  }
  // Whether a module plays now: a second start is refused while one does.
  static bool MusicPlays() {
    // The result goes into a local status, so the question leaves the shell's PlayStatus as the
    // tests set or expect it.
    PlayModuleStatus status = NotStarted;
    PlayModule(status, PcSpeakerDevice, 10000, 0, 4, SongTable[0].File);
    // If the start succeeded, nothing was playing before, and the module just started is stopped
    // again. Either way the music is left as it was found.
    if (status == ModulePlaying) StopModule();
    return status == ModuleAlreadyPlaying;
  }

  TestMachine machine;
  ScratchDirectory scratch{"sound-choices"};
};

TEST_F(SoundChoices, TheChooserGivesTheDeviceOfItsEntryAndEscapeKeepsTheOneBefore) {
  struct Case {
    const char* Name;
    std::vector<uint16_t> Keys;
    SoundDeviceCode Device;
  };
  // The list has five entries and wraps: Up from the first reaches the fifth, and a second Up the
  // fourth, the Disney Sound Source. A digit only moves the highlight; Enter makes the choice.
  const Case cases[] = {
      {"Enter on the first entry", {Enter}, PcSpeakerDevice},
      {"the second", {Down, Enter}, SoundBlasterDevice},
      {"3 and Enter", {Key('3'), Enter}, DacOnLpt1Device},
      {"Up twice from the first", {Up, Up, Enter}, DisneySoundSourceLpt1Device},
      {"5 and Enter", {Key('5'), Enter}, NoMusicDevice},
      {"Escape", {Escape}, PcSpeakerDevice},
      {"3 only highlights, then Escape", {Key('3'), Escape}, PcSpeakerDevice},
  };
  // With an empty slot the probe finds no FM chip, so AskSoundBlaster shows the chooser instead of
  // the yes/no question.
  PlugCard(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CurrentDevice = PcSpeakerDevice;
    DeviceChoice = 0;
    Queue(c.Keys);
    AskSoundBlaster();
    EXPECT_EQ(CurrentDevice, c.Device);
    EXPECT_TRUE(MusicOn) << "the start-up turns it off for No Sound";
  }
  // Looks at the last case, where 3 had moved the highlight before Escape: moving alone must not
  // write DeviceChoice either.
  EXPECT_EQ(DeviceChoice, 0) << "Escape writes no choice";
}

TEST_F(SoundChoices, TheQuestionTakesTheCardOrNoSoundAndOnlyTheFmTestCounts) {
  struct Case {
    const char* Name;
    FakeCard Card;
    std::vector<uint16_t> Keys;
    SoundDeviceCode Device;
    bool MusicWanted;
  };
  // An FM chip without a DSP, which is enough for the question to appear.
  FakeCard fm = FakeCard::Made(0xFF, false, true, false);
  const Case cases[] = {
      {"Enter: Yes is preset", fm, {Enter}, SoundBlasterDevice, true},
      {"keys that mean nothing", fm, {Escape, Up, Down, Space, Key('x'), Enter}, SoundBlasterDevice, true},
      {"Left: No", fm, {Left, Enter}, NoMusicDevice, false},
      {"Left twice: Yes", fm, {Left, Left, Enter}, SoundBlasterDevice, true},
      {"n", fm, {Key('n'), Enter}, NoMusicDevice, false},
      {"N, then Y", fm, {Key('N'), Key('Y'), Enter}, SoundBlasterDevice, true},
      // A DSP without an FM chip is no card to the question: the chooser comes.
      {"a DSP alone", FakeCard::Made(0xFF, true, false, false), {Key('4'), Enter}, DisneySoundSourceLpt1Device, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The slot takes a pointer to a card that counts its accesses, so each case plugs in a
    // changeable copy of its own.
    FakeCard card = c.Card;
    ResetPortLayer();
    PlugCard(&card);
    // No case expects the PC speaker, so each expected device must have been written by the
    // answer.
    CurrentDevice = PcSpeakerDevice;
    Queue(c.Keys);
    AskSoundBlaster();
    EXPECT_EQ(CurrentDevice, c.Device);
    // MusicOn is not reset between cases, so the Yes that follows a No has to turn it on again.
    EXPECT_EQ(MusicOn, c.MusicWanted);
  }
}

// A clock that notes the colours of one cell as each wait of 15 ms begins, and moves on at once.
class FlashWatch : public Clock {
 public:
  // Column and row count from 1, as TestMachine::Cell takes them.
  FlashWatch(int column, int row) : Column(column), Row(row) {}
  uint64_t Now() override { return Time; }
  void SleepUntil(uint64_t deadline) override {
    // The colour is read before the time moves, so it is what the screen shows as the wait begins.
    // Only waits of exactly 15,000,000 ns are noted; a deadline already past wraps to a huge
    // unsigned difference and does not match.
    if (deadline - Time == 15000000) Noted.push_back(TestMachine::Cell(Column, Row).Attribute);
    // Taking the larger value keeps the clock from running backwards when the deadline has already
    // passed.
    Time = std::max(Time, deadline);
  }
  // Returns 0 at once, as a poll that timed out with no descriptor ready. A wait without a
  // deadline leaves the time alone, since moving to NoDeadline would spoil the total checked at
  // the end.
  int WaitForDescriptors(pollfd*, int, uint64_t deadline) override {
    if (deadline != NoDeadline) Time = std::max(Time, deadline);
    return 0;
  }
  uint64_t PaceSlack() const override { return 0; }
  uint64_t EmptyPollWait() const override { return 1000000; }
  // Caps a wait at 2 ms: a wanted 5,000,000 ns becomes 2,000,000, while a shorter one stays as it
  // is.
  uint64_t InputWaitLimit(uint64_t wanted) const override { return std::min<uint64_t>(wanted, 2000000); }

  std::vector<uint8_t> Noted;
  uint64_t Time = 0;

 private:
  int Column, Row;
};

TEST_F(SoundChoices, AnAnswerFlashesInFifteenStepsFromColour1To15OnBlue) {
  struct Case {
    const char* Name;
    bool Card;
    std::vector<uint16_t> Keys;
    int Column, Row;  // a cell of the flashing text
  };
  const Case cases[] = {
      {"Yes", true, {Enter}, 41, 13},
      {"No", true, {Key('n'), Enter}, 47, 13},
      {"the chooser's third entry", false, {Key('3'), Enter}, 27, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FakeCard card = FakeCard::Made(0xFF, false, true, false);
    ResetPortLayer();
    PlugCard(c.Card ? &card : nullptr);
    Queue(c.Keys);
    FlashWatch watch(c.Column, c.Row);
    ReplaceMachineClock(&watch);
    AskSoundBlaster();
    // The watch is a local object, so it has to be taken out before the loop body ends and
    // destroys it.
    ReplaceMachineClock(nullptr);
    // Each wait comes before its step: the second wait sees the first step, and the last step
    // stays when the flash is over.
    ASSERT_EQ(watch.Noted.size(), 15u);
    // Noted[0] shows the cell before the first step and is left out. The others have blue, 1, in
    // the high four bits and the step as text colour: step 14 gives 0x1E.
    for (int step = 1; step < 15; ++step) EXPECT_EQ(watch.Noted[step], 0x10 | step) << "step " << step;
    EXPECT_EQ(TestMachine::Cell(c.Column, c.Row).Attribute, 0x1F) << "the last step, white on blue";
    // The watch starts at 0, so 225 ms in all also means that nothing but the flash spent time on
    // this clock.
    EXPECT_EQ(watch.Time, 15 * 15000000ull);
  }
}

TEST_F(SoundChoices, EscapeBeforeAPreviewLeavesNoSongAndTheStartSaysNotAMod) {
  // Down moves only the highlight. Without a preview or Enter, neither the file nor the title may
  // follow it.
  Queue({Down, Escape});
  ChooseSong();
  EXPECT_EQ(SongFile, "");
  EXPECT_EQ(SongTitle, SongTable[0].Title);
  StartSong();
  EXPECT_EQ(PlayStatus, ModuleNotLoaded);
  EXPECT_FALSE(MusicPlays());
  EXPECT_NE(TestMachine::RowText(13).find("Not a mod"), std::string::npos)
      << "at the cursor the chooser left, below the highlighted title";
}

TEST_F(SoundChoices, ThePreviewedOrChosenSongIsTheOneThatPlays) {
  struct Case {
    const char* Name;
    std::vector<uint16_t> Keys;
    const char* File;
    int Title;  // song number of SongTitle
  };
  // The song list wraps as well: Up from song 1 reaches song 5.
  const Case cases[] = {
      // The key that ends a preview is thrown away.
      {"F1 on song 3, then Escape", {Down, Down, F1, Key('x'), Escape}, "VMQ#3.DAT", 1},
      {"F1, then Enter on another song", {F1, Key('x'), Up, Enter}, "VMQ#5.DAT", 5},
      {"Enter on song 2", {Down, Enter}, "VMQ#2.DAT", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SongFile.clear();
    SongTitle = SongTable[0].Title;
    {
      KeyFeeder feeder(c.Keys);
      ChooseSong();
    }
    // File and title may belong to different songs: a preview sets the file at once, but Escape
    // keeps the old title. After F1 on song 3 the file is VMQ#3.DAT beside the title of song 1.
    EXPECT_EQ(SongFile, c.File);
    EXPECT_EQ(SongTitle, SongTable[c.Title - 1].Title);
    // Has to be asked before StartSong, whose music would otherwise be taken for a preview left
    // running.
    EXPECT_FALSE(MusicPlays()) << "every preview stops its music";
    StartSong();
    EXPECT_EQ(PlayStatus, ModulePlaying);
    StopModule();
  }
}

TEST_F(SoundChoices, TheDialogRestartsTheMusicOnlyWhenSomethingChanged) {
  struct Case {
    const char* Name;
    std::vector<uint16_t> Keys;
    bool Restarted;
    SoundDeviceCode Device;
    const char* File;
    uint16_t Rate;
  };
  // The dialog opens on the device, which Space steps; Down leads to the song and Up to the speed,
  // which moves by 100. Five Spaces go once round the five devices or songs, so what counts is the
  // value at the end, not the keys pressed.
  const Case cases[] = {
      {"Escape at once", {}, false, PcSpeakerDevice, "VMQ#1.DAT", 10000},
      {"the song stepped round to itself", {Down, Space, Space, Space, Space, Space}, false, PcSpeakerDevice,
       "VMQ#1.DAT", 10000},
      {"the device stepped round to itself", {Space, Space, Space, Space, Space}, false, PcSpeakerDevice, "VMQ#1.DAT",
       10000},
      {"the speed", {Up, Space}, true, PcSpeakerDevice, "VMQ#1.DAT", 10100},
      {"the song", {Down, Space}, true, PcSpeakerDevice, "VMQ#2.DAT", 10000},
      {"the device", {Space, Space}, true, SoundBlasterDevice, "VMQ#1.DAT", 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CurrentDevice = PcSpeakerDevice;
    MusicOn = true;
    SongFile = SongTable[0].File;
    SongTitle = SongTable[0].Title;
    MixRate = 10000;
    StartSong();
    ASSERT_EQ(PlayStatus, ModulePlaying);
    // Overwrites the status of the start just made, so that ModulePlaying afterwards can only come
    // from a restart by the dialog.
    PlayStatus = NotStarted;
    Queue(c.Keys);
    Queue({Escape});
    SoundConfigDialog();
    EXPECT_EQ(PlayStatus, c.Restarted ? ModulePlaying : NotStarted);
    EXPECT_EQ(CurrentDevice, c.Device);
    EXPECT_EQ(SongFile, c.File);
    EXPECT_EQ(MixRate, c.Rate);
    // Holds for both outcomes: without a restart the module started before the dialog must still
    // be running.
    EXPECT_TRUE(MusicPlays());
    StopModule();
  }
}

TEST_F(SoundChoices, NoSoundInTheDialogStopsTheMusicAndAnyOtherDeviceStartsTheSongShown) {
  CurrentDevice = PcSpeakerDevice;
  MusicOn = true;
  SongFile = SongTable[2].File;
  SongTitle = SongTable[2].Title;
  StartSong();
  // While music plays, the second start inside MusicPlays is refused, so this check does not
  // disturb the song.
  ASSERT_TRUE(MusicPlays());
  Queue({Space, Space, Space, Space, Escape});  // device 1 to 5
  SoundConfigDialog();
  EXPECT_EQ(CurrentDevice, NoMusicDevice);
  EXPECT_FALSE(MusicOn);
  EXPECT_FALSE(MusicPlays());

  // No song was ever chosen: the song shown, song 1, starts on the next device.
  SongFile.clear();
  SongTitle = SongTable[0].Title;
  // The dialog now opens on the fifth device, and one Space wraps round to the first, the PC
  // speaker.
  Queue({Space, Escape});
  SoundConfigDialog();
  EXPECT_EQ(CurrentDevice, PcSpeakerDevice);
  EXPECT_TRUE(MusicOn);
  // The file was empty before the dialog, so this name was filled in by the dialog for the title
  // it showed.
  EXPECT_EQ(SongFile, "VMQ#1.DAT");
  EXPECT_TRUE(MusicPlays());
}

}  // namespace
