// What the files of the port layer share: the section that keeps a timer signal from taking an
// interrupt while the program is inside the layer, and each device's ports.
#pragma once

#include <cstdint>

// Held for the length of every entry into the layer. When the outermost section ends, the
// interrupts that came meanwhile and are no longer held back are taken.
class PortLayerSection {
 public:
  PortLayerSection();
  ~PortLayerSection();
  PortLayerSection(const PortLayerSection&) = delete;
  PortLayerSection& operator=(const PortLayerSection&) = delete;
};

uint8_t InterruptControllerIn(uint16_t port);
void InterruptControllerOut(uint16_t port, uint8_t value);

uint8_t IntervalTimerIn(uint16_t port);
void IntervalTimerOut(uint16_t port, uint8_t value);

// True while entry 8 of the interrupt table holds the BIOS's own timer handler.
bool TimerTakenByTheBios();
