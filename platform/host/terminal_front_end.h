// The terminal front end: raw mode and the alternate screen on the terminal the program was
// started in, frames as the encoder makes them, keys and pointer reports as the decoder reads
// them. Output never blocks the host loop: a terminal that does not read (a frozen window, a
// stalled link) keeps the rest of a frame waiting, and only the newest frame is drawn once it
// reads again.
#pragma once

#include <termios.h>

#include <atomic>
#include <memory>
#include <string>

#include "platform/host/front_end.h"
#include "platform/host/terminal_encoder.h"

class TerminalFrontEnd : public FrontEnd {
 public:
  // Over descriptors of a terminal (both may be the same); they are made non-blocking and closed
  // with the front end. Takes the terminal, with its pointer reports when mouse is set: throws
  // MachineSetupError when it cannot.
  TerminalFrontEnd(int input, int output, bool trueColour, bool mouse = true);
  ~TerminalFrontEnd() override;
  TerminalFrontEnd(const TerminalFrontEnd&) = delete;
  TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

  int AddDescriptors(pollfd* descriptors, int room) override;
  void Service(const pollfd* descriptors, int count, uint64_t now, std::vector<TerminalInputEvent>& events) override;
  uint64_t InputDeadline() const override;
  void TakeHeldInput(std::vector<TerminalInputEvent>& events) override;
  bool ShowsFrames() const override { return true; }
  void Present(const ScreenImage& image, uint32_t bells) override;
  bool HasPointer() const override { return Mouse; }
  bool ShowsNotice() const override { return Encoder.TerminalTooSmall(); }
  bool Gone() const override { return TerminalGone; }
  void Resize() override;
  void Suspend() override;
  void Resume() override;
  void Restore() override;
  void RestoreFromSignal() override;
  void LeaveOnScreen(const ScreenImage& image) override;

  // Bytes of a frame still to be written (for the tests).
  size_t PendingOutput() const { return Pending.size() - PendingDone; }

 private:
  void Take();
  void GiveBack(uint64_t patienceNanos);
  void WritePending();
  void Encode(const ScreenImage& image, uint32_t bells);

  int Input;
  int Output;
  bool TrueColour;
  bool Mouse;
  termios SavedModes{};
  std::atomic<bool> Taken{false};
  std::string LeaveSequence;
  std::string LastingPicture;  // written after the way out at the end, once
  TerminalFrameEncoder Encoder;
  TerminalInputDecoder Decoder;
  uint64_t EscapeDeadline = NoDeadline;
  std::string Pending;
  size_t PendingDone = 0;
  std::unique_ptr<ScreenImage> Waiting;  // the newest image while a frame is still being written
  uint32_t WaitingBells = 0;
  bool TerminalGone = false;
};

// The terminal the program was started in (/dev/tty), with or without the pointer. Throws
// MachineSetupError without one.
std::unique_ptr<TerminalFrontEnd> OpenControllingTerminal(bool mouse);

// Whether the environment says the terminal shows 24-bit colour (COLORTERM, TERM).
bool TerminalAnnouncesTrueColour();
