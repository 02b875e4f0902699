// The host loop: one thread that waits on the front end's descriptors, the signals, the guests'
// notices and its next timer, and so costs nothing while the screen is unchanged and no key
// comes. It draws the frames the guests publish (at most about 70 a second, only when something
// changed), blinks as the VGA does, turns the front end's input into keyboard and mouse events,
// and powers the machine off on a signal.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/host/front_end.h"
#include "platform/host/screen_image.h"
#include "platform/machine/clock.h"

// Where the loop's signals come from: a signalfd on the host, a pipe in the tests.
class SignalSource {
 public:
  virtual ~SignalSource() = default;
  virtual int Descriptor() const = 0;
  // The next signal that came, or 0 for none.
  virtual int Take() = 0;
};

// What the loop cannot do itself without ending the tests that drive it.
struct HostLoopActions {
  // After the front end was given back for SIGTSTP: the process stops until SIGCONT.
  std::function<void()> StopProcess;
  // Sends the signal to the child program the host's own program waits for, if there is one.
  std::function<void(int signal)> SignalChild;
  // Whether the host's own program has begun to end: its exit procedures run.
  std::function<bool()> ProgramEnding;
  // The host's own program did not begin to end in time: the front end is given back and the
  // process ends with this exit code.
  std::function<void(int exitCode)> PullThePlug;
};

inline constexpr uint64_t FrameIntervalNanos = 1000000000ull / 70;
// A power-off, step by step: the guests get this long to end by themselves (a stopped child is
// woken for it); then a child that is still there is ended, and the host's own program gets as
// long again to begin its end. Its exit procedures (the renames back among them) are never cut
// short; a program that has not begun to end by then is.
inline constexpr uint64_t PowerOffGraceNanos = 3000000000ull;

class HostLoop {
 public:
  HostLoop(FrontEnd& frontEnd, Clock& clock, SignalSource& signals, int noticeDescriptor, int stopDescriptor,
           HostLoopActions actions);

  // One turn: waits for whatever comes next, then acts on it. False once the stop descriptor
  // became readable; the last frame is then drawn.
  bool RunOnce();
  void Run();

  // For the tests: when the loop would wake next by itself (NoDeadline: only for a descriptor).
  uint64_t NextWake() const { return WakeAt; }

 private:
  uint64_t Deadline(uint64_t now) const;
  bool FrameDue(uint64_t now) const { return !FrameDrawn || now >= LastFrame + FrameIntervalNanos; }
  void HandleSignals();
  void BeginPowerOff(int signal);
  void NextPowerOffStep(uint64_t now);
  void Apply(const std::vector<TerminalInputEvent>& events);
  void DrawIfDue(uint64_t now, bool force);

  FrontEnd& Front;
  Clock& TheClock;
  SignalSource& Signals;
  int Notices;
  int Stop;
  HostLoopActions Actions;

  ScreenImage Image{};
  DisplayState Frame{};
  uint32_t ShownSequence = 0;
  bool FrameKnown = false;
  bool FrameDrawn = false;
  bool NoticePending = true;  // a frame may be waiting from before the loop began
  bool RepaintWanted = true;
  uint64_t LastFrame = 0;
  bool Blinking = false;
  bool BlinkOff = false;
  uint64_t RetryFrameAt = NoDeadline;
  uint64_t PowerOffAt = NoDeadline;
  enum class PowerOffStep { None, Grace, ChildEnded, Ending } PowerOffStage = PowerOffStep::None;
  uint32_t BellsRung = 0;
  uint64_t WakeAt = NoDeadline;
  bool PointerKnown = false;
  int PointerColumn = 0;
  int PointerRow = 0;
};

// The VGA blinks text on a 32-frame period of its 70 Hz refresh: 16 frames shown, 16 not, counted
// from power-on.
bool BlinkPhaseOff(uint64_t now);
uint64_t NextBlinkChange(uint64_t now);
