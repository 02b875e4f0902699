#include "platform/bios/keyboard_bios.h"

#include "platform/machine/machine.h"

namespace {

KeyboardState& Keyboard() { return Machine().Keyboard; }

bool BufferEmpty(const KeyboardState& keyboard) { return keyboard.Head == keyboard.Tail; }

void PutWord(KeyboardState& keyboard, KeyWord word) {
  uint8_t next = static_cast<uint8_t>((keyboard.Tail + 1) % KeyBufferSlots);
  if (next == keyboard.Head) {
    Machine().BellCount.fetch_add(1, std::memory_order_relaxed);  // the PC beeps at a full buffer
    return;
  }
  keyboard.Words[keyboard.Tail] = word;
  keyboard.Tail = next;
}

// How long a guest waiting for a key sleeps before it looks again for a power-off; the host's
// input wakes it at once.
constexpr uint64_t KeyWaitSliceNanos = 500000000ull;

}  // namespace

bool BiosKeyWaiting() {
  bool waiting;
  {
    InputLockGuard lock;
    waiting = !BufferEmpty(Keyboard());
  }
  if (!waiting) {
    MachineBlock& machine = Machine();
    if (machine.Clock.Turbo) {
      // On the turbo clock a program polling for a key would spin at full speed while nobody
      // types; a short real pause keeps it from eating the processor meanwhile.
      WaitForInput(machine.InputGeneration.load(), 1000000ull);
    } else {
      machine.InputPolls.fetch_add(1, std::memory_order_relaxed);
      PublishDisplay();
      CheckPowerOff();
    }
  }
  return waiting;
}

KeyWord BiosReadKey() {
  for (;;) {
    uint32_t generation = Machine().InputGeneration.load(std::memory_order_acquire);
    {
      InputLockGuard lock;
      KeyboardState& keyboard = Keyboard();
      if (!BufferEmpty(keyboard)) {
        KeyWord word = keyboard.Words[keyboard.Head];
        keyboard.Head = static_cast<uint8_t>((keyboard.Head + 1) % KeyBufferSlots);
        return word;
      }
    }
    WaitForInput(generation, KeyWaitSliceNanos);
  }
}

void BiosFlushKeyboard() {
  InputLockGuard lock;
  Keyboard().Head = Keyboard().Tail;
}

bool BiosTakeBreak() {
  InputLockGuard lock;
  bool pending = Keyboard().BreakPending != 0;
  Keyboard().BreakPending = 0;
  return pending;
}

void KeyboardPressKey(KeyWord word) {
  {
    InputLockGuard lock;
    PutWord(Keyboard(), word);
  }
  SignalInput();
}

void KeyboardBreak() {
  {
    InputLockGuard lock;
    Keyboard().BreakPending = 1;
    PutWord(Keyboard(), 0x0000);
  }
  SignalInput();
}
