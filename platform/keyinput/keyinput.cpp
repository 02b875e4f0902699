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

// True when the driver counted a press of the button since it was last asked.
bool NewPress(int button) {
  int x = 0;
  int y = 0;
  return MousePressCount(button, x, y) != 0;
}

// Throws away the presses of a button that the driver has counted so far.
void DrainPresses(int button) {
  while (NewPress(button)) {
  }
}

// One look at the mouse: a code, or 0 for nothing.
KeyCode PollMouse() {
  int x = 0;
  int y = 0;
  uint16_t held = 0;
  MouseGetState(x, y, held);
  KeyCode code = 0;
  // Deviation: a button gives its code for a press the driver counted during this read, not
  // for being down. A button still held at the next read is not a new selection, however long
  // it is held and however fast the clock runs; a click let go between two looks still counts.
  uint16_t pressed = static_cast<uint16_t>((NewPress(0) ? MouseLeftBit : 0) | (NewPress(1) ? MouseRightBit : 0));
  uint16_t pair = pressed != 0 ? static_cast<uint16_t>((pressed | held) & (MouseLeftBit | MouseRightBit)) : 0;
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
  if (HaveMouse) {
    MouseSetPosition(PointerHomeX, PointerHomeY);
    // Deviation: a press made before this read began (while nothing read the mouse: a prompt,
    // a dialog, a program that has ended) is no selection of what the read is for.
    DrainPresses(0);
    DrainPresses(1);
  }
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
