// Keys for a module under test that reads them on the test's own thread: a thread presses each
// key only once the module has taken the one before and waits for input again, as the rig's keys
// do for a whole program, so that a flush in between throws nothing away that the test meant for
// later.
#pragma once

#include <chrono>
#include <thread>
#include <vector>

#include "platform/bios/keyboard_bios.h"
#include "platform/machine/machine.h"

class KeyFeeder {
 public:
  explicit KeyFeeder(std::vector<uint16_t> keys) : Keys(std::move(keys)), Feeder([this] { Feed(); }) {}
  ~KeyFeeder() { Feeder.join(); }
  KeyFeeder(const KeyFeeder&) = delete;
  KeyFeeder& operator=(const KeyFeeder&) = delete;

 private:
  static bool KeyboardEmpty() {
    InputLockGuard lock;  // the module's thread reads and writes the buffer under the same lock
    return Machine().Keyboard.Head == Machine().Keyboard.Tail;
  }
  template <typename Condition>
  static bool WaitUntil(Condition condition) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  // As the rig waits: the module is blocked in the input wait with the buffer empty, after it had
  // seen the last input event.
  static bool WaitForInputWait() {
    return WaitUntil([] {
      const MachineBlock& machine = Machine();
      return KeyboardEmpty() && machine.InputWaiters.load() > 0 &&
             machine.InputWaitSeen.load() == machine.InputGeneration.load();
    });
  }
  void Feed() {
    for (uint16_t key : Keys) {
      if (!WaitForInputWait()) return;
      KeyboardPressKey(key);
    }
  }

  std::vector<uint16_t> Keys;
  std::thread Feeder;
};
