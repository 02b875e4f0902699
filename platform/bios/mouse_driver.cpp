/*
 * Holds the pointer's position, held buttons and press records in the machine's mouse state,
 * guarded by the input lock. The host's moves and button reports change that state and then signal
 * input; the driver functions read it from the program's side. Presses are latched until asked
 * for, so a click that is over before the next poll still counts.
 */
#include "platform/bios/mouse_driver.h"

#include <algorithm>

#include "platform/machine/machine.h"

namespace {

MouseState& Mouse() { return Machine().Mouse; }

constexpr int GridWidth = 640;
constexpr int GridHeight = 200;

// Runs after the input lock is released; a program that does nothing but poll the mouse still gets
// its screen published and a power-off noticed.
void AfterDriverCall() {
  PublishDisplay();
  CheckPowerOff();
}

}  // namespace

bool MouseReset(int& buttonCount) {
  bool present;
  {
    InputLockGuard lock;
    MouseState& mouse = Mouse();
    present = mouse.Present != 0;
    mouse.X = GridWidth / 2;
    mouse.Y = GridHeight / 2;
    // HeldButtons stays as it is, so a button held through the reset is not counted as a new
    // press.
    for (int button = 0; button < MouseButtonCount; ++button) mouse.PressCount[button] = 0;
  }
  buttonCount = present ? 2 : 0;
  return present;
}

void MouseGetState(int& x, int& y, uint16_t& buttons) {
  {
    InputLockGuard lock;
    MouseState& mouse = Mouse();
    x = mouse.X;
    y = mouse.Y;
    buttons = mouse.HeldButtons;
  }
  AfterDriverCall();
}

void MouseSetPosition(int x, int y) {
  InputLockGuard lock;
  Mouse().X = static_cast<int16_t>(std::clamp(x, 0, GridWidth - 1));
  Mouse().Y = static_cast<int16_t>(std::clamp(y, 0, GridHeight - 1));
}

int MousePressCount(int button, int& x, int& y) {
  int count = 0;
  {
    InputLockGuard lock;
    MouseState& mouse = Mouse();
    if (button >= 0 && button < MouseButtonCount) {
      count = mouse.PressCount[button];
      x = mouse.PressX[button];
      y = mouse.PressY[button];
      // Clears this button's count alone; its last press position stays readable.
      mouse.PressCount[button] = 0;
    } else {
      x = mouse.X;
      y = mouse.Y;
    }
  }
  AfterDriverCall();
  return count;
}

void MouseHardwareMove(int columns, int rows) {
  {
    InputLockGuard lock;
    MouseState& mouse = Mouse();
    // Summed as int and clamped before narrowing: from 630, one cell right gives 647, stored as
    // 639.
    mouse.X = static_cast<int16_t>(std::clamp(mouse.X + columns * MouseCellWidth, 0, GridWidth - 1));
    mouse.Y = static_cast<int16_t>(std::clamp(mouse.Y + rows * MouseCellHeight, 0, GridHeight - 1));
  }
  SignalInput();
}

void MouseHardwareButtons(uint16_t held) {
  {
    InputLockGuard lock;
    MouseState& mouse = Mouse();
    // Newly pressed buttons only: 3 held after 1 gives 2, so the left button is not counted again.
    uint16_t pressed = static_cast<uint16_t>(held & ~mouse.HeldButtons);
    for (int button = 0; button < MouseButtonCount; ++button) {
      if ((pressed & (1u << button)) == 0) continue;
      if (mouse.PressCount[button] < 0x7FFF) ++mouse.PressCount[button];
      mouse.PressX[button] = mouse.X;
      mouse.PressY[button] = mouse.Y;
    }
    mouse.HeldButtons = held;
  }
  SignalInput();
}

void MouseHardwarePresent(bool present) {
  InputLockGuard lock;
  Mouse().Present = present ? 1 : 0;
}
