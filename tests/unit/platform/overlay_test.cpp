// The overlay manager: finding the file, refusing what is no content overlay, loading units on
// demand into its buffer, running the drawing steps, and the run-time errors 208 and 209.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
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

// What can be under the overlay's name without being a file: none of it may block the open or be
// read, and each counts as no overlay.
TEST_F(Overlay, OnlyARegularFileIsTaken) {
  struct Case {
    const char* What;
    std::function<void()> Make;
  };
  const Case cases[] = {
      {"a FIFO that no one writes", [] { ASSERT_EQ(mkfifo("Vmq#1.OVR", 0600), 0); }},
      {"a directory", [] { fs::create_directory("Vmq#1.OVR"); }},
      {"a device", [] { fs::create_symlink("/dev/zero", "Vmq#1.OVR"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove_all("Vmq#1.OVR");
    c.Make();
    InitOverlayManager("Vmq#1.OVR");
    // A blocked open would never come back: the alarm ends that child with a signal.
    EXPECT_EXIT((alarm(10), CallOverlayEntry(1)), ::testing::ExitedWithCode(208), "");
  }
}

// Entry 1 of every damaged file first calls an animation whose handler ends the child with 77:
// the file must be refused before that, with the manager's own error.
TEST_F(Overlay, ADamagedFileIsRefusedBeforeAnythingOfItRuns) {
  const uint32_t table = OverlayHeaderSize;
  const uint32_t lastUnitRecord = table + 11 * OverlayUnitRecordSize;
  struct Case {
    const char* What;
    std::function<void(std::vector<OverlayUnitDescription>&)> Change;  // before the build
    std::function<void(std::vector<uint8_t>&)> Damage;                 // after it
    int Error;
  };
  auto lastEntry = [](std::vector<OverlayUnitDescription>& units) -> OverlayEntryDescription& {
    return units.back().Entries.back();
  };
  auto setU32 = [](std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  const Case cases[] = {
      {"cut inside the header", nullptr, [](auto& bytes) { bytes.resize(20); }, 208},
      {"cut inside the unit table", nullptr, [&](auto& bytes) { bytes.resize(lastUnitRecord + 6); }, 208},
      {"cut inside the last unit", nullptr, [](auto& bytes) { bytes.resize(bytes.size() - 3); }, 209},
      {"a unit's offset past the end", nullptr, [&](auto& bytes) { setU32(bytes, lastUnitRecord, 0x7FFFFFF0); }, 209},
      {"a unit's size past the end", nullptr,
       [&](auto& bytes) {
         setU32(bytes, lastUnitRecord + 4, 0x00FFFFFF);
         setU32(bytes, 16, 0x00FFFFFF);  // the largest unit, so that the table still adds up
       },
       209},
      {"a step of an unknown kind",
       [&](auto& units) { lastEntry(units).Steps.push_back(Step(static_cast<OverlayStepKind>(9), {1, 2, 3})); },
       nullptr, 209},
      {"a stream line of 256 bytes",
       [&](auto& units) {
         std::string line(256, 'x');
         line += "\r\n";
         lastEntry(units).Steps.push_back(
             Step(OverlayStepKind::StreamToConsole, std::vector<uint8_t>(line.begin(), line.end())));
       },
       nullptr, 209},
      {"a stream whose last line has no line end",
       [&](auto& units) { lastEntry(units).Steps.push_back(Step(OverlayStepKind::StreamToConsole, {'a', 'b'})); },
       nullptr, 209},
      {"a built-in animation the shell does not have",
       [&](auto& units) { lastEntry(units).Steps.push_back(Step(OverlayStepKind::BuiltInAnimation, {2})); }, nullptr,
       209},
      {"a payload longer than its unit", nullptr,
       [](auto& bytes) {
         uint32_t unitStart = OverlayHeaderSize + OverlayUnitRecordSize * 12;
         uint32_t entryStart = unitStart + bytes[unitStart];
         bytes[entryStart + 2 + 1 + 3] = 0x7F;  // entry 1's first step
       },
       209},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::vector<OverlayUnitDescription> units = MagazineLikeOverlay();
    units[0].Entries[0].Steps.insert(units[0].Entries[0].Steps.begin(), Step(OverlayStepKind::BuiltInAnimation, {1}));
    if (c.Change) c.Change(units);
    std::vector<uint8_t> bytes = BuildOverlayFile(units);
    if (c.Damage) c.Damage(bytes);
    WriteOverlay(bytes);
    InitOverlayManager("Vmq#1.OVR");
    SetOverlayHandlers(OverlayHandlers{nullptr, [](uint8_t) { _exit(77); }});
    EXPECT_EXIT(CallOverlayEntry(1), ::testing::ExitedWithCode(c.Error), "");
  }
  // The undamaged file runs that first step.
  std::vector<OverlayUnitDescription> units = MagazineLikeOverlay();
  units[0].Entries[0].Steps.insert(units[0].Entries[0].Steps.begin(), Step(OverlayStepKind::BuiltInAnimation, {1}));
  WriteOverlay(BuildOverlayFile(units));
  InitOverlayManager("Vmq#1.OVR");
  EXPECT_EXIT(CallOverlayEntry(1), ::testing::ExitedWithCode(77), "");
}

TEST_F(Overlay, AUnitThatChangedOnDiskEndsWithError209WhenItIsLoaded) {
  std::vector<uint8_t> bytes = BuildOverlayFile(MagazineLikeOverlay());
  WriteOverlay(bytes);
  CallOverlayEntry(1);
  // Cut short after the file was taken: the unit comes in short and is never read beyond.
  fs::resize_file("Vmq#1.OVR", bytes.size() - 3);
  EXPECT_EXIT(CallOverlayEntry(24), ::testing::ExitedWithCode(209), "");
}

TEST_F(Overlay, AStreamStepWritesItsLinesToTheConsoleDevice) {
  // A line of 200 bytes goes to the device in two writes; the escape sequence split across
  // them is still one.
  std::string line = "\x1b[H" + std::string(123, ' ') + "\x1b[1;33m" + std::string(67, '*') + "\r\n";
  std::vector<OverlayUnitDescription> units = MagazineLikeOverlay();
  units[0].Entries[0].Steps = {Step(OverlayStepKind::StreamToConsole, std::vector<uint8_t>(line.begin(), line.end()))};
  WriteOverlay(BuildOverlayFile(units));
  CallOverlayEntry(1);
  EXPECT_EQ(TestMachine::Cell(48, 2).Character, '*');
  EXPECT_EQ(TestMachine::Cell(48, 2).Attribute, 0x0E);
  EXPECT_EQ(TestMachine::Cell(48, 3).Character, ' ');
}

}  // namespace
