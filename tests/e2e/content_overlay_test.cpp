// The magazine with content overlays of the test's own: an entry that calls a built-in animation
// plays it under the press-any-key prompt, and a damaged file ends the magazine with error 209
// before anything of it is drawn.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/overlay/overlay_format.h"
#include "tests/e2e/magazine_start.h"
#include "tests/rig/rig.h"
#include "tests/support/audio_analysis.h"
#include "tools/overlay/overlay_builder.h"

namespace {

using audio_analysis::ReadWav;
using audio_analysis::WavFile;

OverlayStep Stream(const std::string& text) {
  return OverlayStep{static_cast<uint8_t>(OverlayStepKind::StreamToConsole),
                     std::vector<uint8_t>(text.begin(), text.end())};
}

// The magazine's twelve units; content routine 8 (the gallery's first entry) takes the steps
// given, every other one writes a line of its own.
std::vector<OverlayUnitDescription> OverlayWithEntry8(const std::vector<OverlayStep>& steps) {
  std::vector<OverlayUnitDescription> units;
  int entry = 1;
  for (int count : MagazineUnitEntryCounts) {
    OverlayUnitDescription unit;
    for (int i = 0; i < count; ++i, ++entry) {
      OverlayEntryDescription description;
      description.Steps = entry == 8 ? steps : std::vector<OverlayStep>{Stream("entry " + std::to_string(entry) + "\r\n")};
      unit.Entries.push_back(description);
    }
    units.push_back(unit);
  }
  return units;
}

class ContentOverlay : public ::testing::Test {
 protected:
  // A file of its own: the rig's folder holds the files as links to them.
  void WriteOverlay(const std::vector<uint8_t>& bytes) {
    rig.RemoveFile("Vmq#1.OVR");
    std::ofstream file(rig.PathOf("Vmq#1.OVR"), std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Through the title screens to the menus, then to the gallery and its first entry.
  void ChooseTheGallerysFirstEntry() {
    StartMagazineWithoutSound(rig);
    ASSERT_TRUE(rig.WaitForText("Information", 3));
    ASSERT_TRUE(rig.WaitForInputWait());
    for (int i = 1; i < 4; ++i) rig.PressRight();
    rig.PressEnter();  // the gallery
    ASSERT_TRUE(rig.WaitForInputWait());
    rig.PressEnter();  // its first entry: content routine 8
  }
  Rig rig;
};

TEST_F(ContentOverlay, AnEntryPlaysBuiltInAnimationCUnderThePrompt) {
  OverlayStep callC{static_cast<uint8_t>(OverlayStepKind::BuiltInAnimation), {OverlayBuiltInAnimationC}};
  WriteOverlay(BuildOverlayFile(OverlayWithEntry8({Stream("\x1b[3;5H\x1b[s\r\n"), callC})));
  ChooseTheGallerysFirstEntry();
  ASSERT_TRUE(rig.WaitForText("Press a", 25)) << rig.Dump();
  EXPECT_NE(rig.Row(24).find("wyrmlight/mvl"), std::string::npos) << "C's closing picture";
  rig.Type(" ");
  ASSERT_TRUE(rig.WaitForInputWait());
  EXPECT_EQ(rig.Row(24).find("wyrmlight/mvl"), std::string::npos) << "the gallery slid back";
}

TEST_F(ContentOverlay, AnEntryPlaysBuiltInAnimationAAndBUnderThePrompt) {
  OverlayStep callA{static_cast<uint8_t>(OverlayStepKind::BuiltInAnimation), {OverlayBuiltInAnimationA}};
  WriteOverlay(BuildOverlayFile(OverlayWithEntry8({callA})));
  ChooseTheGallerysFirstEntry();
  ASSERT_TRUE(rig.WaitForText("Press a", 25)) << rig.Dump();
  EXPECT_NE(rig.Row(24).find("skald/mvl"), std::string::npos) << "B's closing picture, Sunken Bells";
}

TEST_F(ContentOverlay, ADamagedUnitEndsTheMagazineWithError209BeforeItsEntryDraws) {
  std::vector<OverlayUnitDescription> units = OverlayWithEntry8({Stream("\x1b[12;30HNOT TO BE SEEN\r\n")});
  units.back().Entries.back().Steps.push_back(OverlayStep{9, {1, 2, 3}});  // a step of no kind
  WriteOverlay(BuildOverlayFile(units));
  ChooseTheGallerysFirstEntry();
  EXPECT_EQ(rig.WaitForExit(), 209);
  std::string screen;  // the report wraps from row to row
  for (int row = 1; row <= 25; ++row) screen += rig.Row(row);
  EXPECT_EQ(screen.find("NOT TO BE SEEN"), std::string::npos);
  EXPECT_NE(screen.find("Runtime error 209 at "), std::string::npos);
}

// Without the overlay file the first content entry ends the magazine with error 208, everything
// before it having worked; the music playing from a song of the start-up stops first, so that
// its recording ends whole.
TEST_F(ContentOverlay, WithoutTheFileTheFirstContentEntryStopsTheMusicAndEndsWith208) {
  rig.RemoveFile("Vmq#1.OVR");
  std::string recording = rig.PathOf("recording.wav");
  UseHostAudio("wav:" + recording);
  rig.Start("MAGSHELL");
  PassTitleScreens(rig);
  ASSERT_TRUE(rig.WaitForText("Use It?", 13));
  rig.PressEnter();  // the Sound Blaster, then the first song
  ASSERT_TRUE(rig.WaitForText("listen to the highlighted song", 9));
  rig.PressEnter();
  ASSERT_TRUE(rig.WaitForText("Information", 3));
  ASSERT_TRUE(rig.WaitForInputWait());
  for (int i = 1; i < 4; ++i) rig.PressRight();
  rig.PressEnter();  // the gallery
  ASSERT_TRUE(rig.WaitForInputWait());
  rig.PressEnter();  // content routine 8
  EXPECT_EQ(rig.WaitForExit(), 208);
  UseHostAudio("none");
  WavFile wav = ReadWav(recording);
  EXPECT_TRUE(wav.Whole) << "the music was stopped and its recording closed before the end";
  EXPECT_GT(wav.Samples.size(), 0u);
}

}  // namespace
