#include "platform/bios/video_bios.h"

#include <algorithm>
#include <cstring>

#include "platform/machine/machine.h"

namespace {

DisplayState& Display() { return Machine().Display; }

VideoCell& CellAt(int column, int row) { return Display().Cells[row * ScreenColumns + column]; }

// A rectangle clipped to the screen: callers pass rows that other programs may have written.
bool ClipRectangle(int& left, int& top, int& right, int& bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, ScreenColumns - 1);
  bottom = std::min(bottom, ScreenTextRows - 1);
  return left <= right && top <= bottom;
}

// The retrace bit as the beam is now, and the machine time of its next change.
bool RetraceBitAt(uint64_t now, uint64_t& nextEdge) {
  // Frames are counted from machine time 0. A period is 14285714 ns, so at 15000000 the phase is
  // 714286, inside the 1000000 ns pulse: the bit is set and changes at 15285714.
  uint64_t phase = now % RetracePeriodNanos;
  uint64_t frameStart = now - phase;
  if (phase < RetracePulseNanos) {
    nextEdge = frameStart + RetracePulseNanos;
    return true;
  }
  nextEdge = frameStart + RetracePeriodNanos;
  return false;
}

// Bit 3 of the input status register. A program that polls the register waits for the bit to
// change; so that such a loop does not spin, a read that would give the same bit as the read
// before it waits until the bit changes. On the turbo clock that costs no real time. Whatever
// the program wrote before the beam enters the retrace is published as one frame then, so that a
// palette written between two retraces shows whole, as on the VGA.
uint8_t ReadRetraceStatus() {
  DacPorts& ports = Machine().Ports;
  uint64_t nextEdge = 0;
  bool bit = RetraceBitAt(MachineNanos(), nextEdge);
  if ((bit ? 1 : 0) == (ports.LastRetraceBit != 0 ? 1 : 0)) {
    MachineSleepUntil(nextEdge);
    bit = RetraceBitAt(std::max(MachineNanos(), nextEdge), nextEdge);
  } else {
    PublishDisplay();
  }
  ports.LastRetraceBit = bit ? 1 : 0;
  return bit ? 0x08 | 0x01 : 0x00;
}

// The DAC's component registers step 0, 1, 2; a value left out of that range by another program
// starts again at the first component.
uint8_t& DacComponent(uint8_t index, uint8_t& component) {
  if (component > 2) component = 0;
  return Display().Dac[index][component];
}

}  // namespace

VideoCell* VideoMemory() { return Display().Cells; }

void BiosSetVideoMode(uint8_t mode) {
  DisplayState& display = Display();
  // Mode 03h takes the full reset; 83h keeps the cells, so palette and cursor are reset one by
  // one.
  if ((mode & 0x80) == 0) {
    ResetDisplayForMode3(display);
  } else {
    LoadDefaultPalette(display);
    display.CursorStartLine = 6;
    display.CursorEndLine = 7;
    display.CursorColumn = 0;
    display.CursorRow = 0;
  }
  display.VideoMode = 3;
}

void BiosSetCursorShape(uint8_t startLine, uint8_t endLine) {
  Display().CursorStartLine = startLine;
  Display().CursorEndLine = endLine;
}

void BiosGetCursorShape(uint8_t& startLine, uint8_t& endLine) {
  startLine = Display().CursorStartLine;
  endLine = Display().CursorEndLine;
}

void BiosSetCursorPosition(int column, int row) {
  // BiosTeletype indexes the cells with the stored cursor without a check of its own, so the
  // position has to be on the screen.
  Display().CursorColumn = static_cast<uint8_t>(std::clamp(column, 0, ScreenColumns - 1));
  Display().CursorRow = static_cast<uint8_t>(std::clamp(row, 0, ScreenTextRows - 1));
}

// Another program may have left any byte in the cursor's registers: what is read lies on the
// screen.
void BiosGetCursorPosition(int& column, int& row) {
  column = std::min<int>(Display().CursorColumn, ScreenColumns - 1);
  row = std::min<int>(Display().CursorRow, ScreenTextRows - 1);
}

bool BiosHasEgaOrVga() { return true; }

void BiosScrollUp(int left, int top, int right, int bottom, uint8_t attribute) {
  if (!ClipRectangle(left, top, right, bottom)) return;
  for (int row = top; row < bottom; ++row)
    std::memmove(&CellAt(left, row), &CellAt(left, row + 1), sizeof(VideoCell) * (right - left + 1));
  for (int column = left; column <= right; ++column) CellAt(column, bottom) = VideoCell{' ', attribute};
}

void BiosScrollDown(int left, int top, int right, int bottom, uint8_t attribute) {
  if (!ClipRectangle(left, top, right, bottom)) return;
  for (int row = bottom; row > top; --row)
    std::memmove(&CellAt(left, row), &CellAt(left, row - 1), sizeof(VideoCell) * (right - left + 1));
  for (int column = left; column <= right; ++column) CellAt(column, top) = VideoCell{' ', attribute};
}

void RingBell() {
  Machine().BellCount.fetch_add(1, std::memory_order_relaxed);
  NotifyHost();
}

uint8_t VgaPortIn(uint16_t port) {
  DacPorts& ports = Machine().Ports;
  switch (port) {
    case DacDataPort: {
      uint8_t value = DacComponent(ports.ReadIndex, ports.ReadComponent);
      if (++ports.ReadComponent == 3) {
        ports.ReadComponent = 0;
        ++ports.ReadIndex;
      }
      return value;
    }
    case InputStatusPort:
      return ReadRetraceStatus();
    case DacWriteIndexPort:
      return ports.WriteIndex;
    default:
      return 0xFF;
  }
}

void VgaPortOut(uint16_t port, uint8_t value) {
  DacPorts& ports = Machine().Ports;
  switch (port) {
    case DacReadIndexPort:
      ports.ReadIndex = value;
      ports.ReadComponent = 0;
      break;
    case DacWriteIndexPort:
      ports.WriteIndex = value;
      ports.WriteComponent = 0;
      break;
    case DacDataPort:
      DacComponent(ports.WriteIndex, ports.WriteComponent) = value & 0x3F;
      if (++ports.WriteComponent == 3) {
        ports.WriteComponent = 0;
        ++ports.WriteIndex;
      }
      break;
    default:
      break;
  }
}
