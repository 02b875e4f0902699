// How a test knows that a program of the machine has done with the input it was given, and the
// polling wait the rig, the key feeder and the host watcher share.
#pragma once

#include <chrono>
#include <thread>

#include "platform/machine/machine_block.h"

// A program blocked in the input wait with the buffer empty, after it had seen the last input
// event, has taken every key it was given and done what they asked. keyboardEmpty is read by the
// caller, under the input lock where the machine is its own.
inline bool DoneWithInput(const MachineBlock& machine, bool keyboardEmpty) {
  return keyboardEmpty && machine.InputWaiters.load() > 0 &&
         machine.InputWaitSeen.load() == machine.InputGeneration.load();
}

// Looks at the condition every step until it holds; false after the timeout.
template <typename Condition>
bool PollUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(20),
               std::chrono::microseconds step = std::chrono::microseconds(200)) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(step);
  }
  return true;
}
