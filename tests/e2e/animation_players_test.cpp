// The ten animation players under the rig: every program and digit against what its stream or
// packed screen draws through the console device, the first-argument rule, the ScreenReset,
// the two targets of the streams and their failures.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/packed_screen.h"
#include "content/animation_streams.h"
#include "content/vuno2_pictures.h"
#include "platform/machine/machine.h"
#include "tests/rig/rig.h"
#include "tools/stream/stream_playback.h"

namespace {

// Where an entry's drawing goes: to the console device by name, to the standard output, which can
// be redirected, or straight to the screen.
enum class Target { Console, StandardOutput, Screen };

// One program and digit with what it should draw. Either Stream or Picture is set and the other is
// null; the tests tell the two kinds apart by Picture.
struct PlayerEntry {
  const char* Program;
  const char* Digit;
  const AnimationStream* Stream;
  const PackedScreen* Picture;
  Target Where;
};

struct Player {
  const char* Program;
  bool ConsoleLayer;  // and so no ScreenReset
};

const std::vector<Player>& Players() {
  static const std::vector<Player> players = {
      {"TOLPEX1.DAT", true},  {"TOLPEX2.DAT", true},  {"TOLPEX3.DAT", true},  {"TOLPEX5.DAT", false},
      {"TOLPEX6.DAT", false}, {"TOLPEX7.DAT", false}, {"TOLPEX8.DAT", false}, {"TOLPEX9.DAT", false},
      {"TOLPEX10.DAT", false}, {"TOLPEX11.DAT", true},
  };
  return players;
}

// A name missing from the table counts as having no console layer, so a ScreenReset would be
// expected of it.
bool HasConsoleLayer(const std::string& program) {
  for (const Player& player : Players())
    if (program == player.Program) return player.ConsoleLayer;
  return false;
}

// Every entry of every program, as the programs' table gives them.
const std::vector<PlayerEntry>& Entries() {
  constexpr Target C = Target::Console, S = Target::StandardOutput;
  static const std::vector<PlayerEntry> entries = {
      {"TOLPEX1.DAT", "1", &VunoAnim1, nullptr, C},     {"TOLPEX1.DAT", "2", &VunoAnim2, nullptr, C},
      {"TOLPEX1.DAT", "3", &VunoAnim3, nullptr, C},     {"TOLPEX1.DAT", "4", &VunoAnim4, nullptr, C},
      {"TOLPEX2.DAT", "1", &Vuno2Anim1, nullptr, C},    {"TOLPEX2.DAT", "2", nullptr, &Vuno2Screen2, Target::Screen},
      {"TOLPEX2.DAT", "3", &Vuno2Anim3, nullptr, C},    {"TOLPEX2.DAT", "4", nullptr, &Vuno2Screen4, Target::Screen},
      {"TOLPEX3.DAT", "1", &Vuno3Anim1, nullptr, C},    {"TOLPEX3.DAT", "2", &Vuno3Anim2, nullptr, C},
      {"TOLPEX3.DAT", "3", &Vuno3Anim3, nullptr, C},    {"TOLPEX3.DAT", "4", &Vuno3Anim4, nullptr, C},
      {"TOLPEX3.DAT", "5", &Vuno3Anim5, nullptr, C},    {"TOLPEX5.DAT", "2", &Vuno4Anim2, nullptr, C},
      {"TOLPEX5.DAT", "3", &Vuno4Anim3, nullptr, S},    {"TOLPEX5.DAT", "4", &Vuno4Anim4, nullptr, S},
      {"TOLPEX5.DAT", "5", &Vuno4Anim5, nullptr, S},    {"TOLPEX5.DAT", "6", &Vuno4Anim6, nullptr, S},
      {"TOLPEX5.DAT", "7", &Vuno4Anim7, nullptr, S},    {"TOLPEX6.DAT", "1", &Vuno5Anim1, nullptr, S},
      {"TOLPEX6.DAT", "2", &Vuno5Anim2, nullptr, S},    {"TOLPEX6.DAT", "3", &Vuno5Anim3, nullptr, S},
      {"TOLPEX6.DAT", "4", &Vuno5Anim4, nullptr, S},    {"TOLPEX7.DAT", "1", &Vuno6Anim1, nullptr, S},
      {"TOLPEX7.DAT", "2", &Vuno6Anim2, nullptr, S},    {"TOLPEX8.DAT", "1", &Vuno7Anim1, nullptr, S},
      {"TOLPEX8.DAT", "2", &Vuno7Anim2, nullptr, S},    {"TOLPEX8.DAT", "3", &Vuno7Anim3, nullptr, S},
      {"TOLPEX8.DAT", "4", &Vuno7Anim4, nullptr, S},    {"TOLPEX8.DAT", "5", &Vuno7Anim5, nullptr, S},
      {"TOLPEX8.DAT", "6", &Vuno7Anim6, nullptr, S},    {"TOLPEX9.DAT", "1", &Vuno6Anim2, nullptr, S},
      {"TOLPEX10.DAT", "1", &Vuno9Anim1, nullptr, S},   {"TOLPEX10.DAT", "2", &Vuno9Anim2, nullptr, S},
      {"TOLPEX10.DAT", "3", &Vuno9Anim3, nullptr, S},   {"TOLPEX10.DAT", "4", &Vuno9Anim4, nullptr, S},
      {"TOLPEX10.DAT", "5", &Vuno9Anim5, nullptr, S},   {"TOLPEX11.DAT", "1", &Vuno10Anim1, nullptr, C},
      {"TOLPEX11.DAT", "2", &Vuno10Anim2, nullptr, C},  {"TOLPEX11.DAT", "3", &Vuno10Anim3, nullptr, C},
  };
  return entries;
}

// The order matters: the clear comes first and uses the colours the device still has, and only
// then are they reset.
const std::string ScreenResetBytes = "\x1b[2J\x1b[0m";

// The bytes a stream's player writes: every line, then CR LF.
std::string StreamBytes(const AnimationStream& stream) {
  std::string bytes;
  const uint8_t* line = stream.Lines;
  for (int n = 0; n < stream.LineCount; ++n) {
    // Each line is a length byte and that many characters. With a LineCount of 2 the bytes 2 'A'
    // 'B' 0 give "AB", CR LF and a second CR LF, as an empty line still ends in one.
    uint8_t length = *line++;
    bytes.append(reinterpret_cast<const char*>(line), length);
    bytes += "\r\n";
    line += length;
  }
  return bytes;
}

std::string FileText(const std::string& path) {
  // Binary mode keeps every CR LF as written, for the comparison byte for byte.
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The screen and the console device as the rig's machine holds them now, as the tools' screen.
StreamScreen ScreenOf(const Rig& rig) {
  StreamScreen screen;
  // The cells, the cursor and the device's state are all copied, so playing bytes on the copy
  // starts from the same point as the program under test. Taken before a start it is the base of
  // the expectation.
  std::memcpy(screen.Cells(), rig.Display().Cells, sizeof rig.Display().Cells);
  screen.Screen().Column = rig.Display().CursorColumn;
  screen.Screen().Row = rig.Display().CursorRow;
  screen.State() = Machine().ConsoleDevice;
  return screen;
}

void ExpectScreen(const Rig& rig, const StreamScreen& expected) {
  // Every differing cell is counted but only the first three are printed, so a wholly wrong screen
  // does not flood the log.
  int differences = 0;
  for (int row = 1; row <= ScreenTextRows; ++row)
    for (int column = 1; column <= ScreenColumns; ++column) {
      // Rows and columns count from 1 and the cells from 0: column 1 of row 2 is the cell at index
      // ScreenColumns.
      const VideoCell& want = expected.Cells()[(row - 1) * ScreenColumns + column - 1];
      VideoCell got = rig.Cell(column, row);
      if ((want.Character != got.Character || want.Attribute != got.Attribute) && ++differences <= 3)
        ADD_FAILURE() << "cell " << column << "," << row << ": " << int(got.Character) << "/" << int(got.Attribute)
                      << ", expected " << int(want.Character) << "/" << int(want.Attribute);
    }
  EXPECT_EQ(differences, 0);
  // The stream screen's cursor counts from 0, the rig's from 1.
  EXPECT_EQ(rig.CursorColumn(), expected.Screen().Column + 1);
  EXPECT_EQ(rig.CursorRow(), expected.Screen().Row + 1);
}

// Blank means a space in attribute 0x07, light grey on black, in every cell. A space on a coloured
// background already counts as something drawn.
bool ScreenIsBlank(const Rig& rig) {
  for (int row = 1; row <= ScreenTextRows; ++row)
    for (int column = 1; column <= ScreenColumns; ++column)
      if (rig.Cell(column, row).Character != ' ' || rig.Attribute(column, row) != 0x07) return false;
  return true;
}

// The expected screen is built from the carried stream or picture and compared with what the
// program leaves. Each entry gets a rig of its own, so nothing drawn by one entry can help the
// next.
TEST(AnimationPlayers, EveryEntryDrawsWhatItCarries) {
  for (const PlayerEntry& entry : Entries()) {
    SCOPED_TRACE(std::string(entry.Program) + " " + entry.Digit);
    Rig rig;
    // Must be taken before the start, while the rig still shows the screen the program will find.
    StreamScreen expected = ScreenOf(rig);
    if (!HasConsoleLayer(entry.Program)) expected.Play(ScreenResetBytes);
    if (entry.Picture != nullptr) {
      // The console layer's clear in the colours of the cell under the cursor, then the picture.
      uint8_t attribute = rig.Attribute(rig.CursorColumn(), rig.CursorRow());
      for (int i = 0; i < ScreenCells; ++i) expected.Cells()[i] = VideoCell{' ', attribute};
      UnpackScreen(entry.Picture->Data, expected.Cells(), entry.Picture->Length);
      expected.Screen().Column = 0;
      expected.Screen().Row = 0;
    } else {
      expected.Play(StreamBytes(*entry.Stream));
    }
    rig.Start(entry.Program, entry.Digit);
    // A failure here leaves the whole test, so later entries are not tried; the differences found
    // by ExpectScreen let the loop go on.
    ASSERT_EQ(rig.WaitForExit(), 0) << rig.ErrorOutput();
    ExpectScreen(rig, expected);
    // Guards against an empty stream or picture, for which the expected and the real screen could
    // agree while showing nothing.
    EXPECT_FALSE(ScreenIsBlank(rig));
  }
}

TEST(AnimationPlayers, StreamsGoToTheirTargets) {
  // With the standard output redirected to a file, the file gets the ScreenReset and the
  // streams written to the standard output, byte for byte; what goes to "CON" still draws.
  for (const PlayerEntry& entry : Entries()) {
    // Pictures are expected straight on the screen, so they have no stream to look for in the
    // file.
    if (entry.Picture != nullptr) continue;
    SCOPED_TRACE(std::string(entry.Program) + " " + entry.Digit);
    Rig rig;
    StreamScreen before = ScreenOf(rig);
    rig.Start(entry.Program, entry.Digit, "OUT.ANS");
    ASSERT_EQ(rig.WaitForExit(), 0) << rig.ErrorOutput();
    std::string written = FileText(rig.PathOf("OUT.ANS"));
    // TOLPEX5.DAT with 2 is the mixed case: it has no console layer but its stream goes to the
    // console, so the file should hold the ScreenReset alone.
    std::string expected = HasConsoleLayer(entry.Program) ? "" : ScreenResetBytes;
    if (entry.Where == Target::StandardOutput) expected += StreamBytes(*entry.Stream);
    EXPECT_EQ(written, expected);
    if (entry.Where == Target::Console) {
      // Any change is enough here, as the exact picture is checked in the test above.
      EXPECT_NE(std::memcmp(before.Cells(), rig.Display().Cells, sizeof rig.Display().Cells), 0);
    } else {
      // With everything sent to the file, neither a cell nor the cursor may have moved.
      ExpectScreen(rig, before);
    }
  }
}

TEST(AnimationPlayers, OnlyTheExactFirstArgumentPlays) {
  struct Case {
    const char* Program;
    const char* Argument;
    bool Plays;
  };
  // Blanks and tabs before the argument are skipped and words after it ignored, but the argument
  // itself must match exactly: "41", "04" and "4x" are not "4". The other refusals are digits the
  // program does not have, such as 1 for TOLPEX5.DAT, whose entries begin at 2, and no argument at
  // all.
  const std::vector<Case> cases = {
      {"TOLPEX3.DAT", "4", true},       {"TOLPEX3.DAT", "  4", true},     {"TOLPEX3.DAT", "4 extra", true},
      {"TOLPEX3.DAT", "41", false},     {"TOLPEX3.DAT", "04", false},     {"TOLPEX3.DAT", "6", false},
      {"TOLPEX3.DAT", "", false},       {"TOLPEX6.DAT", "\t4", true},     {"TOLPEX6.DAT", "4x", false},
      {"TOLPEX5.DAT", "1", false},      {"TOLPEX9.DAT", "2", false},      {"TOLPEX11.DAT", "", false},
      {"TOLPEX1.DAT", "", false},       {"TOLPEX2.DAT", "", false},       {"TOLPEX2.DAT", "5", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Program) + " [" + c.Argument + "]");
    Rig rig;
    StreamScreen before = ScreenOf(rig);
    rig.Start(c.Program, c.Argument);
    ASSERT_EQ(rig.WaitForExit(), 0);
    if (c.Plays) {
      // Which picture is drawn is left to the first test; here it counts that something played.
      EXPECT_FALSE(ScreenIsBlank(rig));
    } else if (HasConsoleLayer(c.Program)) {
      ExpectScreen(rig, before);  // nothing at all is written
    } else {
      EXPECT_TRUE(ScreenIsBlank(rig)) << "the ScreenReset clears the screen";
      // The clear also sends the cursor home, to column 1 of row 1.
      EXPECT_EQ(rig.CursorColumn(), 1);
      EXPECT_EQ(rig.CursorRow(), 1);
    }
  }
}

TEST(AnimationPlayers, TheScreenResetClearsInTheDevicesColours) {
  // Every program without the console layer, with no argument it knows, over a screen it did
  // not draw and a device left in colour.
  for (const Player& player : Players()) {
    if (player.ConsoleLayer) continue;
    SCOPED_TRACE(player.Program);
    Rig rig;
    // Background 1 is blue, a colour the reset has to remove again, so the test can tell the clear
    // and the reset apart.
    Machine().ConsoleDevice.Background = 1;
    rig.Start(player.Program);
    ASSERT_EQ(rig.WaitForExit(), 0);
    EXPECT_EQ(rig.Cell(1, 1).Character, ' ') << "the prompt is gone";
    // 0x17 is background 1 with foreground 7: the last cell was cleared before the colours were
    // reset. Had the reset come first it would be 0x07.
    EXPECT_EQ(rig.Attribute(80, 25), 0x17);
    EXPECT_EQ(Machine().ConsoleDevice.Background, 0) << "and the colours are reset";
    EXPECT_EQ(rig.CursorRow(), 1);
  }
}

// The two programs carry the same stream, Vuno6Anim2 in the table above, so their final screens
// must be equal.
TEST(AnimationPlayers, LighthouseKeeperIsVuno6sSecond) {
  Rig first;
  first.Start("TOLPEX9.DAT", "1");
  ASSERT_EQ(first.WaitForExit(), 0);
  // The dump is kept as text before the second rig is set up, so the comparison does not depend on
  // the first machine's later state.
  std::string vuno8 = first.Dump();
  Rig second;
  second.Start("TOLPEX7.DAT", "2");
  ASSERT_EQ(second.WaitForExit(), 0);
  EXPECT_EQ(second.Dump(), vuno8);
}

TEST(AnimationPlayers, PackedScreensClearInTheConsoleLayersColours) {
  // The two digits of TOLPEX2.DAT that show a packed screen; 1 and 3 play streams.
  for (const char* digit : {"2", "4"}) {
    SCOPED_TRACE(digit);
    Rig rig;
    // 0x1E is yellow on blue. Neither the program nor the usual 0x07 would give it by chance, so
    // finding it in the far corner shows that the clear took it from the cursor's cell.
    Machine().Display.Cells[ScreenColumns].Attribute = 0x1E;  // under the cursor, row 2
    rig.Start("TOLPEX2.DAT", digit);
    ASSERT_EQ(rig.WaitForExit(), 0);
    EXPECT_EQ(rig.Attribute(80, 25), 0x1E) << "a cell the picture leaves is blank in the layer's colours";
    EXPECT_EQ(rig.Cell(80, 25).Character, ' ');
    EXPECT_EQ(rig.CursorColumn(), 1);
    EXPECT_EQ(rig.CursorRow(), 1);
  }
}

TEST(AnimationPlayers, OverdrawGoesOnFromTheCursor) {
  // VUNO3 "2" has no clear of its own: started on row 25 it scrolls what was there upwards.
  Rig rig;
  // Set before ScreenOf, so the expected screen starts on the last row too and scrolls in the same
  // way. The field counts from 0, which makes this row 25.
  Machine().Display.CursorRow = ScreenTextRows - 1;
  StreamScreen expected = ScreenOf(rig);
  expected.Play(StreamBytes(Vuno3Anim2));
  rig.Start("TOLPEX3.DAT", "2");
  ASSERT_EQ(rig.WaitForExit(), 0);
  ExpectScreen(rig, expected);
  // The nine characters compared are exactly the length of the prompt.
  EXPECT_NE(rig.Row(1).substr(0, 9), "C:\\ISSUE>") << "the prompt scrolled away";
}

TEST(AnimationPlayers, AFullDiskEndsThePlayerWithError101) {
  Rig rig;
  // On Linux every write to /dev/full fails for want of space, which stands for a full disk
  // without filling one. TOLPEX6.DAT writes to the standard output, so the redirection reaches it.
  rig.Start("TOLPEX6.DAT", "1", "/dev/full");
  EXPECT_EQ(rig.WaitForExit(), 101);
  EXPECT_NE(rig.ScreenText().find("Runtime error 101 at "), std::string::npos) << rig.ScreenText();
}

TEST(AnimationPlayers, CtrlBreakEndsAWriteToTheConsoleDevice) {
  Rig rig;
  // The break is pending before the program starts, so the test does not depend on hitting the
  // right moment during the output.
  rig.CtrlBreak();
  rig.Start("TOLPEX6.DAT", "1");
  EXPECT_EQ(rig.WaitForExit(), 255);
  EXPECT_NE(rig.ScreenText().find("^C"), std::string::npos);
}

// The device's parser state outlives a program. The first run ends inside an escape sequence, and
// the second supplies the rest of it and one character to print.
TEST(ConsoleDevice, ASequenceGoesOnFromOneProgramToTheNext) {
  Rig rig;
  std::filesystem::copy_file(VMQ_PROBE_PROGRAM, rig.PathOf("PROBE.EXE"));
  rig.Start("PROBE.EXE", "con 1b5b313b33");  // "\e[1;3": no final byte yet
  ASSERT_EQ(rig.WaitForExit(), 0);
  EXPECT_EQ(Machine().ConsoleDevice.ParserState, 2);
  // The unfinished sequence prints nothing, so the cursor read here is where the X of the second
  // run should land.
  int column = rig.CursorColumn(), row = rig.CursorRow();
  rig.Start("PROBE.EXE", "con 316d58");  // "1mX"
  ASSERT_EQ(rig.WaitForExit(), 0);
  EXPECT_EQ(rig.Cell(column, row).Character, 'X');
  // The 3 and the 1 of the two runs join into parameter 31: ESC[1;31m is bright and red, which
  // makes 8 + 4 = 0x0C on black. Had the parser started afresh, the text "1m" would have been
  // printed first.
  EXPECT_EQ(rig.Attribute(column, row), 0x0C);
}

}  // namespace
