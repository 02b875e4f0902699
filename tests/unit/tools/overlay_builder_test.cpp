// The overlay builder's manifest: every fault is reported with its file and line, and none ends
// the tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/overlay/overlay_check.h"
#include "tests/support/scratch_directory.h"
#include "tools/overlay/overlay_builder.h"

namespace {

namespace fs = std::filesystem;

// Runs manifests through the overlay reader and looks at the errors it returns. The fixture puts
// one good stream and an empty folder in place, Manifest makes a complete text with one spot for
// extra steps, and Errors writes a text out and reads it. A manifest without faults goes further:
// it is built into overlay bytes, whose layout, units and first entry are then read back. The
// names carry no folder, so the manifest and the files it names lie side by side.
void WriteFile(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }

// The magazine's twelve units, entry n drawing good.ans; extra goes into entry 1.
std::string Manifest(const std::string& extra) {
  std::string text;
  int entry = 1;
  // Entry numbers run on across the units instead of starting again at 1 in each, so entry is
  // declared outside both loops.
  for (size_t unit = 0; unit < MagazineUnitEntryCounts.size(); ++unit) {
    text += "unit " + std::to_string(unit + 1) + "\n";
    for (int i = 0; i < MagazineUnitEntryCounts[unit]; ++i, ++entry) {
      text += "entry " + std::to_string(entry) + "\n";
      if (entry == 1) text += extra;
      text += "stream good.ans\n";
    }
  }
  return text;
}

class OverlayManifest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile("good.ans", "\x1b[s\x1b[1;31mlamp\r\n\x1b[0m\r\n");
    fs::create_directory("pieces");
  }
  std::vector<std::string> Errors(const std::string& manifest) {
    WriteFile("manifest.txt", manifest);
    std::vector<OverlayUnitDescription> units;
    std::vector<std::string> errors;
    bool good = ReadOverlayManifest("manifest.txt", units, errors);
    // The return value and the list must agree: true goes with no errors, false with at least one.
    EXPECT_EQ(good, errors.empty());
    return errors;
  }
  // As a member it is constructed before SetUp writes the first file and destroyed after the test
  // body has ended.
  ScratchDirectory scratch{"overlay-manifest"};
};

TEST_F(OverlayManifest, AGoodManifestBuildsAFileTheManagerTakes) {
  WriteFile("manifest.txt", Manifest("builtin 1\nbuiltin 3\n"));
  std::vector<OverlayUnitDescription> units;
  std::vector<std::string> errors;
  ASSERT_TRUE(ReadOverlayManifest("manifest.txt", units, errors)) << errors.front();
  std::vector<uint8_t> bytes = BuildOverlayFile(units);
  OverlayLayout layout;
  ASSERT_EQ(ReadOverlayLayout(bytes.data(), bytes.size(), bytes.size(), layout), OverlayVerdict::Good);
  for (const OverlayUnitRecord& unit : layout.Units)
    EXPECT_TRUE(CheckOverlayUnit(bytes.data() + unit.Offset, unit.Size, unit.EntryCount));
  std::vector<OverlayStepView> steps;
  ASSERT_TRUE(ReadOverlayEntry(bytes.data() + layout.Units[0].Offset, layout.Units[0].Size, 0, steps));
  // The two built-in steps of the extra text and the good stream that Manifest adds after them
  // make three, in that order.
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].Payload[0], OverlayBuiltInAnimationA);
  EXPECT_EQ(steps[1].Payload[0], OverlayBuiltInAnimationC);
}

TEST_F(OverlayManifest, EveryFaultNamesItsFileAndLine) {
  // One byte over the limit of 255, the line end not counted.
  WriteFile("long.ans", std::string(256, 'x') + "\r\n");
  WriteFile("bare.ans", "\x1b[0m\r\nno line end");
  WriteFile("sequence.ans", "ok\r\n\x1b[5n\r\n");
  struct Case {
    const char* What;
    std::string Manifest;
    std::string Error;
  };
  const Case cases[] = {
      {"a stream step without its file", "unit\nentry\nstream", "manifest.txt: line 3: the step names no file"},
      {"a stream step naming a directory", Manifest("stream pieces\n"),
       "manifest.txt: line 3: cannot read pieces: it is a directory"},
      {"a screen step naming a directory", Manifest("screen pieces\n"),
       "manifest.txt: line 3: cannot read pieces: it is a directory"},
      {"a missing file", Manifest("stream gone.ans\n"), "manifest.txt: line 3: cannot read gone.ans: there is no such file"},
      {"a stream line of 256 bytes", Manifest("stream long.ans\n"), "./long.ans: line 1: a line holds 1 to 255 bytes"},
      {"a stream whose end has no line end", Manifest("stream bare.ans\n"), "./bare.ans: "},
      {"a sequence no stream uses", Manifest("stream sequence.ans\n"), "./sequence.ans: line 2, byte 1: "},
      {"a built-in animation that B is", Manifest("builtin 2\n"), "manifest.txt: line 3: a built-in animation is 1"},
      {"a built-in animation without its number", Manifest("builtin\n"), "manifest.txt: line 3: a built-in animation is 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::vector<std::string> errors = Errors(c.Manifest);
    bool found = false;
    // rfind from position 0 can match only at the start, so this is a prefix test. The whole list
    // is searched, so further errors beside the wanted one do not fail a case.
    for (const std::string& error : errors) found = found || error.rfind(c.Error, 0) == 0;
    EXPECT_TRUE(found) << (errors.empty() ? "no error" : errors.front());
  }
}

TEST_F(OverlayManifest, AManifestThatIsADirectoryCannotBeRead) {
  std::vector<OverlayUnitDescription> units;
  std::vector<std::string> errors;
  // SetUp made pieces as a folder. The fault has no line to point at, so the message carries the
  // name alone.
  EXPECT_FALSE(ReadOverlayManifest("pieces", units, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors.front(), "pieces: cannot be read");
}

}  // namespace
