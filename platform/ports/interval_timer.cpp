// Channel 0 of the interval timer: its count, set through the mode port and the count port, and
// its ticks, which raise interrupt line 0 at the rate the count gives.
//
// The ticks come from a host timer that signals the program's own thread, so that they reach
// even a loop that only reads memory, as a timer interrupt would. The host timer runs only while
// a handler of the program takes the timer's interrupt: the BIOS's own handler counts ticks that
// nothing here reads, and a program waiting for a key then gets no signals at all.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ports/pc_hardware.h"
#include "platform/ports/port_layer.h"
#include "platform/ports/ports.h"

namespace {

// Channel 0's registers as the mode port sets them.
enum class CountAccess : uint8_t { Latch = 0, LowByte = 1, HighByte = 2, LowThenHigh = 3 };
CountAccess Access = CountAccess::LowThenHigh;
bool HighByteNext = false;
uint8_t LowByte = 0;
uint32_t Divisor = 65536;  // as the BIOS sets it: 18.2 ticks a second

bool HostTimerMade = false;
timer_t HostTimer;
bool HostTimerRunning = false;

int TickSignal() { return SIGRTMIN + 2; }

void TickArrived(int) {
  int savedError = errno;
  RaiseInterruptLine(0);
  errno = savedError;
}

// The host timer, made on first use for the thread that uses the port layer.
bool MakeHostTimer() {
  if (HostTimerMade) return true;
  struct sigaction action{};
  action.sa_handler = TickArrived;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  if (sigaction(TickSignal(), &action, nullptr) != 0) return false;
  sigset_t tick;
  sigemptyset(&tick);
  sigaddset(&tick, TickSignal());
  pthread_sigmask(SIG_UNBLOCK, &tick, nullptr);
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = TickSignal();
  event._sigev_un._tid = gettid();
  if (timer_create(CLOCK_MONOTONIC, &event, &HostTimer) != 0) return false;
  HostTimerMade = true;
  return true;
}

void SetHostTimer(uint64_t periodNanos) {
  itimerspec setting{};
  setting.it_interval.tv_sec = static_cast<time_t>(periodNanos / 1000000000ull);
  setting.it_interval.tv_nsec = static_cast<long>(periodNanos % 1000000000ull);
  setting.it_value = setting.it_interval;
  timer_settime(HostTimer, 0, &setting, nullptr);
  HostTimerRunning = periodNanos != 0;
}

// Starts, restarts at the new rate or stops the host timer, as the count and the vector say.
void UpdateHostTimer() {
  bool wanted = !TimerTakenByTheBios();
  if (!wanted) {
    if (HostTimerRunning) SetHostTimer(0);
    return;
  }
  if (!MakeHostTimer()) return;
  SetHostTimer(static_cast<uint64_t>(Divisor) * 1000000000ull / TimerInputHz);
}

void SetDivisor(uint32_t count) {
  Divisor = count == 0 ? 65536 : count;
  UpdateHostTimer();
}

}  // namespace

uint8_t IntervalTimerIn(uint16_t) {
  // The count is not read back by any program of this system.
  return 0xFF;
}

void IntervalTimerOut(uint16_t port, uint8_t value) {
  if (port == TimerModePort) {
    if ((value >> 6) != 0) return;  // channels 1 and 2 have nothing behind them here
    auto access = static_cast<CountAccess>((value >> 4) & 3);
    if (access == CountAccess::Latch) return;
    Access = access;
    HighByteNext = false;
    return;
  }
  if (port != TimerChannel0Port) return;
  switch (Access) {
    case CountAccess::LowByte:
      SetDivisor(value);
      break;
    case CountAccess::HighByte:
      SetDivisor(static_cast<uint32_t>(value) << 8);
      break;
    default:
      if (!HighByteNext) {
        LowByte = value;
        HighByteNext = true;
      } else {
        HighByteNext = false;
        SetDivisor(LowByte | (static_cast<uint32_t>(value) << 8));
      }
  }
}

uint32_t TimerChannel0Divisor() { return Divisor; }

void TimerVectorChanged() { UpdateHostTimer(); }

void ResetIntervalTimer() {
  PortLayerSection section;
  Access = CountAccess::LowThenHigh;
  HighByteNext = false;
  LowByte = 0;
  Divisor = 65536;
  if (HostTimerRunning) SetHostTimer(0);
}
