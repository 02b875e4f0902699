// The hardware behind the port bus, for the bus itself and for the tests: the card slot at 220h,
// the devices' view of the interrupt lines and the timer, and a fresh PC for each test.
#pragma once

#include <cstdint>

// A card on the bus: answers the sixteen ports from its base on, by offset.
class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual uint8_t In(uint16_t offset) = 0;
  virtual void Out(uint16_t offset, uint8_t value) = 0;
};

// The card slot at 220h..22Fh. At the program's first access to it the slot gets its card: the
// emulated Sound Blaster when the program reaches the host's sound, none otherwise. A test plugs
// its own card (or none, with nullptr) instead.
inline constexpr uint16_t CardSlotBase = 0x220;
void PlugCard(PortDevice* card);
PortDevice* CardInSlot();

// The interrupt controller's side facing the devices: a device raises its line; the interrupt
// is taken as soon as nothing holds it back. Safe from a signal handler.
void RaiseInterruptLine(int line);

// What the timer's channel 0 divides by now (1..65536).
uint32_t TimerChannel0Divisor();
// The timer is told when the handler of its interrupt changes: it keeps a host timer running
// only while a program's own handler takes its ticks.
void TimerVectorChanged();

// Everything as at the program's start: the interrupt table, the controller's mask and state,
// the flag, the timer (its host timer stopped) and the card slot, which decides again at its
// next access. For tests.
void ResetPortLayer();
void ResetInterrupts();
void ResetIntervalTimer();
