/*
 * Sets up one block of shared memory as the emulated PC and gives each process its access to it. A
 * process either creates the block with PowerOnMachine or maps an inherited one with
 * AttachInheritedMachine; the clock, waiting and locking functions need one of these to have
 * succeeded. Display changes travel to the host through a published copy, a counter and an
 * eventfd, while input travels to the guests through a futex counter. The waits tie these
 * together: they publish the display before sleeping and check for power-off afterwards.
 */
#include "platform/machine/machine.h"

#include <linux/futex.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/ansi/ansi_interpreter.h"

namespace {

MachineBlock* TheMachine = nullptr;
int TheDescriptor = -1;
bool TheHost = false;
PowerOffHandler ThePowerOffHandler = nullptr;

uint64_t MonotonicNanos() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

// The operations are passed without FUTEX_PRIVATE_FLAG because the word is shared between
// processes; a private futex would not wake a waiter in another one.
int Futex(std::atomic<uint32_t>* word, int operation, uint32_t value, const timespec* timeout) {
  return static_cast<int>(syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), operation, value,
                                  timeout, nullptr, 0));
}

void WritePromptLine(DisplayState& display, const std::string& line) {
  int column = 0;
  for (char c : line) {
    if (column >= ScreenColumns) break;
    display.Cells[column++] = VideoCell{static_cast<uint8_t>(c), 0x07};
  }
  display.CursorColumn = 0;
  display.CursorRow = 1;
}

// Process-shared lets programs in different processes take the lock; robust makes the next locker
// get EOWNERDEAD, instead of hanging, when a holder dies.
void InitialiseInputLock(pthread_mutex_t& lock) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  pthread_mutex_init(&lock, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

[[noreturn]] void RefuseMachine(const char* why) {
  std::fprintf(stderr, "vmq: cannot run on the machine handed over: %s\n", why);
  std::exit(1);
}

}  // namespace

MachineSettings MachineSettingsFromEnvironment() {
  MachineSettings settings;
  if (const char* clock = std::getenv("VMQ_CLOCK")) settings.TurboClock = std::strcmp(clock, "turbo") == 0;
  settings.AnsiBytesPerSecond = DefaultAnsiBytesPerSecond;
  if (const char* speed = std::getenv("VMQ_ANSI_BPS")) {
    char* end = nullptr;
    unsigned long value = std::strtoul(speed, &end, 10);
    // Empty text, trailing characters and values above 100000000 leave the default in place. Zero
    // is accepted and means no pacing.
    if (end != speed && *end == '\0' && value <= 100000000ul) settings.AnsiBytesPerSecond = static_cast<uint32_t>(value);
  }
  return settings;
}

void LoadDefaultPalette(DisplayState& display) {
  // The 64 colours of the EGA-compatible palette, each component built from a full (2/3) and a
  // low (1/3) intensity bit, repeated over the whole DAC.
  for (int entry = 0; entry < 256; ++entry) {
    // Bits 2, 1 and 0 give red, green and blue 42 each, and bits 5, 4 and 3 add 21. Entry 20
    // (binary 010100) becomes 42, 21, 0, and entry 63 reaches 63 in each component, the six-bit
    // maximum.
    int i = entry & 63;
    display.Dac[entry][0] = static_cast<uint8_t>(((i >> 2) & 1) * 42 + ((i >> 5) & 1) * 21);
    display.Dac[entry][1] = static_cast<uint8_t>(((i >> 1) & 1) * 42 + ((i >> 4) & 1) * 21);
    display.Dac[entry][2] = static_cast<uint8_t>((i & 1) * 42 + ((i >> 3) & 1) * 21);
  }
  // Colour 6 uses entry 20 so that it shows as brown; entry 6 would be 42, 42, 0. Colours 8 to 15
  // use 56 to 63, which have all three low-intensity bits set.
  static constexpr uint8_t DefaultAttributePalette[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                                          56, 57, 58, 59, 60, 61, 62, 63};
  std::memcpy(display.AttributePalette, DefaultAttributePalette, sizeof DefaultAttributePalette);
}

void ResetDisplayForMode3(DisplayState& display) {
  for (VideoCell& cell : display.Cells) cell = VideoCell{' ', 0x07};
  display.CursorColumn = 0;
  display.CursorRow = 0;
  display.CursorStartLine = 6;
  display.CursorEndLine = 7;
  display.VideoMode = 3;
  display.BlinkEnabled = 1;
  LoadDefaultPalette(display);
}

void PowerOnMachine(const MachineSettings& settings) {
  // No close-on-exec flag is given, so the descriptor stays open in the programs this process
  // starts.
  int fd = static_cast<int>(syscall(SYS_memfd_create, "vmq-machine", 0));
  if (fd < 0) RefuseMachine("no shared memory for a new machine");
  fchmod(fd, 0600);
  if (ftruncate(fd, sizeof(MachineBlock)) != 0) RefuseMachine("no shared memory for a new machine");
  void* memory = mmap(nullptr, sizeof(MachineBlock), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) RefuseMachine("no shared memory for a new machine");

  auto* machine = new (memory) MachineBlock{};
  machine->Magic = MachineMagic;
  machine->Version = MachineVersion;
  machine->Size = sizeof(MachineBlock);
  machine->HostPid = static_cast<int32_t>(getpid());
  machine->DisplayEventFd = eventfd(0, EFD_NONBLOCK);
  InitialiseInputLock(machine->InputLock);
  machine->Mouse.X = 320;
  machine->Mouse.Y = 100;
  ResetDisplayForMode3(machine->Display);
  WritePromptLine(machine->Display, settings.PromptLine);
  ResetConsoleDeviceState(machine->ConsoleDevice);
  machine->ConsoleDevice.BytesPerSecond = settings.AnsiBytesPerSecond;
  machine->Clock.Turbo = settings.TurboClock ? 1 : 0;
  // CLOCK_MONOTONIC counts from the same point in the processes that share the block, so this one
  // start value serves them all.
  machine->Clock.RealEpochNanos = MonotonicNanos();

  // The two copies start out equal, so PublishDisplay stays silent until something on the display
  // changes.
  machine->PublishedDisplay = machine->Display;
  TheMachine = machine;
  TheDescriptor = fd;
  TheHost = true;
}

bool AttachInheritedMachine() {
  const char* text = std::getenv(MachineEnvironmentVariable);
  // An unset or empty variable means there is no machine to join. From here on a failure ends the
  // process with status 1 instead of returning false.
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  long fd = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || fd < 0) RefuseMachine("its descriptor is not a number");
  struct stat status{};
  if (fstat(static_cast<int>(fd), &status) != 0) RefuseMachine("its descriptor is not open");
  if (status.st_size < static_cast<off_t>(2 * sizeof(uint32_t) + sizeof(uint32_t)))
    RefuseMachine("it is too small to be a machine");
  // These are Magic, Version and Size, the first three fields of the block. They are read before
  // mapping, so that a block with another layout is refused before it is used as a MachineBlock.
  uint32_t header[3] = {};
  if (pread(static_cast<int>(fd), header, sizeof header, 0) != static_cast<ssize_t>(sizeof header))
    RefuseMachine("its header cannot be read");
  if (header[0] != MachineMagic) RefuseMachine("it is not a vmq machine");
  if (header[1] != MachineVersion) {
    char why[96];
    std::snprintf(why, sizeof why, "it is of version %u, this program knows version %u", header[1], MachineVersion);
    RefuseMachine(why);
  }
  if (header[2] != sizeof(MachineBlock) || status.st_size != static_cast<off_t>(sizeof(MachineBlock)))
    RefuseMachine("its size does not match its version");
  void* memory = mmap(nullptr, sizeof(MachineBlock), PROT_READ | PROT_WRITE, MAP_SHARED, static_cast<int>(fd), 0);
  if (memory == MAP_FAILED) RefuseMachine("it cannot be mapped");
  TheMachine = static_cast<MachineBlock*>(memory);
  TheDescriptor = static_cast<int>(fd);
  TheHost = false;
  return true;
}

void DetachMachine() {
  if (TheMachine == nullptr) return;
  // Only the host closes the descriptors. This has to come before munmap, because the eventfd's
  // number is read from the block itself.
  if (TheHost) {
    close(TheMachine->DisplayEventFd);
    close(TheDescriptor);
  }
  munmap(TheMachine, sizeof(MachineBlock));
  TheMachine = nullptr;
  TheDescriptor = -1;
  TheHost = false;
}

bool MachineRunning() { return TheMachine != nullptr; }
bool IsMachineHost() { return TheHost; }
MachineBlock& Machine() { return *TheMachine; }
int MachineDescriptor() { return TheDescriptor; }

uint64_t MachineNanos() {
  ClockState& clock = TheMachine->Clock;
  if (clock.Turbo) return clock.VirtualNanos.load(std::memory_order_relaxed);
  return MonotonicNanos() - clock.RealEpochNanos;
}

void MachineSleepUntil(uint64_t deadline) {
  PublishDisplay();
  ClockState& clock = TheMachine->Clock;
  if (clock.Turbo) {
    uint64_t now = clock.VirtualNanos.load(std::memory_order_relaxed);
    // A failed exchange reloads now, so the loop ends once the clock has reached the deadline,
    // whoever moved it. If another process has already set 12 and the deadline is 9, the clock
    // stays at 12 and never runs backwards.
    while (now < deadline && !clock.VirtualNanos.compare_exchange_weak(now, deadline)) {
    }
  } else {
    // The deadline counts from power-on, so the epoch is added to get a CLOCK_MONOTONIC time.
    // Since that time is absolute, restarting after a signal does not lengthen the sleep.
    uint64_t absolute = deadline + clock.RealEpochNanos;
    timespec until{static_cast<time_t>(absolute / 1000000000ull), static_cast<long>(absolute % 1000000000ull)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
  }
  CheckPowerOff();
}

void MachineSleepFor(uint64_t nanos) { MachineSleepUntil(MachineNanos() + nanos); }

void PublishDisplay() {
  if (TheMachine == nullptr) return;
  DisplayState& display = TheMachine->Display;
  DisplayState& published = TheMachine->PublishedDisplay;
  // Comparing raw bytes works because DisplayState holds nothing but uint8_t fields and so has no
  // padding.
  if (std::memcmp(&display, &published, sizeof display) == 0) return;
  std::memcpy(&published, &display, sizeof display);
  // Counted after the copy and with release order, so that a reader that acquires the new count
  // also sees the new picture.
  TheMachine->DisplayGeneration.fetch_add(1, std::memory_order_release);
  uint64_t one = 1;
  [[maybe_unused]] ssize_t written = write(TheMachine->DisplayEventFd, &one, sizeof one);
}

void SignalInput() {
  // The count moves before the wake. A guest about to sleep with the old count then fails the
  // futex comparison and returns, so the event is not lost.
  TheMachine->InputGeneration.fetch_add(1, std::memory_order_release);
  Futex(&TheMachine->InputGeneration, FUTEX_WAKE, INT32_MAX, nullptr);
}

// The caller must load seenGeneration before it checks for input. A return does not prove that
// input came, since the timeout or a signal also ends the wait, so the caller has to look again.
void WaitForInput(uint32_t seenGeneration, uint64_t timeoutNanos) {
  PublishDisplay();
  CheckPowerOff();
  TheMachine->InputPolls.fetch_add(1, std::memory_order_relaxed);
  // On the turbo clock only tests run; they want a program that waits to look again soon.
  if (TheMachine->Clock.Turbo && timeoutNanos > 2000000ull) timeoutNanos = 2000000ull;
  timespec timeout{static_cast<time_t>(timeoutNanos / 1000000000ull), static_cast<long>(timeoutNanos % 1000000000ull)};
  Futex(&TheMachine->InputGeneration, FUTEX_WAIT, seenGeneration, &timeout);
  CheckPowerOff();
}

InputLockGuard::InputLockGuard() {
  // With EOWNERDEAD the lock is held by this thread, but it must be marked consistent; unlocking
  // it without that would make it unusable for good.
  if (pthread_mutex_lock(&TheMachine->InputLock) == EOWNERDEAD) pthread_mutex_consistent(&TheMachine->InputLock);
}

InputLockGuard::~InputLockGuard() { pthread_mutex_unlock(&TheMachine->InputLock); }

void SetPowerOffHandler(PowerOffHandler handler) { ThePowerOffHandler = handler; }

void CheckPowerOff() {
  // Without a handler a power-off is passed over here, and when a handler returns, the interrupted
  // wait simply carries on.
  if (TheMachine != nullptr && TheMachine->PowerOff.load(std::memory_order_acquire) != 0 && ThePowerOffHandler != nullptr)
    ThePowerOffHandler();
}

void RequestPowerOff(uint32_t reason) {
  // Zero means the machine is still running, so a reason of 0 is stored as 1. The store comes
  // before SignalInput so that guests woken from WaitForInput find it when they check.
  TheMachine->PowerOff.store(reason == 0 ? 1 : reason, std::memory_order_release);
  SignalInput();
}
