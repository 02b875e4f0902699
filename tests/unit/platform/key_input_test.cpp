// The key and mouse reader over the keyboard buffer and the mouse driver.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "common/key_codes.h"
#include "platform/bios/keyboard_bios.h"
#include "platform/bios/mouse_driver.h"
#include "platform/console/console.h"
#include "platform/keyinput/keyinput.h"
#include "tests/support/input_wait.h"
#include "tests/support/test_machine.h"

namespace {

class KeyInput : public ::testing::Test {
 protected:
  void SetUp() override {
    InitConsole();
    InitKeyInput();
  }
  // The reader puts the pointer home when it is called: the hand moves the mouse while it waits.
  static KeyCode ReadWhile(const std::function<void()>& hand) {
    KeyCode code = 0;
    std::thread reader([&] { code = ReadKeyOrMouse(); });
    // Polled with a limit: a reader that never comes to wait fails the check instead of hanging.
    PollUntil([] { return Machine().InputWaiters.load() > 0; });
    hand();
    reader.join();
    return code;
  }
  TestMachine machine;
};

TEST_F(KeyInput, KeyWordsBecomeKeyCodes) {
  struct Case {
    uint16_t Word;
    KeyCode Code;
  };
  // The high byte is the scan code, the low byte the character. With character 0 the scan code
  // decides: 15 gives 143, which is 128 more, but 132 gives 138 and 134 gives 140, only 6 more.
  const Case cases[] = {
      {0x1C0D, KeyEnter}, {0x011B, KeyEscape}, {0x3920, KeySpace}, {0x1E61, 'a'},    {0x3B00, KeyF1},
      {0x3D00, KeyF3},    {0x4800, KeyUp},     {0x5100, KeyPageDown}, {0x4D00, KeyRight},
      {0x0F00, 143},      // Shift-Tab
      {0x8400, 138},      // Ctrl-PgUp, scan code 132
      {0x8600, 140},      // F12
  };
  for (const Case& c : cases) {
    KeyboardPressKey(c.Word);
    EXPECT_EQ(ReadKeyOrMouse(), c.Code) << std::hex << c.Word;
  }
}

TEST_F(KeyInput, DroppedExtendedKeysAreSkipped) {
  // Ctrl-2 (character 0, scan code 3) and an extended key of scan code 1 give nothing.
  KeyboardPressKey(0x0300);
  KeyboardPressKey(0x0100);
  KeyboardPressKey(0x1E61);
  // One call has to pass over both dropped words and go on to the third.
  EXPECT_EQ(ReadKeyOrMouse(), 'a');
  KeyCode code = 0;
  EXPECT_FALSE(ExtendedKeyCode(3, code));
  EXPECT_FALSE(ExtendedKeyCode(0x27, code));
  EXPECT_FALSE(ExtendedKeyCode(141, code));
  for (int scan = 0; scan < 256; ++scan) {
    if (ExtendedKeyCode(static_cast<uint8_t>(scan), code)) {
      EXPECT_GE(code, 134) << "128..133 belong to the mouse";
    }
  }
}

TEST_F(KeyInput, MouseMovesComeBeforeAWaitingKey) {
  EXPECT_EQ(ReadWhile([] {
              MouseHardwareMove(0, 1);
              KeyboardPressKey(0x1E61);
            }),
            MouseDown);
  // The mouse answer left the key in the buffer, so this read finds it at once.
  EXPECT_EQ(ReadKeyOrMouse(), 'a');
  // Each call measures from the pointer's home.
  struct Case {
    int Columns, Rows;
    KeyCode Code;
  };
  // The last case moves both ways at once, and the vertical move decides the code.
  const Case moves[] = {{0, -1, MouseUp}, {1, 0, MouseRight}, {-1, 0, MouseLeft}, {1, 1, MouseDown}};
  for (const Case& c : moves) {
    EXPECT_EQ(ReadWhile([&] { MouseHardwareMove(c.Columns, c.Rows); }), c.Code);
  }
}

TEST_F(KeyInput, AQuickClickDuringTheReadIsOneCode) {
  // Pressed and let go in one report, between two looks of the reader.
  EXPECT_EQ(ReadWhile([] {
              MouseHardwareButtons(MouseLeftBit);
              MouseHardwareButtons(0);
            }),
            MouseLeftButton);
  EXPECT_EQ(ReadWhile([] {
              MouseHardwareButtons(MouseRightBit);
              MouseHardwareButtons(0);
            }),
            MouseRightButton);
  KeyboardPressKey(0x1E61);
  EXPECT_EQ(ReadKeyOrMouse(), 'a') << "each click gave its one code";
}

TEST_F(KeyInput, AClickFromBeforeTheReadIsNoSelection) {
  // Clicked while nothing read the mouse (a prompt, a dialog), then a key.
  MouseHardwareButtons(MouseLeftBit);
  MouseHardwareButtons(0);
  MouseHardwareButtons(MouseRightBit);
  MouseHardwareButtons(0);
  KeyboardPressKey(0x1E61);
  EXPECT_EQ(ReadKeyOrMouse(), 'a');
  // Held down since before the read: not a press of this read either.
  MouseHardwareButtons(MouseLeftBit);
  KeyboardPressKey(0x1E62);
  EXPECT_EQ(ReadKeyOrMouse(), 'b');
  MouseHardwareButtons(0);
}

TEST_F(KeyInput, AHeldButtonGivesOneCodePerPress) {
  // The test machine runs the turbo clock: the 200 ms after a button take no real time, so the
  // button is still down at every later read.
  EXPECT_EQ(ReadWhile([] { MouseHardwareButtons(MouseLeftBit); }), MouseLeftButton);
  for (uint16_t word : {0x1E61, 0x3062}) {
    KeyboardPressKey(word);
    EXPECT_EQ(ReadKeyOrMouse(), word & 0xFF) << "still held: no second code";
  }
  EXPECT_EQ(ReadWhile([] {
              MouseHardwareButtons(0);
              MouseHardwareButtons(MouseLeftBit);
            }),
            MouseLeftButton)
      << "let go and pressed again: a new code";
  MouseHardwareButtons(0);
}

TEST_F(KeyInput, BothButtonsTogetherGiveNothing) {
  // Pressed together, or one pressed while the other is held from before the read.
  for (bool together : {true, false}) {
    SCOPED_TRACE(together);
    if (!together) MouseHardwareButtons(MouseRightBit);
    EXPECT_EQ(ReadWhile([&] {
                MouseHardwareButtons(MouseRightBit | MouseLeftBit);
                KeyboardPressKey(0x1E61);
              }),
              'a');
    MouseHardwareButtons(0);
  }
}

TEST(KeyInputWithoutMouse, ReadsKeysOnly) {
  TestMachine machine;
  // The fixture is not used, as its SetUp would run InitKeyInput before Present could be cleared.
  Machine().Mouse.Present = 0;
  InitConsole();
  InitKeyInput();
  MouseHardwareMove(0, 1);
  KeyboardPressKey(0x1E61);
  EXPECT_EQ(ReadKeyOrMouse(), 'a');
}

}  // namespace
