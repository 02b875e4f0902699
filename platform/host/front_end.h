// What the host shows the screen on and takes its input from, behind one interface: the terminal
// (the default), headless (tests and CI) and, in the host loop's own tests, a fake. The host loop
// waits on a front end's descriptors, lets it read what came, hands it frames, and gives it back
// at the end.
#pragma once

#include <poll.h>

#include <cstdint>
#include <vector>

#include "platform/host/screen_image.h"
#include "platform/host/terminal_decoder.h"
#include "platform/machine/clock.h"

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Puts the descriptors the host loop is to wait on into the room given; returns how many.
  virtual int AddDescriptors(pollfd* descriptors, int room) = 0;
  // After the wait: acts on what those descriptors (in the order they were added) are ready
  // for, and adds the keys, Ctrl-Breaks and pointer reports that came.
  virtual void Service(const pollfd* descriptors, int count, uint64_t now, std::vector<TerminalInputEvent>& events) = 0;
  // When input held back (an escape sequence that may go on) is to be taken as typed.
  virtual uint64_t InputDeadline() const { return NoDeadline; }
  virtual void TakeHeldInput(std::vector<TerminalInputEvent>& /*events*/) {}

  // Whether frames are shown at all; a front end that shows none is never handed one.
  virtual bool ShowsFrames() const = 0;
  // Shows the image, ringing the bell so many times with it. Never blocks: what cannot be
  // written yet waits, and a newer image takes the place of one that has not begun.
  virtual void Present(const ScreenImage& image, uint32_t bells) = 0;
  // Whether the user has a pointer that reaches the program.
  virtual bool HasPointer() const = 0;
  // Whether a notice stands in place of the screen (the terminal is too small for it): what the
  // user types then was not meant for a screen they cannot see.
  virtual bool ShowsNotice() const { return false; }
  // The front end went away (the terminal closed): nobody is left to type or to look.
  virtual bool Gone() const = 0;

  virtual void Resize() {}
  // Given back for a while (the user stopped the program) and taken again, repainted.
  virtual void Suspend() {}
  virtual void Resume() {}
  // Given back as it was found, at the end.
  virtual void Restore() = 0;
  // Before Restore, at a program's own end: the last screen to leave in the user's own screen, as
  // DOS left a program's last screen on the display.
  virtual void LeaveOnScreen(const ScreenImage& /*image*/) {}
  // The same from a signal handler: async-signal-safe calls only.
  virtual void RestoreFromSignal() = 0;
};

// No screen and no keyboard of its own: tests type through the machine's keyboard.
class HeadlessFrontEnd : public FrontEnd {
 public:
  int AddDescriptors(pollfd*, int) override { return 0; }
  void Service(const pollfd*, int, uint64_t, std::vector<TerminalInputEvent>&) override {}
  bool ShowsFrames() const override { return false; }
  void Present(const ScreenImage&, uint32_t) override {}
  bool HasPointer() const override { return true; }
  bool Gone() const override { return false; }
  void Restore() override {}
  void RestoreFromSignal() override {}
};
