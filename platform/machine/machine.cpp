/*
 * Ties this process to one machine, a block of shared memory that PowerOnMachine creates as host
 * or AttachInheritedMachine maps from a descriptor named in the environment. Both fill the same
 * process-wide variables, which the rest relies on until DetachMachine clears them. PublishDisplay
 * copies the display into a frame guarded by a sequence count and posts a notice, and
 * ReadPublishedFrame takes the copy out. Input and power-off travel through futex words in the
 * block, so one program can wake another. Sleeps and input waits publish the display first and
 * check for power-off.
 */
#include "platform/machine/machine.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "platform/ansi/ansi_interpreter.h"

namespace {

MachineBlock* TheMachine = nullptr;
int TheDescriptor = -1;
bool TheHost = false;
int HostNotices = -1;   // the host's own copy
int GuestNotices = -1;  // where this program posts its notices, checked when it attached
// Owned here, while ClockInUse is what callers get: it points at this clock or at one set by
// ReplaceMachineClock, which stays the caller's.
std::unique_ptr<Clock> OwnClock;
Clock* ClockInUse = nullptr;
PowerOffHandler ThePowerOffHandler = nullptr;
// Written by the program's thread, read by the host loop's.
std::atomic<int> TheChildProgram{0};
std::atomic<bool> TheProgramEnding{false};

constexpr uint32_t SignalTerminate = 15;
constexpr uint32_t HighestSignal = 64;
constexpr int LockPatienceSeconds = 1;

// Reads errno, so it has to run before any clean-up call that could change it.
std::string SystemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The operations are passed without the private flag, because the words lie in memory shared
// between processes. For a wait, value is what the word must still hold, or the call returns at
// once; for a wake it is the highest number of waiters to wake. The timeout of FUTEX_WAIT is
// relative.
int Futex(std::atomic<uint32_t>* word, int operation, uint32_t value, const timespec* timeout) {
  return static_cast<int>(syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), operation, value,
                                  timeout, nullptr, 0));
}

// Writes from the first cell and cuts the line at ScreenColumns, so it never runs into the next
// row. It has to follow ResetDisplayForMode3, which would blank the text and put the cursor back
// at the top.
void WritePromptLine(DisplayState& display, const std::string& line) {
  int column = 0;
  for (char c : line) {
    if (column >= ScreenColumns) break;
    display.Cells[column++] = VideoCell{static_cast<uint8_t>(c), 0x07};
  }
  display.CursorColumn = 0;
  display.CursorRow = 1;
}

// Process-shared because every program that maps the block uses the same lock, and robust so that
// the death of a holder is reported to the next taker instead of blocking it. The pthread calls
// return their error rather than setting errno, hence strerror(failed).
void InitialiseSharedLock(pthread_mutex_t& lock) {
  pthread_mutexattr_t attributes;
  if (pthread_mutexattr_init(&attributes) != 0) throw MachineSetupError("no lock attributes for a new machine");
  int failed = pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
  if (failed == 0) failed = pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  if (failed == 0) failed = pthread_mutex_init(&lock, &attributes);
  pthread_mutexattr_destroy(&attributes);
  if (failed != 0) throw MachineSetupError(std::string("no shared lock for a new machine: ") + std::strerror(failed));
}

// Takes a lock of the block for a second at most. A robust lock whose owner died is made
// consistent and taken; one that stays held longer, or that a damaged block made unusable,
// is given up on.
bool LockShared(pthread_mutex_t& lock) {
  // pthread_mutex_timedlock takes an absolute CLOCK_REALTIME time, not a duration and not the
  // monotonic time used elsewhere here.
  timespec until{};
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_sec += LockPatienceSeconds;
  int result = pthread_mutex_timedlock(&lock, &until);
  if (result == EOWNERDEAD) {
    // Without this call the coming unlock would leave the mutex permanently unusable for every
    // program.
    pthread_mutex_consistent(&lock);
    return true;
  }
  return result == 0;
}

// A descriptor handed over in the block is used only when it is this process's event
// descriptor: anything else (a terminal, a file) would take the notices' bytes.
bool IsEventDescriptor(int fd) {
  if (fd < 0) return false;
  char link[64];
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  // readlink writes no terminating zero; the size passed leaves one byte for it.
  ssize_t length = readlink(path, link, sizeof link - 1);
  if (length <= 0) return false;
  link[length] = '\0';
  return std::strcmp(link, "anon_inode:[eventfd]") == 0;
}

// Each process has its own clock object, but its state is shared: the turbo time and the power-off
// word both live in the block. The epoch matters to the real clock only.
void UseOwnClock(MachineBlock& machine, uint64_t epoch) {
  if (machine.Clock.Turbo != 0) {
    OwnClock = std::make_unique<TurboClock>(&machine.Clock.VirtualNanos);
  } else {
    OwnClock = std::make_unique<RealClock>(epoch, &machine.PowerOff);
  }
  ClockInUse = OwnClock.get();
}

// A decimal number of at most 64 bits, nothing before or after it.
bool ParseDecimal(const char* text, uint64_t highest, uint64_t& value) {
  if (text == nullptr || *text < '0' || *text > '9') return false;
  value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    uint64_t digit = static_cast<uint64_t>(*c - '0');
    // Tests before multiplying, so value cannot overflow or pass highest. With highest 100000000
    // and value 10000000, a digit 0 gives the limit 10000000 and is accepted, while a digit 1
    // gives 9999999 and is refused. highest must be at least 9, or the subtraction would wrap.
    if (value > (highest - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

[[noreturn]] void RefuseSetting(const char* name, const char* value, const char* values) {
  throw MachineSetupError(std::string(name) + "=" + value + " is not a value it takes: " + values);
}

}  // namespace

// An unset or empty variable means the default; any other value that is not understood throws
// instead of being ignored.
MachineSettings MachineSettingsFromEnvironment() {
  MachineSettings settings;
  if (const char* clock = std::getenv("VMQ_CLOCK"); clock != nullptr && *clock != '\0') {
    if (std::strcmp(clock, "turbo") == 0) {
      settings.TurboClock = true;
    } else if (std::strcmp(clock, "real") != 0) {
      RefuseSetting("VMQ_CLOCK", clock, "real (the default) or turbo");
    }
  }
  settings.AnsiBytesPerSecond = DefaultAnsiBytesPerSecond;
  if (const char* speed = std::getenv("VMQ_ANSI_BPS"); speed != nullptr && *speed != '\0') {
    uint64_t value = 0;
    if (!ParseDecimal(speed, HighestAnsiBytesPerSecond, value))
      RefuseSetting("VMQ_ANSI_BPS", speed, "bytes a second from 0 (as fast as possible) to 100000000; 3600 by default");
    settings.AnsiBytesPerSecond = static_cast<uint32_t>(value);
  }
  return settings;
}

void LoadDefaultPalette(DisplayState& display) {
  // The 64 colours of the EGA-compatible palette, each component built from a full (2/3) and a
  // low (1/3) intensity bit, repeated over the whole DAC.
  for (int entry = 0; entry < 256; ++entry) {
    // Entry 20 is binary 010100: bit 2 gives red 42, bit 4 gives green 21 and blue stays 0, which
    // is brown. Entry 84 repeats it, since 84 & 63 is 20.
    int i = entry & 63;
    display.Dac[entry][0] = static_cast<uint8_t>(((i >> 2) & 1) * 42 + ((i >> 5) & 1) * 21);
    display.Dac[entry][1] = static_cast<uint8_t>(((i >> 1) & 1) * 42 + ((i >> 4) & 1) * 21);
    display.Dac[entry][2] = static_cast<uint8_t>((i & 1) * 42 + ((i >> 3) & 1) * 21);
  }
  // Maps the 16 text attributes to DAC entries. Attribute 6 goes to 20 for brown rather than to 6,
  // and the bright half uses 56 to 63, where all three low-intensity bits are set.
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
  // Made without the close-on-exec flag, so the descriptor stays open in programs started from
  // here, which AttachInheritedMachine depends on.
  int fd = static_cast<int>(syscall(SYS_memfd_create, "vmq-machine", MFD_ALLOW_SEALING));
  if (fd < 0) throw MachineSetupError(SystemError("no shared memory for a new machine"));
  auto fail = [fd](const char* what) {
    // The message is built before close, which may overwrite errno.
    std::string message = SystemError(what);
    close(fd);
    throw MachineSetupError(message);
  };
  if (fchmod(fd, 0600) != 0) fail("the new machine's memory cannot be made private");
  // The size has to be set before the seals below, which forbid any later change to it.
  if (ftruncate(fd, sizeof(MachineBlock)) != 0) fail("no shared memory for a new machine");
  // Sealed against shrinking and growing: no program of the machine can take the memory away
  // from under the others.
  if (fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) fail("the new machine cannot be sealed");
  void* memory = mmap(nullptr, sizeof(MachineBlock), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) fail("the new machine cannot be mapped");
  // Also inherited across exec. Non-blocking, so a program posting a notice cannot be held up by a
  // host that does not read.
  int notices = eventfd(0, EFD_NONBLOCK);
  if (notices < 0) {
    munmap(memory, sizeof(MachineBlock));
    fail("no display notices for a new machine");
  }

  auto* machine = new (memory) MachineBlock{};
  machine->Magic = MachineMagic;
  machine->Version = MachineVersion;
  machine->Size = sizeof(MachineBlock);
  machine->HostPid = static_cast<int32_t>(getpid());
  machine->DisplayNoticeFd = notices;
  // The locks are the last step that can throw here before the globals are set, so a failure
  // releases everything and leaves no half-made machine behind.
  try {
    InitialiseSharedLock(machine->InputLock);
    InitialiseSharedLock(machine->PublishLock);
  } catch (...) {
    close(notices);
    munmap(memory, sizeof(MachineBlock));
    close(fd);
    throw;
  }
  machine->Mouse.X = 320;
  machine->Mouse.Y = 100;
  ResetDisplayForMode3(machine->Display);
  WritePromptLine(machine->Display, settings.PromptLine);
  ResetConsoleDeviceState(machine->ConsoleDevice);
  machine->ConsoleDevice.BytesPerSecond = settings.AnsiBytesPerSecond;
  machine->Clock.Turbo = settings.TurboClock ? 1 : 0;
  machine->Clock.RealEpochNanos = MonotonicNanos();

  // The globals and the clock come before PublishDisplay, which does nothing while TheMachine is
  // null.
  TheMachine = machine;
  TheDescriptor = fd;
  TheHost = true;
  HostNotices = notices;
  GuestNotices = notices;
  UseOwnClock(*machine, machine->Clock.RealEpochNanos);
  PublishDisplay();
}

// Returns false only when the variable is unset or empty, meaning that no machine was handed over.
// Once a descriptor is named, every mismatch throws, so a program does not quietly go on without
// the machine it was given.
bool AttachInheritedMachine() {
  const char* text = std::getenv(MachineEnvironmentVariable);
  if (text == nullptr || *text == '\0') return false;
  uint64_t number = 0;
  if (!ParseDecimal(text, INT_MAX, number))
    RefuseSetting(MachineEnvironmentVariable, text, "the number of the open descriptor of a vmq machine");
  int fd = static_cast<int>(number);
  auto refuse = [](const std::string& why) -> void {
    throw MachineSetupError("cannot run on the machine handed over: " + why);
  };
  struct stat status{};
  if (fstat(fd, &status) != 0) refuse("its descriptor is not open");
  if (status.st_size < static_cast<off_t>(3 * sizeof(uint32_t))) refuse("it is too small to be a machine");
  // The header is read through the descriptor and checked before anything is mapped. pread leaves
  // the file offset, shared with the other holders of the descriptor, where it was.
  uint32_t header[3] = {};
  if (pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) refuse("its header cannot be read");
  if (header[0] != MachineMagic) refuse("it is not a vmq machine");
  // Checked before the size, so that a block of another version is reported as such and not as one
  // of the wrong size.
  if (header[1] != MachineVersion) {
    char why[96];
    std::snprintf(why, sizeof why, "it is of version %u, this program knows version %u", header[1], MachineVersion);
    refuse(why);
  }
  if (header[2] != sizeof(MachineBlock) || status.st_size != static_cast<off_t>(sizeof(MachineBlock)))
    refuse("its size does not match its version");
  // A block that could still shrink could be taken away from under this program.
  int seals = fcntl(fd, F_GET_SEALS);
  if (seals < 0 || (seals & (F_SEAL_SHRINK | F_SEAL_GROW)) != (F_SEAL_SHRINK | F_SEAL_GROW))
    refuse("it is not sealed against a change of its size");
  void* memory = mmap(nullptr, sizeof(MachineBlock), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) refuse("it cannot be mapped");
  // No construction here: the block is live, and its locks and state were set up by the host.
  auto* machine = static_cast<MachineBlock*>(memory);
  TheMachine = machine;
  TheDescriptor = fd;
  TheHost = false;
  HostNotices = -1;
  int notices = machine->DisplayNoticeFd;
  GuestNotices = IsEventDescriptor(notices) ? notices : -1;
  // Power-on lies in the past: an epoch from the future would make every deadline unreachable.
  uint64_t epoch = machine->Clock.RealEpochNanos;
  uint64_t now = MonotonicNanos();
  UseOwnClock(*machine, epoch <= now ? epoch : now);
  return true;
}

// Only the host closes the descriptors; a guest just drops its mapping. In the host both notice
// variables hold the same descriptor, so it is closed once. Calling this without a machine does
// nothing.
void DetachMachine() {
  if (TheMachine == nullptr) return;
  if (TheHost) {
    close(HostNotices);
    close(TheDescriptor);
  }
  munmap(TheMachine, sizeof(MachineBlock));
  TheMachine = nullptr;
  TheDescriptor = -1;
  TheHost = false;
  HostNotices = GuestNotices = -1;
  OwnClock.reset();
  ClockInUse = nullptr;
}

bool MachineRunning() { return TheMachine != nullptr; }
bool IsMachineHost() { return TheHost; }
// Does not check for a machine, so MachineRunning() must hold; the same goes for MachineClock().
MachineBlock& Machine() { return *TheMachine; }
int MachineDescriptor() { return TheDescriptor; }
int HostNoticeDescriptor() { return HostNotices; }

Clock& MachineClock() { return *ClockInUse; }

// Null returns to the program's own clock. The clock passed in is not owned and has to outlive its
// use.
void ReplaceMachineClock(Clock* clock) { ClockInUse = clock != nullptr ? clock : OwnClock.get(); }

uint64_t MachineNanos() { return ClockInUse->Now(); }

// Publishing first lets the host show what was drawn before the pause. The sleep is skipped when
// power-off is already requested, and the check afterwards runs the handler when the request came
// during it.
void MachineSleepUntil(uint64_t deadline) {
  PublishDisplay();
  if (PowerOffReason() == 0) ClockInUse->SleepUntil(deadline);
  CheckPowerOff();
}

void MachineSleepFor(uint64_t nanos) {
  uint64_t now = MachineNanos();
  // The sum would wrap for very long sleeps: at now 10, any nanos above NoDeadline - 10 becomes
  // NoDeadline instead of a moment in the past.
  MachineSleepUntil(nanos > NoDeadline - now ? NoDeadline : now + nanos);
}

void PublishDisplay() {
  if (TheMachine == nullptr) return;
  // Zeroed so that the bytes of the last word beyond DisplayState compare equal from one call to
  // the next.
  uint64_t words[FrameWords] = {};
  std::memcpy(words, &TheMachine->Display, sizeof(DisplayState));
  PublishedFrame& frame = TheMachine->Published;
  bool locked = LockShared(TheMachine->PublishLock);
  // An odd count means an unfinished frame, so it counts as different without comparing the words.
  bool same = (frame.Sequence.load(std::memory_order_relaxed) & 1) == 0;
  for (size_t i = 0; same && i < FrameWords; ++i) same = frame.Words[i].load(std::memory_order_relaxed) == words[i];
  if (!same) {
    // An odd count left behind is a publisher that died halfway: its frame is written over now.
    uint32_t sequence = frame.Sequence.load(std::memory_order_relaxed) | 1;
    // The count is odd while the words change and even when they are complete: from 6 it goes to
    // 7, then 8; a leftover 7 stays 7, then becomes 8. The release stores of the words ensure that
    // a reader who sees a new word also sees that the count has moved.
    frame.Sequence.store(sequence, std::memory_order_relaxed);
    for (size_t i = 0; i < FrameWords; ++i) frame.Words[i].store(words[i], std::memory_order_release);
    frame.Sequence.store(sequence + 1, std::memory_order_release);
  }
  if (locked) pthread_mutex_unlock(&TheMachine->PublishLock);
  // Only a changed frame posts a notice, so programs that sleep or poll often without drawing do
  // not wake the host.
  if (!same) NotifyHost();
}

// Takes no lock, so it cannot hold up a publisher. After 100 failed attempts it returns false and
// leaves both outputs untouched.
bool ReadPublishedFrame(DisplayState& display, uint32_t& sequence) {
  const PublishedFrame& frame = TheMachine->Published;
  uint64_t words[FrameWords];
  for (int attempt = 0; attempt < 100; ++attempt) {
    uint32_t before = frame.Sequence.load(std::memory_order_acquire);
    if ((before & 1) != 0) {
      sched_yield();
      continue;
    }
    for (size_t i = 0; i < FrameWords; ++i) words[i] = frame.Words[i].load(std::memory_order_acquire);
    // A changed count means the words may mix two frames. They went into a local array, so a torn
    // copy never reaches the caller.
    if (frame.Sequence.load(std::memory_order_relaxed) != before) continue;
    std::memcpy(&display, words, sizeof display);
    sequence = before;
    return true;
  }
  return false;
}

void NotifyHost() {
  if (GuestNotices < 0) return;
  uint64_t one = 1;
  // An event descriptor takes exactly eight bytes and adds them to its counter, so several notices
  // may be read as one. A failed write is ignored.
  [[maybe_unused]] ssize_t written = write(GuestNotices, &one, sizeof one);
}

void SignalInput() {
  // The count must change before the wake. A waiter that saw 5 but is not yet asleep then finds 6,
  // and its futex wait returns at once instead of missing the input.
  TheMachine->InputGeneration.fetch_add(1, std::memory_order_release);
  Futex(&TheMachine->InputGeneration, FUTEX_WAKE, INT32_MAX, nullptr);
}

// seenGeneration has to be read before the caller looks for input, or input arriving in between
// would be slept through. The wait also ends on a timeout or a signal, so returning does not prove
// there is input and the caller must look again.
void WaitForInput(uint32_t seenGeneration, uint64_t timeoutNanos) {
  PublishDisplay();
  CheckPowerOff();
  timeoutNanos = ClockInUse->InputWaitLimit(timeoutNanos);
  timespec timeout{static_cast<time_t>(timeoutNanos / 1000000000ull), static_cast<long>(timeoutNanos % 1000000000ull)};
  TheMachine->InputWaitSeen.store(seenGeneration, std::memory_order_release);
  TheMachine->InputWaiters.fetch_add(1, std::memory_order_acq_rel);
  Futex(&TheMachine->InputGeneration, FUTEX_WAIT, seenGeneration, &timeout);
  TheMachine->InputWaiters.fetch_sub(1, std::memory_order_acq_rel);
  CheckPowerOff();
}

void ForgetInputWaitsOfEndedChild() {
  // A program that ends inside WaitForInput never reaches its fetch_sub, and its count would stay
  // forever. This sets the count to zero rather than lowering it, so it drops every registered
  // waiter.
  if (TheMachine != nullptr) TheMachine->InputWaiters.store(0, std::memory_order_release);
}

InputLockGuard::InputLockGuard() : Locked(LockShared(TheMachine->InputLock)) {}

InputLockGuard::~InputLockGuard() {
  // Locked records whether the constructor got the lock, since a mutex this thread does not hold
  // must not be unlocked.
  if (Locked) pthread_mutex_unlock(&TheMachine->InputLock);
}

void SetPowerOffHandler(PowerOffHandler handler) { ThePowerOffHandler = handler; }

// The handler belongs to this process, not to the block. Without one a request is only visible
// through PowerOffReason().
void CheckPowerOff() {
  if (TheMachine != nullptr && ThePowerOffHandler != nullptr && PowerOffReason() != 0) ThePowerOffHandler();
}

void RequestPowerOff(uint32_t reason) {
  // Zero means the machine is running, so a reason of 0 is stored as 15. The store precedes both
  // wakes, so that whoever wakes finds the reason: the first wake ends real-clock sleeps,
  // SignalInput ends input waits.
  TheMachine->PowerOff.store(reason == 0 ? SignalTerminate : reason, std::memory_order_release);
  Futex(&TheMachine->PowerOff, FUTEX_WAKE, INT32_MAX, nullptr);
  SignalInput();
}

uint32_t PowerOffReason() {
  if (TheMachine == nullptr) return 0;
  uint32_t reason = TheMachine->PowerOff.load(std::memory_order_acquire);
  // The word is shared and may hold anything, so callers only get 0, the reset reason or a signal
  // number up to 64; any other value reads as 15.
  if (reason == 0 || reason == MachineResetReason || reason <= HighestSignal) return reason;
  return SignalTerminate;
}

// The release store pairs with the acquire load in RunningChildProgram(), as the ending flag below
// does with ProgramEnding().
void NoteChildProgram(int pid) { TheChildProgram.store(pid, std::memory_order_release); }

int RunningChildProgram() { return TheChildProgram.load(std::memory_order_acquire); }

void NoteProgramEnding() { TheProgramEnding.store(true, std::memory_order_release); }

bool ProgramEnding() { return TheProgramEnding.load(std::memory_order_acquire); }
