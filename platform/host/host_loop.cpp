#include "platform/host/host_loop.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/bios/keyboard_bios.h"
#include "platform/bios/mouse_driver.h"
#include "platform/machine/machine.h"

namespace {

// A frame that a guest was writing every time the host looked is looked for again this soon.
constexpr uint64_t TornFrameRetryNanos = 1000000ull;
constexpr int DescriptorRoom = 8;

}  // namespace

bool BlinkPhaseOff(uint64_t now) { return ((now / BlinkHalfPeriodNanos) & 1) != 0; }

uint64_t NextBlinkChange(uint64_t now) { return (now / BlinkHalfPeriodNanos + 1) * BlinkHalfPeriodNanos; }

HostLoop::HostLoop(FrontEnd& frontEnd, Clock& clock, SignalSource& signals, int noticeDescriptor, int stopDescriptor,
                   HostLoopActions actions)
    : Front(frontEnd),
      TheClock(clock),
      Signals(signals),
      Notices(noticeDescriptor),
      Stop(stopDescriptor),
      Actions(std::move(actions)),
      BellsRung(Machine().BellCount.load(std::memory_order_relaxed)) {}

void HostLoop::Run() {
  while (RunOnce()) {
  }
}

uint64_t HostLoop::Deadline(uint64_t now) const {
  uint64_t wake = NoDeadline;
  if (Front.ShowsFrames()) {
    bool wanted = NoticePending || RepaintWanted;
    // Until a frame may be drawn again the notices are not listened to (that is the frame
    // limit): the loop wakes when the interval is over and listens again.
    if (!FrameDue(now)) {
      wake = LastFrame + FrameIntervalNanos;
    } else if (wanted) {
      wake = now;
    }
    if (Blinking) wake = std::min(wake, NextBlinkChange(now));
    wake = std::min(wake, RetryFrameAt);
  }
  wake = std::min(wake, Front.InputDeadline());
  wake = std::min(wake, PowerOffAt);
  return wake;
}

bool HostLoop::RunOnce() {
  uint64_t now = TheClock.Now();
  pollfd descriptors[DescriptorRoom];
  int count = 0;
  descriptors[count++] = pollfd{Stop, POLLIN, 0};
  descriptors[count++] = pollfd{Signals.Descriptor(), POLLIN, 0};
  bool listening = !Front.ShowsFrames() || FrameDue(now);
  descriptors[count++] = pollfd{Notices, static_cast<short>(listening ? POLLIN : 0), 0};
  int frontFirst = count;
  int frontCount = Front.AddDescriptors(descriptors + count, DescriptorRoom - count);
  count += frontCount;
  WakeAt = Deadline(now);
  int ready = TheClock.WaitForDescriptors(descriptors, count, WakeAt);
  if (ready < 0 && errno != EINTR) return false;
  now = TheClock.Now();
  if ((descriptors[0].revents & POLLIN) != 0) {
    if (Front.ShowsFrames()) DrawIfDue(now, true);
    return false;
  }
  if ((descriptors[1].revents & POLLIN) != 0) HandleSignals();
  if ((descriptors[2].revents & POLLIN) != 0) {
    uint64_t posted = 0;
    [[maybe_unused]] ssize_t got = read(Notices, &posted, sizeof posted);
    NoticePending = true;
  }
  std::vector<TerminalInputEvent> events;
  if (frontCount > 0) Front.Service(descriptors + frontFirst, frontCount, now, events);
  if (Front.InputDeadline() <= now) Front.TakeHeldInput(events);
  Apply(events);
  if (Front.Gone()) BeginPowerOff(SIGHUP);
  if (now >= PowerOffAt) NextPowerOffStep(now);
  if (Front.ShowsFrames()) DrawIfDue(now, false);
  return true;
}

void HostLoop::DrawIfDue(uint64_t now, bool force) {
  if (!force && !FrameDue(now)) return;
  bool blinkChanged = Blinking && BlinkPhaseOff(now) != BlinkOff;
  uint32_t bells = Machine().BellCount.load(std::memory_order_relaxed);
  bool bellsDue = bells != BellsRung;
  bool retry = RetryFrameAt <= now;
  if (!force && !NoticePending && !RepaintWanted && !blinkChanged && !bellsDue && !retry) return;
  bool newFrame = false;
  if (NoticePending || retry || force || !FrameKnown) {
    uint32_t sequence = 0;
    if (ReadPublishedFrame(Frame, sequence)) {
      newFrame = !FrameKnown || sequence != ShownSequence;
      ShownSequence = sequence;
      FrameKnown = true;
      RetryFrameAt = NoDeadline;
    } else {
      RetryFrameAt = now + TornFrameRetryNanos;
    }
    NoticePending = false;
  }
  if (!FrameKnown) return;
  if (!newFrame && !RepaintWanted && !blinkChanged && !bellsDue) return;  // nothing to be seen changed
  Blinking = DisplayHasBlinkingCells(Frame);
  BlinkOff = Blinking && BlinkPhaseOff(now);
  ResolveScreen(Frame, BlinkOff, Image);
  // However many times the bell rang since the last frame, it rings once with this one.
  Front.Present(Image, bellsDue ? 1 : 0);
  BellsRung = bells;
  LastFrame = now;
  FrameDrawn = true;
  RepaintWanted = false;
}

void HostLoop::HandleSignals() {
  for (int signal = Signals.Take(); signal != 0; signal = Signals.Take()) {
    switch (signal) {
      case SIGWINCH:
        Front.Resize();
        RepaintWanted = true;
        break;
      case SIGTSTP:
        if (!Front.Gone()) {
          Front.Suspend();
          if (Actions.StopProcess) Actions.StopProcess();
        }
        break;
      case SIGCONT:
        Front.Resume();
        RepaintWanted = true;
        break;
      default:
        BeginPowerOff(signal);
    }
  }
}

void HostLoop::BeginPowerOff(int signal) {
  if (PowerOffStage != PowerOffStep::None) return;
  if (PowerOffReason() == 0) RequestPowerOff(static_cast<uint32_t>(signal));
  if (Actions.SignalChild) Actions.SignalChild(SIGCONT);  // a stopped child ends by itself too
  PowerOffStage = PowerOffStep::Grace;
  PowerOffAt = TheClock.Now() + PowerOffGraceNanos;
}

void HostLoop::NextPowerOffStep(uint64_t now) {
  PowerOffAt = NoDeadline;
  switch (PowerOffStage) {
    case PowerOffStep::Grace:
      // The child did not end: it is ended, and the program that waits for it goes on to its end.
      if (Actions.SignalChild) Actions.SignalChild(SIGKILL);
      PowerOffStage = PowerOffStep::ChildEnded;
      PowerOffAt = now + PowerOffGraceNanos;
      break;
    case PowerOffStep::ChildEnded:
      if (Actions.ProgramEnding && Actions.ProgramEnding()) {
        PowerOffStage = PowerOffStep::Ending;  // its exit procedures finish, then it stops the host
      } else {
        Actions.PullThePlug(128 + static_cast<int>(PowerOffReason()));
      }
      break;
    default:
      break;
  }
}

void HostLoop::Apply(const std::vector<TerminalInputEvent>& events) {
  // Keys and the pointer under the notice were aimed at a screen nobody sees: they are dropped,
  // so that nothing goes by unseen. Ctrl-C still breaks, the way out a user may look for there.
  bool screenHidden = Front.ShowsNotice();
  for (const TerminalInputEvent& event : events) {
    switch (event.EventKind) {
      case TerminalInputEvent::Kind::Key:
        if (!screenHidden) KeyboardPressKey(event.KeyWord);
        break;
      case TerminalInputEvent::Kind::CtrlBreak:
        KeyboardBreak();
        break;
      case TerminalInputEvent::Kind::Mouse:
        if (screenHidden) {
          PointerKnown = false;  // the first report after the notice is where the pointer is
          break;
        }
        // The terminal reports where the pointer is; the mouse driver counts how far it moved.
        if (PointerKnown && (event.Column != PointerColumn || event.Row != PointerRow))
          MouseHardwareMove(event.Column - PointerColumn, event.Row - PointerRow);
        PointerColumn = event.Column;
        PointerRow = event.Row;
        PointerKnown = true;
        MouseHardwareButtons(event.Buttons);
        break;
      case TerminalInputEvent::Kind::SyncOutputReply:
        break;
    }
  }
}
