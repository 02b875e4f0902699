// The prompt, the cursor calls and the palette fade.
#include <gtest/gtest.h>

#include "common/screen_helpers.h"
#include "platform/bios/keyboard_bios.h"
#include "platform/bios/video_bios.h"
#include "platform/console/console.h"
#include "tests/support/test_machine.h"

namespace {

// Calls the screen helpers on a TestMachine and reads the result from the emulated hardware: the
// DAC entries, the cursor registers, video memory and the clock. Every test builds its own
// machine, so palette and cursor changes do not reach the next one.
TEST(FadeOutPalette, EndsBlackAfter128Retraces) {
  for (bool alreadyBlack : {false, true}) {
    TestMachine machine;
    if (alreadyBlack)
      for (auto& entry : Machine().Display.Dac) entry[0] = entry[1] = entry[2] = 0;
    // Set after the blackening, so even the black palette has one component left to fade.
    Machine().Display.Dac[5][0] = 63;
    uint64_t start = MachineNanos();
    FadeOutPalette();
    uint64_t elapsed = MachineNanos() - start;
    for (const auto& entry : Machine().Display.Dac) {
      EXPECT_EQ(entry[0], 0);
      EXPECT_EQ(entry[1], 0);
      EXPECT_EQ(entry[2], 0);
    }
    // Two retraces a step, 64 steps, whatever the palette held.
    EXPECT_GE(elapsed, 127 * RetracePeriodNanos);
    // One retrace either way, since the fade may start anywhere within a retrace period.
    EXPECT_LE(elapsed, 129 * RetracePeriodNanos);
  }
}

TEST(PressAnyKey, AKeyAlreadyWaitingShowsThePromptOnlyAndStaysWaiting) {
  TestMachine machine;
  InitConsole();
  // Scan code 1Eh in the high byte, the letter a in the low one.
  KeyboardPressKey(0x1E61);
  PressAnyKey();
  EXPECT_EQ(TestMachine::RowText(25).substr(24, 28), "Press any key to continue...");
  // Cell counts columns from 1, substr from 0: column 25 is offset 24, the P of the prompt. The
  // mask leaves the text colour.
  EXPECT_EQ(TestMachine::Cell(25, 25).Attribute & 0x0F, 1);
  EXPECT_EQ(TestMachine::Cell(32, 25).Attribute & 0x0F, 9);
  EXPECT_EQ(TestMachine::Cell(39, 25).Attribute & 0x0F, 3);
  EXPECT_EQ(TestMachine::Cell(48, 25).Attribute & 0x0F, 11);
  EXPECT_EQ(TestMachine::RowText(25).substr(20, 3), "   ") << "no figure step was drawn";
  EXPECT_TRUE(BiosKeyWaiting());
  // Bit 5 of the cursor start register turns the cursor off.
  EXPECT_EQ(Machine().Display.CursorStartLine & 0x20, 0x20);
}

TEST(CursorCalls, HideAndShow) {
  TestMachine machine;
  HideCursor();
  EXPECT_EQ(Machine().Display.CursorStartLine & 0x20, 0x20);
  ShowCursor();
  EXPECT_EQ(Machine().Display.CursorStartLine, 6);
  EXPECT_EQ(Machine().Display.CursorEndLine, 7);
}

TEST(SetVideoMode, ClearsAndRestoresPaletteAndCursor) {
  TestMachine machine;
  VideoMemory()[0] = VideoCell{'x', 0x4F};
  // Entry 7 is spoiled and the cursor hidden first, so that the checks below see the mode set
  // restore them.
  Machine().Display.Dac[7][0] = 1;
  HideCursor();
  SetVideoMode(3);
  EXPECT_EQ(VideoMemory()[0].Character, ' ');
  EXPECT_EQ(VideoMemory()[0].Attribute, 0x07);
  EXPECT_EQ(Machine().Display.Dac[7][0], 42);
  EXPECT_EQ(Machine().Display.CursorStartLine, 6);
}

}  // namespace
