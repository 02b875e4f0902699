#include "platform/bios/keyboard_bios.h"

#include "platform/bios/video_bios.h"
#include "platform/machine/machine.h"

namespace {

KeyboardState& Keyboard() { return Machine().Keyboard; }

// The buffer's head and tail as another program may have left them: taken back into the buffer
// (and written only then).
void ClampBuffer(KeyboardState& keyboard) {
  if (keyboard.Head >= KeyBufferSlots) keyboard.Head = static_cast<uint8_t>(keyboard.Head % KeyBufferSlots);
  if (keyboard.Tail >= KeyBufferSlots) keyboard.Tail = static_cast<uint8_t>(keyboard.Tail % KeyBufferSlots);
}

bool BufferEmpty(KeyboardState& keyboard) {
  ClampBuffer(keyboard);
  return keyboard.Head == keyboard.Tail;
}

// False when the buffer is full.
bool PutWord(KeyboardState& keyboard, KeyWord word) {
  ClampBuffer(keyboard);
  auto next = static_cast<uint8_t>((keyboard.Tail + 1) % KeyBufferSlots);
  if (next == keyboard.Head) return false;
  keyboard.Words[keyboard.Tail] = word;
  keyboard.Tail = next;
  return true;
}

// How long a guest waiting for a key sleeps before it looks again for a power-off; the host's
// input wakes it at once.
constexpr uint64_t KeyWaitSliceNanos = 500000000ull;

}  // namespace

bool BiosKeyWaiting() {
  uint32_t mark = InputEventMark();
  bool waiting;
  {
    InputLockGuard lock;
    waiting = !BufferEmpty(Keyboard());
  }
  if (!waiting) {
    if (uint64_t pause = MachineClock().EmptyPollWait(); pause > 0) {
      WaitForInput(mark, pause);
    } else {
      PublishDisplay();
      CheckPowerOff();
    }
  }
  return waiting;
}

bool BiosKeyInBuffer() {
  InputLockGuard lock;
  return !BufferEmpty(Keyboard());
}

KeyWord BiosReadKey() {
  for (;;) {
    uint32_t generation = InputEventMark();
    {
      InputLockGuard lock;
      KeyboardState& keyboard = Keyboard();
      if (!BufferEmpty(keyboard)) {
        KeyWord word = keyboard.Words[keyboard.Head];
        keyboard.Head = static_cast<uint8_t>((keyboard.Head + 1) % KeyBufferSlots);
        return word;
      }
    }
    WaitForInputEvent(generation);
  }
}

void BiosFlushKeyboard() {
  InputLockGuard lock;
  ClampBuffer(Keyboard());
  Keyboard().Head = Keyboard().Tail;
}

bool BiosTakeBreak() {
  InputLockGuard lock;
  bool pending = Keyboard().BreakPending != 0;
  Keyboard().BreakPending = 0;
  return pending;
}

uint32_t InputEventMark() { return Machine().InputGeneration.load(std::memory_order_acquire); }

void WaitForInputEvent(uint32_t mark) { WaitForInput(mark, KeyWaitSliceNanos); }

void KeyboardPressKey(KeyWord word) {
  bool taken;
  {
    InputLockGuard lock;
    taken = PutWord(Keyboard(), word);
  }
  if (!taken) RingBell();  // the PC beeps at a full buffer
  SignalInput();
}

void KeyboardBreak() {
  bool taken;
  {
    InputLockGuard lock;
    Keyboard().BreakPending = 1;
    taken = PutWord(Keyboard(), 0x0000);
  }
  if (!taken) RingBell();
  SignalInput();
}
