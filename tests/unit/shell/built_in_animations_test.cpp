// The shell's built-in animations on a test machine: what each writes to the console device and
// in how many opens of "CON", where C's first characters land, what A leaves undrawn, and how
// the screen and the cursor stand after A (with B) and after C.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "anim/animation_stream.h"
#include "content/animation_streams.h"
#include "content/built_in_streams.h"
#include "platform/dos/dos.h"
#include "platform/machine/machine.h"
#include "platform/overlay/overlay_format.h"
#include "platform/runtime/runtime.h"
#include "shell/built_in_animations.h"
#include "tests/support/animation_stream_lines.h"
#include "tests/support/test_machine.h"

namespace {

// The device's highest speed: a byte every ten nanoseconds.
constexpr uint32_t Speed = HighestAnsiBytesPerSecond;
constexpr uint64_t NanosPerByte = 1000000000u / Speed;

uint64_t BytesWritten(const AnimationStream& stream) {
  uint64_t bytes = 0;
  for (std::string_view line : AnimationStreamLines(stream)) bytes += line.size() + 2;  // and its CR LF
  return bytes;
}

void ToConsole(std::string_view bytes) { ConsoleDeviceWrite(bytes.data(), bytes.size()); }

// Every cell a character of its own, so that a cell that was cleared or drawn over shows.
void FillWithMarks() {
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      Machine().Display.Cells[(row - 1) * ScreenColumns + column - 1] =
          VideoCell{static_cast<uint8_t>('A' + (row + column) % 26), 0x1E};
}

class BuiltInAnimations : public ::testing::Test {
 protected:
  void SetUp() override {
    IOResult();
    Machine().ConsoleDevice.BytesPerSecond = 0;
  }
  TestMachine machine;
};

// On the turbo clock at the device's highest speed, the time the console device took counts the
// bytes it was given.
TEST_F(BuiltInAnimations, AWritesItsLinesAndThenBsAndCItsOwn) {
  ASSERT_EQ(BuiltInStreamA.LineCount, 738);
  ASSERT_EQ(BuiltInStreamB.LineCount, 448);
  ASSERT_EQ(BuiltInStreamC.LineCount, 627);
  Machine().ConsoleDevice.BytesPerSecond = Speed;
  uint64_t start = MachineNanos();
  RunBuiltInAnimation(OverlayBuiltInAnimationA);
  EXPECT_EQ(MachineNanos() - start, (BytesWritten(BuiltInStreamA) + BytesWritten(BuiltInStreamB)) * NanosPerByte);
  start = MachineNanos();
  RunBuiltInAnimation(OverlayBuiltInAnimationC);
  EXPECT_EQ(MachineNanos() - start, BytesWritten(BuiltInStreamC) * NanosPerByte);
}

// Leaves this process so many file handles beyond those it holds, until it ends: the limit comes
// back in an exit procedure, so that the end itself has the handles it needs.
void LeaveHandles(int spareHandles) {
  static rlimit original{};
  getrlimit(RLIMIT_NOFILE, &original);
  AddExitProcedure([] { setrlimit(RLIMIT_NOFILE, &original); });
  int lowest = dup(0);
  close(lowest);
  rlimit limit = original;
  limit.rlim_cur = static_cast<rlim_t>(lowest + spareHandles);
  setrlimit(RLIMIT_NOFILE, &limit);
}

// With one file handle left, A can write B's stream only when it has closed its own "CON"
// before B opens it: two opens, one after the other. With none left, the first open fails with
// the DOS error.
TEST_F(BuiltInAnimations, AClosesItsConsoleFileBeforeBOpensItsOwn) {
  EXPECT_EXIT((LeaveHandles(1), BuiltInAnimationA(), Halt(0)), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT((LeaveHandles(0), BuiltInAnimationC()), ::testing::ExitedWithCode(DosTooManyOpenFiles), "");
}

TEST_F(BuiltInAnimations, CsFirstCharactersLandWhereTheCursorWasSaved) {
  FillWithMarks();
  ToConsole("\x1b[7;33H\x1b[s\x1b[H");
  TextFile console;
  Assign(console, "CON");
  Rewrite(console);
  EmitStreamLine(console, AnimationStreamLines(BuiltInStreamC).front());
  Close(console);
  ASSERT_EQ(IOResult(), 0);
  EXPECT_EQ(TestMachine::RowText(7).substr(32, 8), "~ dong ~");
}

// A draws its framed wall within rows 3 to 25 and columns 1 to 63 and clears nothing: every
// other cell keeps what the caller left there.
TEST_F(BuiltInAnimations, AKeepsEveryCellItDoesNotDrawOver) {
  FillWithMarks();
  std::vector<VideoCell> before(Machine().Display.Cells, Machine().Display.Cells + ScreenCells);
  TextFile console;
  Assign(console, "CON");
  Rewrite(console);
  for (std::string_view line : AnimationStreamLines(BuiltInStreamA)) EmitStreamLine(console, line);
  Close(console);
  ASSERT_EQ(IOResult(), 0);
  int kept = 0, drawn = 0;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      VideoCell now = TestMachine::Cell(column, row);
      VideoCell was = before[(row - 1) * ScreenColumns + column - 1];
      bool same = now.Character == was.Character && now.Attribute == was.Attribute;
      if (row < 3 || column > 63) {
        EXPECT_TRUE(same) << "row " << row << ", column " << column;
        ++kept;
      } else {
        drawn += !same;
      }
    }
  EXPECT_EQ(kept, 2 * 80 + 23 * 17);
  EXPECT_EQ(drawn, 23 * 63) << "the wall covers its whole place";
}

// After A the screen shows B's closing picture exactly as VUNO3 leaves Sunken Bells, and after
// either animation the cursor stands in column 1 of row 25.
TEST_F(BuiltInAnimations, AEndsInTheClosingPictureAndBothLeaveTheCursorOnRow25) {
  FillWithMarks();
  BuiltInAnimationA();
  EXPECT_EQ(Machine().Display.CursorRow + 1, 25);
  EXPECT_EQ(Machine().Display.CursorColumn + 1, 1);
  std::vector<VideoCell> afterA(Machine().Display.Cells, Machine().Display.Cells + ScreenCells);
  FillWithMarks();
  PlayAnimation(Vuno3Anim1, StreamTarget::ConsoleDevice);
  for (int cell = 0; cell < ScreenCells; ++cell) {
    ASSERT_EQ(afterA[cell].Character, Machine().Display.Cells[cell].Character) << "cell " << cell;
    ASSERT_EQ(afterA[cell].Attribute, Machine().Display.Cells[cell].Attribute) << "cell " << cell;
  }
  FillWithMarks();
  BuiltInAnimationC();
  EXPECT_EQ(Machine().Display.CursorRow + 1, 25);
  EXPECT_EQ(Machine().Display.CursorColumn + 1, 1);
  EXPECT_EQ(TestMachine::RowText(24).substr(65, 13), "wyrmlight/mvl");
}

}  // namespace
