// A clock that moves only when told, or when the code under test waits for it: a sleep or a wait
// with nothing ready moves it to the deadline at once. A wait with nothing ready and no deadline
// would block for ever; the clock notes that and returns. No wait moves it past the horizon.
#pragma once

#include <poll.h>

#include "platform/machine/clock.h"

class FakeClock : public Clock {
 public:
  uint64_t Time = 0;
  uint64_t Horizon = NoDeadline;
  bool WouldBlockForever = false;  // the last wait had nothing to wait for but a descriptor
  int Waits = 0;

  uint64_t Now() override { return Time; }
  void SleepUntil(uint64_t deadline) override {
    if (deadline > Time) Time = deadline;
  }
  int WaitForDescriptors(pollfd* descriptors, int count, uint64_t deadline) override {
    ++Waits;
    WouldBlockForever = false;
    int ready = poll(descriptors, static_cast<nfds_t>(count), 0);
    if (ready != 0) return ready;
    if (deadline == NoDeadline) {
      WouldBlockForever = true;
    } else if (deadline > Time) {
      Time = deadline < Horizon ? deadline : (Horizon > Time ? Horizon : Time);
    }
    return 0;
  }
  uint64_t PaceSlack() const override { return 0; }
  uint64_t EmptyPollWait() const override { return 0; }
  uint64_t InputWaitLimit(uint64_t wanted) const override { return wanted; }
};
