// Power-on and hand-over of the emulated PC, its clock, and the two ways a guest and the host
// tell each other that something happened: the display changed, input arrived.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine/machine_block.h"

// The descriptor of the machine block is handed to every program started on the machine
// through this environment variable.
inline constexpr const char* MachineEnvironmentVariable = "VMQ_MACHINE_FD";

// The console device's speed unless VMQ_ANSI_BPS says otherwise: a pause of 1600 cursor saves
// (4800 bytes) lasts about a second and a half, a typed character with its run of saves about a
// fiftieth of a second, and a picture row of 75 bytes a frame and a half, so that pictures build
// up row by row.
inline constexpr uint32_t DefaultAnsiBytesPerSecond = 3600;

struct MachineSettings {
  bool TurboClock = false;
  uint32_t AnsiBytesPerSecond = 0;
  std::string PromptLine;  // what the DOS prompt shows on row 1 at power-on
};

// The settings of a new machine as the environment gives them (VMQ_CLOCK, VMQ_ANSI_BPS).
MachineSettings MachineSettingsFromEnvironment();

// Creates a new machine in a memfd (mode 0600) and maps it; this process becomes its host.
void PowerOnMachine(const MachineSettings& settings);

// Maps the machine named by the environment, if there is one. Returns false when there is none.
// A block of another version or size is refused: the program says so and ends.
bool AttachInheritedMachine();

// Gives up this process's mapping (tests that power on several machines in turn).
void DetachMachine();

bool MachineRunning();
bool IsMachineHost();
MachineBlock& Machine();
int MachineDescriptor();

// Puts the cells, cursor, palette and DAC into the state of a fresh video mode 3.
void ResetDisplayForMode3(DisplayState& display);
// The default VGA DAC contents and attribute palette of the colour text modes.
void LoadDefaultPalette(DisplayState& display);

// The machine clock: nanoseconds since power-on, real or turbo.
uint64_t MachineNanos();
void MachineSleepUntil(uint64_t deadline);
void MachineSleepFor(uint64_t nanos);

// Makes what this process wrote to the display visible: when the display differs from what this
// process last published, the host is told. Every wait of the guest services calls it, so a
// program never needs to.
void PublishDisplay();

// Input events: the host calls SignalInput after it changed the keyboard or mouse state; a guest
// with nothing to do waits in WaitForInput until the generation moves on, or the timeout passes.
void SignalInput();
void WaitForInput(uint32_t seenGeneration, uint64_t timeoutNanos);

// Scoped lock over the keyboard and mouse state.
class InputLockGuard {
 public:
  InputLockGuard();
  ~InputLockGuard();
  InputLockGuard(const InputLockGuard&) = delete;
  InputLockGuard& operator=(const InputLockGuard&) = delete;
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
