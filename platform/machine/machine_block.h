// The emulated PC's state outside any program: one block of shared memory that the first program
// creates and every program it starts inherits, as a DOS child shares the parent's screen,
// keyboard and mouse. Only plain data lives here; the code that works on it is in the guest
// services (platform/bios, platform/dos) and in the host (platform/host).
#pragma once

#include <atomic>
#include <cstdint>
#include <pthread.h>

inline constexpr uint32_t MachineMagic = 0x4D514D56;  // "VMQM" read little-endian
inline constexpr uint32_t MachineVersion = 7;

inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenTextRows = 25;
inline constexpr int ScreenCells = ScreenColumns * ScreenTextRows;

// One cell of colour text video memory: the CP437 character, then the attribute
// (bits 0-3 foreground, 4-6 background, 7 blink).
struct VideoCell {
  uint8_t Character;
  uint8_t Attribute;
};
static_assert(sizeof(VideoCell) == 2);

// What the scan-out shows. Guests write it directly; the host only reads it.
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

// The console device's ANSI interpreter keeps its state here, so that a sequence split over two
// writes, or over two programs, is still one sequence (platform/ansi).
inline constexpr int AnsiParameterLimit = 16;
struct ConsoleDeviceState {
  uint8_t Foreground;         // base colour 0-7 as a text colour; bright adds 8 to what is shown
  uint8_t Background;         // 0-7
  uint8_t Bright;
  uint8_t Blink;              // attribute bit 7
  uint8_t WrapOff;            // "\e[=7l": a byte drawn in column 80 leaves the cursor there
  uint8_t SavedColumn;        // the one saved position, 0-based
  uint8_t SavedRow;
  uint8_t ParserState;        // AnsiParserState
  uint8_t ParameterCount;     // parameters begun in the sequence being read
  uint8_t ParametersDropped;  // it has more than AnsiParameterLimit: the rest are not kept
  uint8_t Parameters[AnsiParameterLimit];
  uint32_t BytesPerSecond;    // pacing speed; 0 means as fast as possible
  uint64_t PaceDeadline;      // machine time at which the bytes written so far are done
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
  int32_t DisplayEventFd;  // guests post a count here when the display changed

  pthread_mutex_t InputLock;  // keyboard and mouse; process-shared and robust
  KeyboardState Keyboard;
  MouseState Mouse;
  std::atomic<uint32_t> InputGeneration;  // bumped on every key or pointer event (a futex word)
  std::atomic<uint32_t> InputPolls;       // bumped whenever a guest finds no input waiting

  std::atomic<uint32_t> DisplayGeneration;  // bumped when a guest published a change
  std::atomic<uint32_t> BellCount;          // BEL characters the console has sounded
  std::atomic<uint32_t> PowerOff;           // the host is ending the run: every guest ends

  DisplayState Display;
  // The display as it was last made known to the host, by whichever program did it: a program
  // that finds the display differs from this tells the host, also when a child changed the
  // screen meanwhile and the parent put it back as it had last published it.
  DisplayState PublishedDisplay;
  DacPorts Ports;
  ConsoleDeviceState ConsoleDevice;
  ClockState Clock;
};
