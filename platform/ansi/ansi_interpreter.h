// The console device's ANSI escape interpreter: the bytes written to "CON" drawn into a text
// screen as the DOS console driver drew them. It knows nothing of the machine: it works on the
// cells, the cursor and the ConsoleDeviceState it is given, so that the stream tools run the
// very code the console device runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ansi/console_device_state.h"
#include "platform/pc/pc_types.h"

enum AnsiParserState : uint8_t {
  AnsiText = 0,             // bytes are drawn
  AnsiEscape = 1,           // after ESC
  AnsiControlSequence = 2,  // after ESC [: parameters until the final byte
};

// The screen the interpreter draws on: 80 x 25 cells and a 0-based cursor. The counters only
// grow; the stream tools read them, the console device does not.
struct AnsiScreen {
  VideoCell* Cells = nullptr;
  int Column = 0;
  int Row = 0;
  uint64_t RowsScrolled = 0;     // scrolls of the whole screen, by a line feed or the wrap
  uint64_t LastColumnCells = 0;  // bytes drawn in column 80, after which the cursor wrapped
};

// The driver as it starts: light grey on black, the saved position at the top left, no
// sequence begun. The pacing fields are left as they are.
void ResetConsoleDeviceState(ConsoleDeviceState& state);

// Interprets the bytes, drawing into the screen and moving its cursor. A sequence that the
// bytes leave unfinished goes on with the next call. Whatever the bytes and whatever the state
// holds, the cursor stays on the screen and nothing outside the 2000 cells is written.
void InterpretAnsi(AnsiScreen& screen, ConsoleDeviceState& state, const uint8_t* bytes, size_t count);

// The attribute the driver draws in: the foreground shown (bright adds 8) over the background.
uint8_t AnsiTextAttribute(const ConsoleDeviceState& state);
