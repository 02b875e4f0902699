// Power-on and hand-over of the emulated PC, its clock, and the ways a guest and the host tell
// each other that something happened: a frame was published, the bell rang, input arrived, the
// machine goes off.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/machine/clock.h"
#include "platform/machine/machine_block.h"

// The descriptor of the machine block is handed to every program started on the machine
// through this environment variable.
inline constexpr const char* MachineEnvironmentVariable = "VMQ_MACHINE_FD";

// The console device's speed unless VMQ_ANSI_BPS says otherwise: a pause of 1600 cursor saves
// (4800 bytes) lasts about a second and a half, a typed character with its run of saves about a
// fiftieth of a second, and a picture row of 75 bytes a frame and a half, so that pictures build
// up row by row.
inline constexpr uint32_t DefaultAnsiBytesPerSecond = 3600;
inline constexpr uint32_t HighestAnsiBytesPerSecond = 100000000;

// A machine that cannot be made or taken over, or a setting that is not understood: the one line
// the program says before it ends.
class MachineSetupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct MachineSettings {
  bool TurboClock = false;
  uint32_t AnsiBytesPerSecond = 0;
  std::string PromptLine;  // what the DOS prompt shows on row 1 at power-on
};

// The settings of a new machine as the environment gives them (VMQ_CLOCK, VMQ_ANSI_BPS). A value
// that is not one of a setting's values is refused with MachineSetupError.
MachineSettings MachineSettingsFromEnvironment();

// Creates a new machine in a sealed memfd (mode 0600) and maps it; this process becomes its
// host. Throws MachineSetupError when a step fails.
void PowerOnMachine(const MachineSettings& settings);

// Maps the machine named by the environment, if there is one. Returns false when there is none.
// A block of another version or size, or not a machine at all, is refused with
// MachineSetupError.
bool AttachInheritedMachine();

// Gives up this process's mapping (tests that power on several machines in turn).
void DetachMachine();

bool MachineRunning();
bool IsMachineHost();
MachineBlock& Machine();
int MachineDescriptor();
// The host's own descriptor of the display notices, kept in its memory, never read from the
// block.
int HostNoticeDescriptor();

// Puts the cells, cursor, palette and DAC into the state of a fresh video mode 3.
void ResetDisplayForMode3(DisplayState& display);
// The default VGA DAC contents and attribute palette of the colour text modes.
void LoadDefaultPalette(DisplayState& display);

// The clock of this process's machine: turbo or real, as the machine was powered on. Tests may
// put a clock of their own in its place (nullptr gives the machine's back).
Clock& MachineClock();
void ReplaceMachineClock(Clock* clock);
uint64_t MachineNanos();
// Publishes the display, sleeps (waking early for a power-off) and looks for a power-off.
void MachineSleepUntil(uint64_t deadline);
void MachineSleepFor(uint64_t nanos);

// Makes what this process wrote to the display visible: when the display differs from the last
// frame published (by any program of the machine), it becomes the new frame and the host is
// told. Every wait of the guest services calls it, so a program never needs to.
void PublishDisplay();
// The host's side: the last frame published, whole, with its sequence number. False when a
// guest was writing the frame every time this looked: the caller looks again soon.
bool ReadPublishedFrame(DisplayState& frame, uint32_t& sequence);
// Tells the host to look again: a frame was published or the bell rang.
void NotifyHost();

// Input events: the host calls SignalInput after it changed the keyboard or mouse state; a guest
// that found nothing waits in WaitForInput until the generation moves on, or the timeout passes.
void SignalInput();
void WaitForInput(uint32_t seenGeneration, uint64_t timeoutNanos);
// A child that ended waits for nothing any more, also when it was ended inside its input wait:
// its parent, the one other program that could wait, is not waiting either.
void ForgetInputWaitsOfEndedChild();

// Scoped lock over the keyboard and mouse state. A lock that stays held for a second (a program
// that stopped while it held it, or a damaged block) is not waited for any longer.
class InputLockGuard {
 public:
  InputLockGuard();
  ~InputLockGuard();
  InputLockGuard(const InputLockGuard&) = delete;
  InputLockGuard& operator=(const InputLockGuard&) = delete;

 private:
  bool Locked = false;
};

// The run-time installs what a guest does when the host powers the machine off; every guest
// wait checks for it.
using PowerOffHandler = void (*)();
void SetPowerOffHandler(PowerOffHandler handler);
void CheckPowerOff();
// The reason of a power-off that is the jump to the processor's reset entry rather than a signal.
inline constexpr uint32_t MachineResetReason = 0x100;

// The reason is the signal that ended the run; the guests end with exit code 128 + reason.
void RequestPowerOff(uint32_t reason);
// 0 while the machine runs; then the signal (1..64) or MachineResetReason. Whatever else the
// block holds counts as SIGTERM.
uint32_t PowerOffReason();

// What the host needs to know of its own program at a power-off, kept in this process's memory:
// the child program it waits for (0 for none), and whether it has begun to end (its exit
// procedures run), which nothing may then cut short.
void NoteChildProgram(int pid);
int RunningChildProgram();
void NoteProgramEnding();
bool ProgramEnding();
