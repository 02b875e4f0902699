#include "platform/keyinput/keyinput.h"

#include "platform/bios/keyboard_bios.h"
#include "platform/bios/mouse_driver.h"
#include "platform/console/console.h"

namespace {

bool HaveMouse = false;

// Where the pointer is put at every call, so that each call measures the move from there.
constexpr int PointerHomeX = 319;
constexpr int PointerHomeY = 103;

constexpr KeyCode MouseUpCode = 128;
constexpr KeyCode MouseDownCode = 129;
constexpr KeyCode MouseLeftCode = 130;
constexpr KeyCode MouseRightCode = 131;
constexpr KeyCode MouseRightButtonCode = 132;
constexpr KeyCode MouseLeftButtonCode = 133;

constexpr int ButtonSettleMilliseconds = 200;

// Throws away the presses of a button that came in while it was held.
void DrainPresses(int button) {
  int x = 0;
  int y = 0;
  while (MousePressCount(button, x, y) != 0) {
  }
}

// One look at the mouse: a code, or 0 for nothing.
KeyCode PollMouse() {
  int x = 0;
  int y = 0;
  uint16_t buttons = 0;
  MouseGetState(x, y, buttons);
  KeyCode code = 0;
  uint16_t pair = buttons & (MouseLeftBit | MouseRightBit);
  if (pair == MouseLeftBit || pair == MouseRightBit) {
    code = pair == MouseLeftBit ? MouseLeftButtonCode : MouseRightButtonCode;
    WaitMilliseconds(ButtonSettleMilliseconds);
    DrainPresses(pair == MouseLeftBit ? 0 : 1);
  }
  int column = x / 8;
  int row = y / 8;
  if (row >= 15) {
    code = MouseDownCode;
  } else if (row <= 11) {
    code = MouseUpCode;
  } else if (column >= 42) {
    code = MouseRightCode;
  } else if (column <= 38) {
    code = MouseLeftCode;
  }
  return code;
}

}  // namespace

bool ExtendedKeyCode(uint8_t scanCode, KeyCode& code) {
  int s = scanCode;
  if (s == 15 || (s >= 16 && s <= 25) || (s >= 30 && s <= 38) || (s >= 44 && s <= 50) || (s >= 59 && s <= 68) ||
      (s >= 71 && s <= 73) || s == 75 || s == 77 || (s >= 79 && s <= 127)) {
    code = static_cast<KeyCode>(128 + s);
    return true;
  }
  if (s >= 128 && s <= 140) {
    code = static_cast<KeyCode>(s + 6);
    return true;
  }
  return false;
}

void InitKeyInput() {
  int buttons = 0;
  HaveMouse = MouseReset(buttons);
}

KeyCode ReadKeyOrMouse() {
  if (HaveMouse) MouseSetPosition(PointerHomeX, PointerHomeY);
  for (;;) {
    uint32_t mark = InputEventMark();
    if (HaveMouse) {
      KeyCode code = PollMouse();
      if (code != 0) return code;
    }
    if (KeyWaiting()) break;
    WaitForInputEvent(mark);
  }
  for (;;) {
    uint8_t character = ReadRawKey();
    if (character != 0) return character;
    KeyCode code = 0;
    if (ExtendedKeyCode(ReadRawKey(), code)) return code;
  }
}
