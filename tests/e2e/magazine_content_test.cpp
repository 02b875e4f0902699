// The 26 content entries of the two art lists under the rig: each runs its routine from the
// overlay file the build laid out, which leaves text mode 3 and its picture; the press-any-key
// prompt stands on row 25 over the picture, and the captured list slides back after a key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/packed_screen.h"
#include "platform/overlay/overlay_format.h"
#include "tests/e2e/magazine_start.h"
#include "tests/rig/rig.h"
#include "tools/overlay/overlay_builder.h"
#include "tools/stream/stream_playback.h"

namespace {

struct ContentEntry {
  bool TopTen;  // else the gallery
  int Entry;    // in its list, from 1
  int Routine;  // the content routine it runs
};

// In list order, as the reader walks down each list.
constexpr ContentEntry ContentEntries[] = {
    {false, 1, 8},   {false, 2, 24},  {false, 3, 23},  {false, 4, 15},  {false, 8, 1},   {false, 9, 2},
    {false, 10, 3},  {false, 11, 16}, {false, 12, 17}, {false, 18, 20}, {false, 19, 21}, {false, 20, 18},
    {false, 21, 19}, {false, 22, 22}, {false, 29, 13}, {false, 41, 11}, {true, 1, 13},   {true, 2, 14},
    {true, 3, 12},   {true, 4, 9},    {true, 5, 10},   {true, 6, 4},    {true, 7, 11},   {true, 8, 7},
    {true, 9, 5},    {true, 10, 6},
};

// The routines as their sources describe them, in the order of their numbers.
std::vector<OverlayEntryDescription> RoutinesFromTheManifest() {
  std::vector<OverlayUnitDescription> units;
  std::vector<std::string> errors;
  EXPECT_TRUE(ReadOverlayManifest(VMQ_OVERLAY_MANIFEST, units, errors)) << (errors.empty() ? "" : errors.front());
  std::vector<OverlayEntryDescription> routines;
  for (const OverlayUnitDescription& unit : units) routines.insert(routines.end(), unit.Entries.begin(), unit.Entries.end());
  return routines;
}

// The screen a routine leaves, its steps played over the screen the list left. A call of a
// built-in animation draws what MAGSHELL carries, which the sources here do not know: such a
// routine's picture is not predicted.
struct ExpectedPicture {
  std::vector<VideoCell> Cells;
  bool Known = true;
};

ExpectedPicture PlaySteps(const OverlayEntryDescription& routine, const Rig& rig) {
  StreamScreen screen;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) screen.Cells()[(row - 1) * 80 + column - 1] = rig.Cell(column, row);
  screen.Screen().Column = rig.CursorColumn() - 1;
  screen.Screen().Row = rig.CursorRow() - 1;
  ExpectedPicture expected;
  for (const OverlayStep& step : routine.Steps) {
    switch (static_cast<OverlayStepKind>(step.Kind)) {
      case OverlayStepKind::StreamToConsole: screen.Play(step.Payload.data(), step.Payload.size()); break;
      case OverlayStepKind::PackedScreen:
        UnpackScreen(step.Payload.data(), screen.Cells(), static_cast<uint16_t>(step.Payload.size()));
        break;
      case OverlayStepKind::BuiltInAnimation: expected.Known = false; break;
    }
  }
  expected.Cells.assign(screen.Cells(), screen.Cells() + ScreenCells);
  return expected;
}

bool InPrompt(int column, int row) { return row == 25 && column >= 21 && column <= 56; }

class MagazineContent : public ::testing::Test {
 protected:
  void ReachTheArtMenu() {
    StartMagazineWithoutSound(rig);
    ASSERT_TRUE(rig.WaitForText("Information", 3));
    ASSERT_TRUE(rig.WaitForInputWait());
    for (int i = 0; i < 3; ++i) rig.PressRight();
    ASSERT_TRUE(rig.WaitForInputWait());
  }

  // Runs the current entry and checks what it leaves, its prompt and the slide back.
  void RunContentEntry(const ContentEntry& entry, const OverlayEntryDescription& routine) {
    SCOPED_TRACE((entry.TopTen ? "top ten entry " : "gallery entry ") + std::to_string(entry.Entry) + ", routine " +
                 std::to_string(entry.Routine));
    ASSERT_TRUE(rig.WaitForInputWait());
    const std::string list = rig.Dump();
    ExpectedPicture expected = PlaySteps(routine, rig);
    std::vector<std::vector<VideoCell>> before(25, std::vector<VideoCell>(80));
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) before[row - 1][column - 1] = rig.Cell(column, row);
    rig.PressEnter();
    ASSERT_TRUE(rig.WaitForText("Press a", 25)) << "the routine returned and the prompt stands on row 25";
    EXPECT_TRUE(rig.Running());
    EXPECT_EQ(rig.Display().VideoMode, 3);
    EXPECT_EQ(rig.ScreenText().find("Runtime error"), std::string::npos);
    Snapshot(std::string("content-") + (entry.Routine < 10 ? "0" : "") + std::to_string(entry.Routine));
    int differing = 0, changed = 0;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        if (InPrompt(column, row)) continue;
        VideoCell cell = rig.Cell(column, row);
        const VideoCell& want = expected.Cells[(row - 1) * 80 + column - 1];
        if (cell.Character != want.Character || cell.Attribute != want.Attribute) ++differing;
        if (cell.Character != before[row - 1][column - 1].Character || cell.Attribute != before[row - 1][column - 1].Attribute)
          ++changed;
      }
    }
    if (expected.Known) {
      EXPECT_EQ(differing, 0) << "cells that differ from the routine's picture";
    }
    EXPECT_GT(changed, 400) << "the routine's picture stands where the list was";
    for (int column = 1; column <= 80; ++column) {
      if (!InPrompt(column, 25)) {
        EXPECT_EQ(rig.Attribute(column, 25) & 0x70, 0) << "row 25 is left dark, column " << column;
      }
    }
    rig.Type(" ");
    ASSERT_TRUE(rig.WaitForInputWait());
    EXPECT_EQ(rig.Dump(), list) << "the captured list slides back cell for cell, the entry kept";
  }

  // VMQ_CONTENT_SNAPSHOTS=<folder> keeps the gallery and each piece as the reader sees them,
  // to look at.
  void Snapshot(const std::string& name) {
    const char* folder = std::getenv("VMQ_CONTENT_SNAPSHOTS");
    if (folder == nullptr) return;
    std::string error;
    EXPECT_TRUE(rig.SnapshotPng(std::string(folder) + "/" + name + ".png", error)) << error;
  }

  Rig rig;
};

TEST_F(MagazineContent, EveryContentEntryShowsItsPictureUnderThePromptAndSlidesBack) {
  std::vector<OverlayEntryDescription> routines = RoutinesFromTheManifest();
  ASSERT_EQ(routines.size(), 24u);
  ReachTheArtMenu();
  rig.PressEnter();  // the gallery
  ASSERT_TRUE(rig.WaitForInputWait());
  Snapshot("gallery");
  int current = 1;
  bool inTopTen = false;
  for (const ContentEntry& entry : ContentEntries) {
    if (entry.TopTen && !inTopTen) {
      rig.PressEscape();  // back to the art menu, then the top ten
      ASSERT_TRUE(rig.WaitForText("ANSi Artwork", 3));
      rig.PressDown();
      rig.PressEnter();
      inTopTen = true;
      current = 1;
    }
    for (; current < entry.Entry; ++current) rig.PressDown();
    RunContentEntry(entry, routines[entry.Routine - 1]);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
