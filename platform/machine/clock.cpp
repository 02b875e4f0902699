#include "platform/machine/clock.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr uint64_t NanosPerSecond = 1000000000ull;

// The real clock's sleeps are late by up to a few milliseconds; running ahead by as much keeps
// a pacer from sleeping once per byte.
constexpr uint64_t RealPaceSlackNanos = 4000000ull;
// On the turbo clock only tests run: a program that finds no key waits this long for one, so
// that a program polling for a key does not spin while nobody types, and looks again soon.
constexpr uint64_t TurboEmptyPollWaitNanos = 1000000ull;
constexpr uint64_t TurboInputWaitLimitNanos = 2000000ull;

timespec ToTimespec(uint64_t nanos) {
  return timespec{static_cast<time_t>(nanos / NanosPerSecond), static_cast<long>(nanos % NanosPerSecond)};
}

}  // namespace

uint64_t MonotonicNanos() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * NanosPerSecond + static_cast<uint64_t>(now.tv_nsec);
}

RealClock::RealClock(uint64_t epochNanos, std::atomic<uint32_t>* powerOffWord)
    : Epoch(epochNanos), PowerOffWord(powerOffWord) {}

uint64_t RealClock::Now() { return MonotonicNanos() - Epoch; }

void RealClock::SleepUntil(uint64_t deadline) {
  // Far deadlines are slept in pieces of a day: the absolute time stays representable.
  constexpr uint64_t Day = 86400ull * NanosPerSecond;
  for (;;) {
    uint64_t now = Now();
    if (now >= deadline) return;
    if (PowerOffWord != nullptr && PowerOffWord->load(std::memory_order_acquire) != 0) return;
    uint64_t until = Epoch + std::min(deadline, now + Day);
    timespec absolute = ToTimespec(until);
    if (PowerOffWord != nullptr) {
      // Absolute on CLOCK_MONOTONIC; woken by the power-off's FUTEX_WAKE, or at once when the
      // word is no longer 0.
      syscall(SYS_futex, reinterpret_cast<uint32_t*>(PowerOffWord), FUTEX_WAIT_BITSET, 0u, &absolute, nullptr,
              FUTEX_BITSET_MATCH_ANY);
    } else {
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &absolute, nullptr);
    }
  }
}

int RealClock::WaitForDescriptors(pollfd* descriptors, int count, uint64_t deadline) {
  int timeout = -1;
  if (deadline != NoDeadline) {
    uint64_t now = Now();
    uint64_t left = deadline > now ? deadline - now : 0;
    timeout = static_cast<int>(std::min<uint64_t>((left + 999999) / 1000000, 24 * 3600 * 1000));
  }
  return poll(descriptors, static_cast<nfds_t>(count), timeout);
}

uint64_t RealClock::PaceSlack() const { return RealPaceSlackNanos; }

TurboClock::TurboClock(std::atomic<uint64_t>* virtualNanos) : VirtualNanos(virtualNanos) {}

uint64_t TurboClock::Now() { return VirtualNanos->load(std::memory_order_relaxed); }

void TurboClock::SleepUntil(uint64_t deadline) {
  uint64_t now = VirtualNanos->load(std::memory_order_relaxed);
  while (now < deadline && !VirtualNanos->compare_exchange_weak(now, deadline)) {
  }
}

int TurboClock::WaitForDescriptors(pollfd* descriptors, int count, uint64_t deadline) {
  int ready = poll(descriptors, static_cast<nfds_t>(count), deadline == NoDeadline ? -1 : 0);
  if (ready == 0) SleepUntil(deadline);
  return ready;
}

uint64_t TurboClock::EmptyPollWait() const { return TurboEmptyPollWaitNanos; }

uint64_t TurboClock::InputWaitLimit(uint64_t wanted) const { return std::min(wanted, TurboInputWaitLimitNanos); }
