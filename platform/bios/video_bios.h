// The video BIOS and the VGA ports, as the programs call them: mode set, cursor, video memory,
// the DAC through ports 3C7h/3C8h/3C9h and the retrace bit of port 3DAh (reached through the
// port bus's PortIn and PortOut).
#pragma once

#include <cstdint>

#include "platform/pc/pc_types.h"

// Text video memory, segment B800h: 25 rows of 80 cells, row after row.
VideoCell* VideoMemory();

// Video mode 3 (and every other mode number, which this adapter treats as mode 3): clears the
// screen, loads the default palette and the default cursor shape. With bit 7 of the mode set
// the screen is not cleared, as the BIOS does.
void BiosSetVideoMode(uint8_t mode);

// Cursor shape: the start line with bit 5 as the cursor-off bit, and the end line.
void BiosSetCursorShape(uint8_t startLine, uint8_t endLine);
void BiosGetCursorShape(uint8_t& startLine, uint8_t& endLine);

// Cursor position, 0-based column and row.
void BiosSetCursorPosition(int column, int row);
void BiosGetCursorPosition(int& column, int& row);

// The display queries: this machine has a VGA.
bool BiosHasEgaOrVga();

// The PC's bell: the front end rings it, also when nothing on the screen changes.
void RingBell();

// Scrolls the rectangle (0-based, inclusive) up by one row; the new bottom row is blank in the
// given attribute.
void BiosScrollUp(int left, int top, int right, int bottom, uint8_t attribute);
void BiosScrollDown(int left, int top, int right, int bottom, uint8_t attribute);

// The VGA's ports, as the port bus (platform/ports) hands them on: the DAC and the input status
// answer; every other VGA port reads FFh and drops what is written. DAC writes show with the
// next whole frame, which a program's look at the retrace bit publishes, as the beam would show
// them.
uint8_t VgaPortIn(uint16_t port);
void VgaPortOut(uint16_t port, uint8_t value);

inline constexpr uint16_t DacReadIndexPort = 0x3C7;
inline constexpr uint16_t DacWriteIndexPort = 0x3C8;
inline constexpr uint16_t DacDataPort = 0x3C9;
inline constexpr uint16_t InputStatusPort = 0x3DA;

// The vertical refresh of the emulated VGA, in machine time.
inline constexpr uint64_t RetracePeriodNanos = 1000000000ull / 70;
inline constexpr uint64_t RetracePulseNanos = 1000000ull;  // bit 3 of 3DAh is set this long
