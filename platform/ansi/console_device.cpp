// The console device behind "CON" and a standard output that is the console: the ANSI
// interpreter over the machine's video memory, paced at the machine's speed in bytes a second,
// so that pictures build up and pauses last as they did on the original machine.
#include <algorithm>

#include "platform/ansi/ansi_interpreter.h"
#include "platform/dos/dos.h"
#include "platform/machine/machine.h"
#include "platform/runtime/runtime.h"

namespace {

// How far the device may run ahead of the clock before it sleeps: a few milliseconds, so that
// it sleeps a few hundred times a second at most and never once per byte.
constexpr uint64_t PaceSlackNanos = 4000000ull;
constexpr uint64_t NanosPerSecond = 1000000000ull;

void Interpret(const uint8_t* bytes, size_t count) {
  DisplayState& display = Machine().Display;
  AnsiScreen screen;
  screen.Cells = display.Cells;
  screen.Column = display.CursorColumn;
  screen.Row = display.CursorRow;
  InterpretAnsi(screen, Machine().ConsoleDevice, bytes, count);
  display.CursorColumn = static_cast<uint8_t>(screen.Column);
  display.CursorRow = static_cast<uint8_t>(screen.Row);
}

uint64_t NanosFor(uint64_t bytes, uint32_t bytesPerSecond) {
  return (bytes * NanosPerSecond + bytesPerSecond / 2) / bytesPerSecond;
}

}  // namespace

void ConsoleDeviceWrite(const char* data, size_t count) {
  CheckBreak();  // as DOS does on console output
  const auto* bytes = reinterpret_cast<const uint8_t*>(data);
  ConsoleDeviceState& state = Machine().ConsoleDevice;
  uint32_t speed = state.BytesPerSecond;
  if (speed == 0) {
    Interpret(bytes, count);
    PublishDisplay();
    return;
  }
  // The deadline runs on from write to write and from program to program; only a device that
  // stood idle starts again from the present. Being late by less than the slack is the sleep's
  // own lateness, which the next bytes make up, so that it never adds up.
  uint64_t now = MachineNanos();
  bool turbo = Machine().Clock.Turbo != 0;
  if (now > state.PaceDeadline + (turbo ? 0 : PaceSlackNanos)) state.PaceDeadline = now;
  if (turbo) {
    Interpret(bytes, count);
    state.PaceDeadline += NanosFor(count, speed);
    MachineSleepUntil(state.PaceDeadline);
    return;
  }
  size_t done = 0;
  while (done < count) {
    uint64_t ahead = state.PaceDeadline > now ? state.PaceDeadline - now : 0;
    if (ahead > PaceSlackNanos) {
      // Sleeping to the deadline itself, not for a length of time: errors do not add up.
      MachineSleepUntil(state.PaceDeadline);
      now = MachineNanos();
      continue;
    }
    uint64_t fits = (PaceSlackNanos - ahead) * speed / NanosPerSecond + 1;
    size_t take = static_cast<size_t>(std::min<uint64_t>(fits, count - done));
    Interpret(bytes + done, take);
    done += take;
    state.PaceDeadline += NanosFor(take, speed);
  }
  PublishDisplay();
}
