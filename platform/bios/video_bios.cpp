#include "platform/bios/video_bios.h"

#include <algorithm>
#include <cstring>

#include "platform/machine/machine.h"

namespace {

DisplayState& Display() { return Machine().Display; }

VideoCell& CellAt(int column, int row) { return Display().Cells[row * ScreenColumns + column]; }

// The retrace bit as the beam is now, and the machine time of its next change.
bool RetraceBitAt(uint64_t now, uint64_t& nextEdge) {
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
// before it waits until the bit changes. On the turbo clock that costs no real time.
uint8_t ReadRetraceStatus() {
  DacPorts& ports = Machine().Ports;
  uint64_t nextEdge = 0;
  bool bit = RetraceBitAt(MachineNanos(), nextEdge);
  if ((bit ? 1 : 0) == ports.LastRetraceBit) {
    MachineSleepUntil(nextEdge);
    bit = RetraceBitAt(std::max(MachineNanos(), nextEdge), nextEdge);
  } else {
    PublishDisplay();
  }
  ports.LastRetraceBit = bit ? 1 : 0;
  return bit ? 0x08 | 0x01 : 0x00;
}

}  // namespace

VideoCell* VideoMemory() { return Display().Cells; }

void BiosSetVideoMode(uint8_t mode) {
  DisplayState& display = Display();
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

uint8_t BiosVideoMode() { return Display().VideoMode; }

void BiosSetCursorShape(uint8_t startLine, uint8_t endLine) {
  Display().CursorStartLine = startLine;
  Display().CursorEndLine = endLine;
}

void BiosGetCursorShape(uint8_t& startLine, uint8_t& endLine) {
  startLine = Display().CursorStartLine;
  endLine = Display().CursorEndLine;
}

void BiosSetCursorPosition(int column, int row) {
  Display().CursorColumn = static_cast<uint8_t>(std::clamp(column, 0, ScreenColumns - 1));
  Display().CursorRow = static_cast<uint8_t>(std::clamp(row, 0, ScreenTextRows - 1));
}

void BiosGetCursorPosition(int& column, int& row) {
  column = Display().CursorColumn;
  row = Display().CursorRow;
}

bool BiosHasEgaOrVga() { return true; }

void BiosScrollUp(int left, int top, int right, int bottom, uint8_t attribute) {
  for (int row = top; row < bottom; ++row)
    std::memmove(&CellAt(left, row), &CellAt(left, row + 1), sizeof(VideoCell) * (right - left + 1));
  for (int column = left; column <= right; ++column) CellAt(column, bottom) = VideoCell{' ', attribute};
}

void BiosScrollDown(int left, int top, int right, int bottom, uint8_t attribute) {
  for (int row = bottom; row > top; --row)
    std::memmove(&CellAt(left, row), &CellAt(left, row - 1), sizeof(VideoCell) * (right - left + 1));
  for (int column = left; column <= right; ++column) CellAt(column, top) = VideoCell{' ', attribute};
}

void BiosTeletype(uint8_t character) {
  DisplayState& display = Display();
  int column = display.CursorColumn;
  int row = display.CursorRow;
  switch (character) {
    case '\r':
      column = 0;
      break;
    case '\n':
      ++row;
      break;
    case 8:
      if (column > 0) --column;
      break;
    case 7:
      Machine().BellCount.fetch_add(1, std::memory_order_relaxed);
      break;
    default:
      CellAt(column, row).Character = character;
      if (++column == ScreenColumns) {
        column = 0;
        ++row;
      }
  }
  if (row == ScreenTextRows) {
    BiosScrollUp(0, 0, ScreenColumns - 1, ScreenTextRows - 1, CellAt(column, ScreenTextRows - 1).Attribute);
    row = ScreenTextRows - 1;
  }
  display.CursorColumn = static_cast<uint8_t>(column);
  display.CursorRow = static_cast<uint8_t>(row);
}

uint8_t VgaPortIn(uint16_t port) {
  DisplayState& display = Display();
  DacPorts& ports = Machine().Ports;
  switch (port) {
    case DacDataPort: {
      uint8_t value = display.Dac[ports.ReadIndex][ports.ReadComponent];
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
  DisplayState& display = Display();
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
      display.Dac[ports.WriteIndex][ports.WriteComponent] = value & 0x3F;
      if (++ports.WriteComponent == 3) {
        ports.WriteComponent = 0;
        ++ports.WriteIndex;
      }
      break;
    default:
      break;
  }
}
