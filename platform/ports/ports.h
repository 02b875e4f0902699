// The PC's I/O ports and hardware interrupts as a program sees them: PortIn and PortOut on the
// bus, the processor's interrupt-enable flag, the interrupt table, the interrupt controller at
// 20h/21h and channel 0 of the interval timer at 40h/43h. All of it belongs to the program that
// uses it: a program started from this one begins with a PC of its own, with the timer, the
// controller and the table as the BIOS leaves them.
#pragma once

#include <cstdint>

// A byte from an I/O port, or to it. A port that nothing answers reads FFh, and a byte written
// to it is lost, as on an empty bus.
uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);

// The first interrupt controller: command port (20h written to it ends the interrupt in
// service) and mask port (bit n set masks interrupt line n).
inline constexpr uint16_t InterruptCommandPort = 0x20;
inline constexpr uint16_t InterruptMaskPort = 0x21;
inline constexpr uint8_t EndOfInterrupt = 0x20;

// Channel 0 of the interval timer, whose output is interrupt line 0: the count port (low byte,
// then high byte, as the mode says) and the mode port. The timer's input runs at 1193182 Hz; a
// count of 0 divides by 65536.
inline constexpr uint16_t TimerChannel0Port = 0x40;
inline constexpr uint16_t TimerModePort = 0x43;
inline constexpr uint32_t TimerInputHz = 1193182;

// The interrupt the timer raises (line 0 of the first controller).
inline constexpr uint8_t TimerInterrupt = 8;

// The interrupt-enable flag. A hardware interrupt that comes while it is clear, or while its line
// is masked or a line of the same or a higher priority is in service, waits; it is taken between
// two of the program's instructions once nothing holds it back, at the latest at the next port
// access or change of the flag.
void DisableInterrupts();
void EnableInterrupts();
// The flag as it is, to be put back after a change (PUSHF and POPF around CLI).
using InterruptState = bool;
InterruptState SaveInterruptState();
void RestoreInterruptState(InterruptState state);

// A real-mode address, as the interrupt table holds it: the offset word, then the segment word.
struct FarPointer {
  uint16_t Offset;
  uint16_t Segment;
  friend bool operator==(const FarPointer&, const FarPointer&) = default;
};

// A hardware interrupt handler of the program. It is entered between the program's own
// instructions with interrupts disabled, and ends its interrupt by writing EndOfInterrupt to the
// command port. It may do only what an interrupt handler may: change a variable, touch ports;
// no heap, no files, no waits.
using InterruptHandler = void (*)();

// The address at which the handler is entered, to go into the interrupt table.
FarPointer InterruptHandlerAddress(InterruptHandler handler);

// Entry n of the interrupt table, bytes 4n to 4n+3 of segment 0.
FarPointer ReadInterruptVector(uint8_t number);
void WriteInterruptVector(uint8_t number, FarPointer vector);
