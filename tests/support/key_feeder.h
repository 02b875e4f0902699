// Keys for a module under test that reads them on the test's own thread: a thread presses each
// key only once the module has taken the one before and waits for input again, as the rig's keys
// do for a whole program, so that a flush in between throws nothing away that the test meant for
// later.
#pragma once

#include <thread>
#include <vector>

#include "platform/bios/keyboard_bios.h"
#include "platform/machine/machine.h"
#include "tests/support/input_wait.h"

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
  // As the rig waits, before each key.
  static bool WaitForInputWait() { return PollUntil([] { return DoneWithInput(Machine(), KeyboardEmpty()); }); }
  void Feed() {
    for (uint16_t key : Keys) {
      if (!WaitForInputWait()) return;
      KeyboardPressKey(key);
    }
  }

  std::vector<uint16_t> Keys;
  std::thread Feeder;
};
