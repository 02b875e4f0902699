// The processor's interrupt-enable flag, the interrupt table and the first interrupt controller,
// and the taking of a hardware interrupt between the program's instructions.
//
// The timer's ticks come from a host timer as a signal to the program's thread, which stops the
// program wherever it is, as an interrupt does. The signal may come while the program is inside
// this layer, changing the controller's state; the layer therefore counts how deep the program is
// in it, and a signal that finds it inside only raises the line. The program takes that interrupt
// when it leaves the layer. Everything the signal touches is a lock-free atomic of this thread.
#include <array>
#include <atomic>

#include "platform/ports/pc_hardware.h"
#include "platform/ports/port_layer.h"
#include "platform/ports/ports.h"

namespace {

std::atomic<int> LayerDepth{0};        // how deep the program is inside the port layer
std::atomic<bool> InterruptFlag{true};  // the processor's IF
std::atomic<uint8_t> RequestedLines{0}; // the controller's interrupt request register

// The mask DOS leaves: the timer, the keyboard, the cascade and the floppy disk unmasked.
constexpr uint8_t StartMask = 0xB8;

// The program's handlers by the addresses the table holds for them. They live in a segment of
// the program's own; the BIOS's timer handler sits where the PC's BIOS has it.
constexpr uint16_t HandlerSegment = 0x1000;
constexpr uint16_t HandlerSpacing = 0x10;
constexpr int HandlerSlots = 16;
std::array<InterruptHandler, HandlerSlots> Handlers{};
constexpr FarPointer BiosTimerEntry{0xFEA5, 0xF000};

constexpr std::array<FarPointer, 256> StartTable() {
  std::array<FarPointer, 256> table{};
  table[TimerInterrupt] = BiosTimerEntry;
  return table;
}

// Only changed inside the layer, so a signal never sees them half written.
uint8_t MaskedLines = StartMask;  // interrupt mask register
uint8_t LinesInService = 0;       // in-service register
std::array<FarPointer, 256> InterruptTable = StartTable();

uint32_t BiosTickCount = 0;  // the BIOS's own count of timer ticks

void BiosTimerHandler() {
  ++BiosTickCount;
  PortOut(InterruptCommandPort, EndOfInterrupt);
}

InterruptHandler HandlerAt(FarPointer address) {
  if (address == BiosTimerEntry) return BiosTimerHandler;
  if (address.Segment != HandlerSegment || address.Offset % HandlerSpacing != 0) return nullptr;
  unsigned slot = address.Offset / HandlerSpacing;
  return slot < Handlers.size() ? Handlers[slot] : nullptr;
}

// The line to take now, or -1: requested, not masked, and of a higher priority (a lower number)
// than every line in service.
int LineToTake() {
  if (!InterruptFlag.load()) return -1;
  uint8_t waiting = static_cast<uint8_t>(RequestedLines.load() & ~MaskedLines);
  for (int line = 0; line < 8; ++line) {
    uint8_t bit = static_cast<uint8_t>(1u << line);
    if ((LinesInService & bit) != 0) return -1;
    if ((waiting & bit) != 0) return line;
  }
  return -1;
}

// Takes every interrupt that nothing holds back. Called with the program outside the layer, from
// the program's thread or from the signal that stopped it.
void TakeInterrupts() {
  for (;;) {
    LayerDepth.fetch_add(1);
    int line = LineToTake();
    if (line < 0) {
      LayerDepth.fetch_sub(1);
      // A request that came while the program was inside is taken now; one that comes from here
      // on finds the program outside and is taken by its own signal.
      if (LineToTake() < 0) return;
      continue;
    }
    uint8_t bit = static_cast<uint8_t>(1u << line);
    RequestedLines.fetch_and(static_cast<uint8_t>(~bit));
    LinesInService |= bit;
    // The processor saves its flags and clears IF on the way in; the return puts them back.
    bool flag = InterruptFlag.exchange(false);
    if (InterruptHandler handler = HandlerAt(InterruptTable[TimerInterrupt + line])) handler();
    InterruptFlag.store(flag);
    LayerDepth.fetch_sub(1);
  }
}

}  // namespace

PortLayerSection::PortLayerSection() { LayerDepth.fetch_add(1); }

PortLayerSection::~PortLayerSection() {
  if (LayerDepth.fetch_sub(1) == 1) TakeInterrupts();
}

void RaiseInterruptLine(int line) {
  RequestedLines.fetch_or(static_cast<uint8_t>(1u << line));
  if (LayerDepth.load() == 0) TakeInterrupts();
}

uint8_t InterruptControllerIn(uint16_t port) {
  return port == InterruptMaskPort ? MaskedLines : RequestedLines.load();
}

void InterruptControllerOut(uint16_t port, uint8_t value) {
  if (port == InterruptMaskPort) {
    MaskedLines = value;
    return;
  }
  if (value == EndOfInterrupt) {
    // The line of the highest priority in service ends.
    LinesInService = static_cast<uint8_t>(LinesInService & (LinesInService - 1));
  } else if ((value & 0xF8) == 0x60) {
    LinesInService = static_cast<uint8_t>(LinesInService & ~(1u << (value & 7)));
  }
}

void DisableInterrupts() {
  PortLayerSection section;
  InterruptFlag.store(false);
}

void EnableInterrupts() {
  PortLayerSection section;
  InterruptFlag.store(true);
}

InterruptState SaveInterruptState() { return InterruptFlag.load(); }

void RestoreInterruptState(InterruptState state) {
  PortLayerSection section;
  InterruptFlag.store(state);
}

FarPointer InterruptHandlerAddress(InterruptHandler handler) {
  if (handler == BiosTimerHandler) return BiosTimerEntry;
  for (size_t slot = 0; slot < Handlers.size(); ++slot) {
    if (Handlers[slot] == nullptr) Handlers[slot] = handler;
    if (Handlers[slot] == handler) return FarPointer{static_cast<uint16_t>(slot * HandlerSpacing), HandlerSegment};
  }
  return FarPointer{0, 0};  // more handlers than a program of this system has
}

FarPointer ReadInterruptVector(uint8_t number) {
  PortLayerSection section;
  return InterruptTable[number];
}

void WriteInterruptVector(uint8_t number, FarPointer vector) {
  PortLayerSection section;
  InterruptTable[number] = vector;
  if (number == TimerInterrupt) TimerVectorChanged();
}

bool TimerTakenByTheBios() { return InterruptTable[TimerInterrupt] == BiosTimerEntry; }

void ResetInterrupts() {
  PortLayerSection section;
  InterruptFlag.store(true);
  RequestedLines.store(0);
  MaskedLines = StartMask;
  LinesInService = 0;
  InterruptTable = StartTable();
  BiosTickCount = 0;
}
