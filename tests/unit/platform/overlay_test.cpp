// The overlay manager: finding the file, refusing what is no content overlay, loading units on
// demand into its buffer, running the drawing steps, and the run-time errors 208 and 209.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/overlay/overlay.h"
#include "platform/overlay/overlay_format.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"
#include "tools/overlay/overlay_builder.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ScreensShown;
std::vector<uint8_t> AnimationsRun;

void RecordScreen(const uint8_t* data, uint16_t length) { ScreensShown.insert(ScreensShown.end(), data, data + length); }
void RecordAnimation(uint8_t number) { AnimationsRun.push_back(number); }

OverlayStep Step(OverlayStepKind kind, std::vector<uint8_t> payload) {
  return OverlayStep{static_cast<uint8_t>(kind), std::move(payload)};
}

// The magazine's twelve units; entry n draws the text "E<n>" and, in unit 2, calls animation 1.
std::vector<OverlayUnitDescription> MagazineLikeOverlay() {
  std::vector<OverlayUnitDescription> units;
  int entry = 1;
  for (int count : MagazineUnitEntryCounts) {
    OverlayUnitDescription unit;
    for (int i = 0; i < count; ++i, ++entry) {
      std::string text = "E" + std::to_string(entry) + "\r\n";
      OverlayEntryDescription description;
      description.Steps.push_back(Step(OverlayStepKind::StreamToConsole, std::vector<uint8_t>(text.begin(), text.end())));
      if (units.size() == 1) description.Steps.push_back(Step(OverlayStepKind::BuiltInAnimation, {1}));
      if (entry == 24) description.Steps.push_back(Step(OverlayStepKind::PackedScreen, {15, 16, 'x', 24}));
      unit.Entries.push_back(description);
    }
    units.push_back(unit);
  }
  return units;
}

class Overlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ScreensShown.clear();
    AnimationsRun.clear();
    SetOverlayHandlers(OverlayHandlers{RecordScreen, RecordAnimation});
    InitOverlayManager("Vmq#1.OVR");
  }
  static void WriteOverlay(const std::vector<uint8_t>& bytes) {
    std::ofstream file("Vmq#1.OVR", std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  TestMachine machine;
  ScratchDirectory scratch{"overlay"};
};

TEST_F(Overlay, RunsEntriesAndLoadsEachUnitWhenNeeded) {
  WriteOverlay(BuildOverlayFile(MagazineLikeOverlay()));
  CallOverlayEntry(1);
  CallOverlayEntry(3);
  EXPECT_EQ(OverlayUnitLoads(), 1) << "entries 1 and 3 share unit 1";
  CallOverlayEntry(5);
  CallOverlayEntry(2);
  EXPECT_EQ(OverlayUnitLoads(), 3);
  CallOverlayEntry(24);
  std::string screen;
  for (int row = 1; row <= 6; ++row) screen += TestMachine::RowText(row).substr(0, 4) + "|";
  EXPECT_NE(screen.find("E1"), std::string::npos);
  EXPECT_NE(screen.find("E5"), std::string::npos);
  EXPECT_EQ(AnimationsRun, std::vector<uint8_t>({1}));
  EXPECT_EQ(ScreensShown, std::vector<uint8_t>({15, 16, 'x', 24}));
}

TEST_F(Overlay, MissingFileEndsWithError208) {
  EXPECT_EXIT(CallOverlayEntry(8), ::testing::ExitedWithCode(208), "");
}

TEST_F(Overlay, AFileThatIsNoOverlayIsRefusedBeforeUse) {
  WriteOverlay({'M', 'Z', 0x90, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0xFF, 0xFF});
  EXPECT_EXIT(CallOverlayEntry(1), ::testing::ExitedWithCode(208), "");
  // A true header whose unit table does not add up is no overlay either.
  std::vector<uint8_t> bytes = BuildOverlayFile(MagazineLikeOverlay());
  bytes[12] = 99;  // the entry count
  WriteOverlay(bytes);
  InitOverlayManager("Vmq#1.OVR");
  EXPECT_EXIT(CallOverlayEntry(1), ::testing::ExitedWithCode(208), "");
}

TEST_F(Overlay, AUnitThatCannotBeReadEndsWithError209) {
  std::vector<uint8_t> bytes = BuildOverlayFile(MagazineLikeOverlay());
  bytes.resize(bytes.size() - 3);  // the last unit is cut short
  WriteOverlay(bytes);
  CallOverlayEntry(1);
  EXPECT_EXIT(CallOverlayEntry(24), ::testing::ExitedWithCode(209), "");
}

TEST_F(Overlay, ADamagedEntryCannotReadOutsideItsUnit) {
  std::vector<OverlayUnitDescription> units = MagazineLikeOverlay();
  std::vector<uint8_t> bytes = BuildOverlayFile(units);
  // The first entry's first step claims a payload far past the unit's end.
  uint32_t unitStart = OverlayHeaderSize + OverlayUnitRecordSize * 12;
  uint32_t entryStart = unitStart + bytes[unitStart];
  bytes[entryStart + 2 + 1 + 3] = 0x7F;
  WriteOverlay(bytes);
  EXPECT_EXIT(CallOverlayEntry(1), ::testing::ExitedWithCode(209), "");
}

}  // namespace
