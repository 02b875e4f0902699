// The console device behind "CON" and a standard output that is the console: the ANSI
// interpreter over the machine's video memory, paced at the machine's speed in bytes a second,
// so that pictures build up and pauses last as they did on the original machine.
#include <algorithm>

#include "platform/ansi/ansi_interpreter.h"
#include "platform/dos/dos.h"
#include "platform/machine/machine.h"

namespace {

constexpr uint64_t NanosPerSecond = 1000000000ull;
// The deadline that another program left in the block is believed only this far ahead of the
// clock; the device never runs ahead by more than its clock's slack and one piece.
constexpr uint64_t MostCredibleLeadNanos = NanosPerSecond;

CtrlBreakHandler TheBreakHandler = nullptr;

void Interpret(const uint8_t* bytes, size_t count) {
  DisplayState& display = Machine().Display;
  AnsiScreen screen;
  screen.Cells = display.Cells;
  screen.Column = std::min<int>(display.CursorColumn, ScreenColumns - 1);
  screen.Row = std::min<int>(display.CursorRow, ScreenTextRows - 1);
  InterpretAnsi(screen, Machine().ConsoleDevice, bytes, count);
  display.CursorColumn = static_cast<uint8_t>(screen.Column);
  display.CursorRow = static_cast<uint8_t>(screen.Row);
}

uint64_t NanosFor(uint64_t bytes, uint32_t bytesPerSecond) {
  return (bytes * NanosPerSecond + bytesPerSecond / 2) / bytesPerSecond;
}

}  // namespace

void SetCtrlBreakHandler(CtrlBreakHandler handler) { TheBreakHandler = handler; }

void ConsoleDeviceWrite(const char* data, size_t count) {
  if (TheBreakHandler != nullptr) TheBreakHandler();  // as DOS does on console output
  const auto* bytes = reinterpret_cast<const uint8_t*>(data);
  ConsoleDeviceState& state = Machine().ConsoleDevice;
  uint32_t speed = std::min(state.BytesPerSecond, HighestAnsiBytesPerSecond);
  if (speed == 0) {
    Interpret(bytes, count);
    PublishDisplay();
    return;
  }
  // The deadline runs on from write to write and from program to program; only a device that
  // stood idle starts again from the present. Being late by less than the slack is the sleep's
  // own lateness, which the next bytes make up, so that it never adds up. The device runs ahead
  // of the clock by at most the slack, then sleeps to the deadline itself (not for a length of
  // time), so that errors do not add up either.
  Clock& clock = MachineClock();
  const uint64_t slack = clock.PaceSlack();
  uint64_t now = MachineNanos();
  if (now > state.PaceDeadline + slack || state.PaceDeadline > now + MostCredibleLeadNanos) state.PaceDeadline = now;
  size_t done = 0;
  while (done < count) {
    uint64_t ahead = state.PaceDeadline > now ? state.PaceDeadline - now : 0;
    if (ahead > slack) {
      MachineSleepUntil(state.PaceDeadline);
      now = MachineNanos();
      continue;
    }
    uint64_t fits = (slack - ahead) * speed / NanosPerSecond + 1;
    size_t take = static_cast<size_t>(std::min<uint64_t>(fits, count - done));
    Interpret(bytes + done, take);
    done += take;
    state.PaceDeadline += NanosFor(take, speed);
  }
  if (state.PaceDeadline > now + slack) {
    MachineSleepUntil(state.PaceDeadline);
  } else {
    PublishDisplay();
  }
}
