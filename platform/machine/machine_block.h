// The emulated PC's state outside any program: one block of shared memory that the first program
// creates and every program it starts inherits, as a DOS child shares the parent's screen,
// keyboard and mouse. Only plain data lives here; the code that works on it is in the guest
// services (platform/bios, platform/dos) and in the host (platform/host).
//
// Every program on the machine can write every byte of the block, so whatever one program
// writes and another reads is checked or clamped by the reader; the host keeps its own
// descriptors in its own memory.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <pthread.h>

#include "platform/ansi/console_device_state.h"
#include "platform/pc/pc_types.h"

inline constexpr uint32_t MachineMagic = 0x4D514D56;  // "VMQM" read little-endian
inline constexpr uint32_t MachineVersion = 8;

// What the scan-out shows: text video memory, the CRT controller's cursor, the mode, the
// attribute controller and the DAC. Guests write it directly and publish it whole as a frame
// (PublishedFrame); the host never reads it, only the frames.
struct DisplayState {
  VideoCell Cells[ScreenCells];
  uint8_t CursorColumn;      // BIOS cursor, 0-based
  uint8_t CursorRow;
  uint8_t CursorStartLine;   // bit 5 set: cursor off
  uint8_t CursorEndLine;
  uint8_t VideoMode;
  uint8_t BlinkEnabled;      // attribute bit 7 blinks (VGA default) rather than brightening
  uint8_t AttributePalette[16];  // text colour -> DAC entry
  uint8_t Dac[256][3];           // six-bit intensities
};

// The last display a guest published, whole: the words of a DisplayState under a sequence
// counter that is odd while a guest writes them. A reader copies the words and takes the copy
// only when the counter was even and the same before and after.
inline constexpr size_t FrameWords = (sizeof(DisplayState) + 7) / 8;
struct PublishedFrame {
  std::atomic<uint32_t> Sequence;
  std::atomic<uint64_t> Words[FrameWords];
};

// The VGA DAC's index registers, which the port interface steps as bytes go through 3C9h.
struct DacPorts {
  uint8_t ReadIndex;
  uint8_t ReadComponent;
  uint8_t WriteIndex;
  uint8_t WriteComponent;
  uint8_t LastRetraceBit;  // for the retrace wait, see ReadRetraceStatus
};

inline constexpr int KeyBufferSlots = 16;  // as the BIOS: fifteen keys fit

struct KeyboardState {
  uint16_t Words[KeyBufferSlots];  // BIOS key words: scan code high, character low
  uint8_t Head;
  uint8_t Tail;
  uint8_t BreakPending;  // Ctrl-Break seen and not yet acted on
};

inline constexpr int MouseButtonCount = 3;  // left, right, middle as the driver numbers them

struct MouseState {
  uint8_t Present;          // the front end reports a pointer
  int16_t X, Y;             // on the 640 x 200 grid
  uint16_t HeldButtons;     // bit 0 left, bit 1 right, bit 2 middle: what the user holds now
  uint16_t PressCount[MouseButtonCount];
  int16_t PressX[MouseButtonCount], PressY[MouseButtonCount];
};

struct ClockState {
  uint8_t Turbo;                      // waits take no real time
  std::atomic<uint64_t> VirtualNanos; // the turbo clock's time
  uint64_t RealEpochNanos;            // CLOCK_MONOTONIC at power-on
};

struct MachineBlock {
  uint32_t Magic;
  uint32_t Version;
  uint32_t Size;
  int32_t HostPid;
  // The descriptor guests post their display notices to. A guest takes it once, when it
  // attaches, and checks that it is an event descriptor; the host reads its own copy.
  int32_t DisplayNoticeFd;

  pthread_mutex_t InputLock;  // keyboard and mouse; process-shared and robust
  KeyboardState Keyboard;
  MouseState Mouse;
  std::atomic<uint32_t> InputGeneration;  // bumped on every key or pointer event (a futex word)
  // Guests blocked in the input wait, which they enter only when no key is waiting: a program
  // counted here has taken every key it was given and waits for the next.
  std::atomic<uint32_t> InputWaiters;
  std::atomic<uint32_t> InputWaitSeen;  // the generation the latest of them had seen

  std::atomic<uint32_t> BellCount;  // the times the PC's bell was rung
  // The host is ending the run: every guest ends. The reason, a signal number or
  // MachineResetReason, is also a futex word that every sleep of a guest waits on.
  std::atomic<uint32_t> PowerOff;

  pthread_mutex_t PublishLock;  // one publisher at a time; process-shared and robust
  DisplayState Display;
  PublishedFrame Published;
  DacPorts Ports;
  ConsoleDeviceState ConsoleDevice;
  ClockState Clock;
};

// Atomics in the block are shared between processes and used as futex words: they must be
// plain words of memory, never a lock of the library's.
static_assert(std::atomic<uint32_t>::is_always_lock_free);
static_assert(std::atomic<uint64_t>::is_always_lock_free);
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
static_assert(sizeof(std::atomic<uint64_t>) == sizeof(uint64_t));
static_assert(alignof(MachineBlock) >= alignof(uint64_t));
