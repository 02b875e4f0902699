// StartSong: the kit's failures as the shell's messages, at the cursor in the current colours.
#include <gtest/gtest.h>

#include "platform/console/console.h"
#include "platform/music/music.h"
#include "shell/music_control.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace {

class MusicControl : public ::testing::Test {
 protected:
  void SetUp() override {
    InitConsole();
    ClearWindow();
    // Any device but NoMusicDevice makes StartSong go on to load the file, which the first test
    // needs to see the message.
    CurrentDevice = PcSpeakerDevice;
    SongFile.clear();
  }
  void TearDown() override { StopModule(); }
  TestMachine machine;
  ScratchDirectory scratch{"music-control"};
};

TEST_F(MusicControl, ASongThatCannotBeLoadedSaysNotAMod) {
  for (const char* file : {"", "VMQ#3.DAT"}) {  // left the chooser before a preview; missing file
    ClearWindow();
    SongFile = file;
    MoveCursor(5, 3);
    SetTextColor(14);
    SetBackgroundColor(1);
    StartSong();
    // Column 5 of the screen is index 4 of the row's text, and the message is nine characters
    // long.
    EXPECT_EQ(TestMachine::RowText(3).substr(4, 9), "Not a mod") << file;
    // The attribute holds the background in its high four bits and the text colour in the low
    // four: 1 and 14 give 0x1E.
    EXPECT_EQ(TestMachine::Cell(5, 3).Attribute, 0x1E) << file;
    EXPECT_EQ(CursorColumnInWindow(), 1) << "the message ends with a line end";
    EXPECT_EQ(CursorRowInWindow(), 4);
    EXPECT_EQ(PlayStatus, ModuleNotLoaded);
  }
}

TEST_F(MusicControl, NoMusicStartsNothingAndSaysNothing) {
  CurrentDevice = NoMusicDevice;
  // SetUp left SongFile empty, so an attempt to load would replace this value with
  // ModuleNotLoaded, as the test above shows; finding it unchanged proves that none was made.
  PlayStatus = ModulePlaying;
  StartSong();
  EXPECT_EQ(TestMachine::RowText(1), std::string(80, ' '));
  EXPECT_EQ(PlayStatus, ModulePlaying) << "PlayModule was not called";
}

TEST_F(MusicControl, TheTablesHoldTheirFixedWidths) {
  FillDeviceNameTable();
  for (const DeviceName& device : DeviceNameTable) EXPECT_EQ(device.Name.size(), 26u) << device.Name;
  for (const Song& song : SongTable) EXPECT_EQ(std::string(song.Title).size(), 13u) << song.Title;
  EXPECT_EQ(DeviceNameTable[4].Code, NoMusicDevice);
}

}  // namespace
