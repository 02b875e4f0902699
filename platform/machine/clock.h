// The machine clock behind one interface: real time, the turbo clock of the tests (in which waits,
// the retrace and the console device's pacing take no real time) and, in the tests of the host
// loop, a fake that moves only when told. Everything that waits or keeps pace asks its clock.
#pragma once

#include <poll.h>

#include <atomic>
#include <cstdint>

inline constexpr uint64_t NoDeadline = UINT64_MAX;

class Clock {
 public:
  virtual ~Clock() = default;
  // Nanoseconds since power-on.
  virtual uint64_t Now() = 0;
  // Returns once the clock has reached the deadline, or earlier when the machine is powered off.
  virtual void SleepUntil(uint64_t deadline) = 0;
  // Waits until one of the descriptors is ready or the clock reaches the deadline (NoDeadline:
  // for as long as it takes); returns what poll() returns.
  virtual int WaitForDescriptors(pollfd* descriptors, int count, uint64_t deadline) = 0;
  // How far something that keeps pace with the clock may run ahead of it before it sleeps.
  virtual uint64_t PaceSlack() const = 0;
  // How long, in real time, a program that looked for a key and found none waits for input
  // before it goes on: nothing on the real clock, where the program's own waits take time.
  virtual uint64_t EmptyPollWait() const = 0;
  // The longest real time one input wait may last before the waiter looks again.
  virtual uint64_t InputWaitLimit(uint64_t wanted) const = 0;
};

// Real time from an epoch of CLOCK_MONOTONIC. Its sleeps wait on the power-off word (a futex in
// the machine block), so that a power-off ends every sleep at once.
class RealClock : public Clock {
 public:
  RealClock(uint64_t epochNanos, std::atomic<uint32_t>* powerOffWord);
  uint64_t Now() override;
  void SleepUntil(uint64_t deadline) override;
  int WaitForDescriptors(pollfd* descriptors, int count, uint64_t deadline) override;
  uint64_t PaceSlack() const override;
  uint64_t EmptyPollWait() const override { return 0; }
  uint64_t InputWaitLimit(uint64_t wanted) const override { return wanted; }

 private:
  uint64_t Epoch;
  std::atomic<uint32_t>* PowerOffWord;
};

// Machine time that moves only when a guest sleeps: a sleep moves it to its deadline at once.
// The time is shared by every program of the machine.
class TurboClock : public Clock {
 public:
  explicit TurboClock(std::atomic<uint64_t>* virtualNanos);
  uint64_t Now() override;
  void SleepUntil(uint64_t deadline) override;
  // Nothing ready: the time moves on to the deadline, as in a sleep.
  int WaitForDescriptors(pollfd* descriptors, int count, uint64_t deadline) override;
  uint64_t PaceSlack() const override { return 0; }
  uint64_t EmptyPollWait() const override;
  uint64_t InputWaitLimit(uint64_t wanted) const override;

 private:
  std::atomic<uint64_t>* VirtualNanos;
};

// CLOCK_MONOTONIC in nanoseconds.
uint64_t MonotonicNanos();
