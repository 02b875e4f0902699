#include "platform/host/terminal_front_end.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/machine/machine.h"

namespace {

// How long the end waits for a terminal that does not read before it gives up on writing the
// rest of a frame and the sequence that leaves the alternate screen; the modes come back anyway.
constexpr uint64_t LeavePatienceNanos = 250000000ull;
constexpr uint64_t NanosPerMillisecond = 1000000ull;

void MakeNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
    throw MachineSetupError(std::string("the terminal cannot be made non-blocking: ") + std::strerror(errno));
}

}  // namespace

bool TerminalAnnouncesTrueColour() {
  const char* colourTerm = std::getenv("COLORTERM");
  if (colourTerm != nullptr && (std::strcmp(colourTerm, "truecolor") == 0 || std::strcmp(colourTerm, "24bit") == 0))
    return true;
  const char* term = std::getenv("TERM");
  return term != nullptr && (std::strstr(term, "direct") != nullptr || std::strstr(term, "truecolor") != nullptr);
}

TerminalFrontEnd::TerminalFrontEnd(int input, int output, bool trueColour, bool mouse)
    : Input(input), Output(output), TrueColour(trueColour), Mouse(mouse), LeaveSequence(TerminalLeaveSequence(mouse)) {
  Encoder.SetCapabilities(TerminalCapabilities{TrueColour, false});
  MakeNonBlocking(Input);
  if (Output != Input) MakeNonBlocking(Output);
  if (tcgetattr(Output, &SavedModes) != 0)
    throw MachineSetupError(std::string("the terminal's modes cannot be read: ") + std::strerror(errno));
  Take();
  Resize();
}

TerminalFrontEnd::~TerminalFrontEnd() {
  Restore();
  close(Input);
  if (Output != Input) close(Output);
}

void TerminalFrontEnd::Take() {
  termios raw = SavedModes;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(Output, TCSANOW, &raw) != 0)
    throw MachineSetupError(std::string("the terminal cannot be put in raw mode: ") + std::strerror(errno));
  Taken = true;
  Pending = TerminalEnterSequence(Mouse);
  PendingDone = 0;
  Encoder.Invalidate();
  WritePending();
}

void TerminalFrontEnd::GiveBack(uint64_t patienceNanos) {
  if (!Taken) return;
  // The rest of a frame first, so that no sequence is left cut off, then the way out; for as
  // long as the terminal takes them within the patience.
  Pending.erase(0, PendingDone);
  Pending += LeaveSequence;
  Pending += LastingPicture;
  LastingPicture.clear();
  PendingDone = 0;
  Waiting.reset();
  uint64_t deadline = MonotonicNanos() + patienceNanos;
  while (PendingOutput() > 0 && !TerminalGone) {
    WritePending();
    if (PendingOutput() == 0) break;
    uint64_t now = MonotonicNanos();
    if (now >= deadline) break;
    pollfd writable{Output, POLLOUT, 0};
    poll(&writable, 1, static_cast<int>((deadline - now + NanosPerMillisecond - 1) / NanosPerMillisecond));
  }
  Pending.clear();
  PendingDone = 0;
  // TCSANOW: the modes must come back even when the terminal never reads what was written.
  tcsetattr(Output, TCSANOW, &SavedModes);
  tcflush(Input, TCIFLUSH);
  Taken = false;
}

void TerminalFrontEnd::Restore() { GiveBack(LeavePatienceNanos); }

void TerminalFrontEnd::LeaveOnScreen(const ScreenImage& image) { LastingPicture = Encoder.EncodeLastingPicture(image); }

void TerminalFrontEnd::RestoreFromSignal() {
  if (!Taken) return;
  // write(), poll(), clock_gettime() and tcsetattr() only: all safe in a signal handler. A
  // terminal whose buffer is full gets the same patience as at any other end.
  const char* rest = LeaveSequence.data();
  size_t left = LeaveSequence.size();
  uint64_t deadline = MonotonicNanos() + LeavePatienceNanos;
  while (left > 0) {
    ssize_t written = write(Output, rest, left);
    if (written > 0) {
      rest += written;
      left -= static_cast<size_t>(written);
      continue;
    }
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
    uint64_t now = MonotonicNanos();
    if (now >= deadline) break;
    pollfd writable{Output, POLLOUT, 0};
    poll(&writable, 1, static_cast<int>((deadline - now + NanosPerMillisecond - 1) / NanosPerMillisecond));
  }
  tcsetattr(Output, TCSANOW, &SavedModes);
}

void TerminalFrontEnd::Suspend() {
  if (TerminalGone) return;
  GiveBack(LeavePatienceNanos);
}

void TerminalFrontEnd::Resume() {
  if (TerminalGone || Taken) return;
  try {
    Take();
  } catch (const MachineSetupError&) {
    TerminalGone = true;  // the terminal cannot be had again: as if it had gone away
  }
  Resize();
}

void TerminalFrontEnd::Resize() {
  winsize size{};
  if (ioctl(Output, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0)
    Encoder.SetTerminalSize(size.ws_col, size.ws_row);
  Encoder.Invalidate();
}

int TerminalFrontEnd::AddDescriptors(pollfd* descriptors, int room) {
  if (TerminalGone || room < 2) return 0;
  descriptors[0] = pollfd{Input, POLLIN, 0};
  descriptors[1] = pollfd{Output, static_cast<short>(PendingOutput() > 0 ? POLLOUT : 0), 0};
  return 2;
}

void TerminalFrontEnd::Service(const pollfd* descriptors, int count, uint64_t now,
                               std::vector<TerminalInputEvent>& events) {
  if (count < 2 || TerminalGone) return;
  if ((descriptors[1].revents & (POLLOUT | POLLERR | POLLHUP)) != 0 && PendingOutput() > 0) {
    WritePending();
    if (PendingOutput() == 0 && Waiting) {
      std::unique_ptr<ScreenImage> image = std::move(Waiting);
      Encode(*image, WaitingBells);
      WaitingBells = 0;
    }
  }
  if ((descriptors[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) return;
  char bytes[4096];
  ssize_t got = read(Input, bytes, sizeof bytes);
  if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
    TerminalGone = true;  // the terminal went away: nobody is left to type
    return;
  }
  if (got < 0) return;
  std::vector<TerminalInputEvent> decoded;
  Decoder.Feed(bytes, static_cast<size_t>(got), decoded);
  EscapeDeadline = Decoder.HasPending() ? now + Decoder.PendingTimeoutMilliseconds() * NanosPerMillisecond : NoDeadline;
  for (const TerminalInputEvent& event : decoded) {
    if (event.EventKind == TerminalInputEvent::Kind::SyncOutputReply) {
      Encoder.SetCapabilities(TerminalCapabilities{TrueColour, event.Supported});
    } else {
      events.push_back(event);
    }
  }
}

uint64_t TerminalFrontEnd::InputDeadline() const { return Decoder.HasPending() ? EscapeDeadline : NoDeadline; }

void TerminalFrontEnd::TakeHeldInput(std::vector<TerminalInputEvent>& events) {
  Decoder.FlushPending(events);
  EscapeDeadline = NoDeadline;
}

void TerminalFrontEnd::Present(const ScreenImage& image, uint32_t bells) {
  if (TerminalGone || !Taken) return;
  if (PendingOutput() > 0) {
    // The terminal has not taken the last frame yet: this one waits, in place of any other.
    if (!Waiting) Waiting = std::make_unique<ScreenImage>();
    *Waiting = image;
    WaitingBells += bells;
    return;
  }
  Encode(image, bells);
}

void TerminalFrontEnd::Encode(const ScreenImage& image, uint32_t bells) {
  Pending = Encoder.EncodeFrame(image);
  PendingDone = 0;
  if (bells > 0) Pending += '\a';  // one ring for however many came since the last frame
  WritePending();
}

void TerminalFrontEnd::WritePending() {
  while (PendingDone < Pending.size()) {
    ssize_t written = write(Output, Pending.data() + PendingDone, Pending.size() - PendingDone);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (written <= 0) {
      TerminalGone = true;
      Pending.clear();
      PendingDone = 0;
      return;
    }
    PendingDone += static_cast<size_t>(written);
  }
  Pending.clear();
  PendingDone = 0;
}

std::unique_ptr<TerminalFrontEnd> OpenControllingTerminal(bool mouse) {
  int input = open("/dev/tty", O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  int output = open("/dev/tty", O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (input < 0 || output < 0) {
    if (input >= 0) close(input);
    if (output >= 0) close(output);
    throw MachineSetupError("no terminal to show the screen on (VMQ_DISPLAY=headless runs without one)");
  }
  try {
    return std::make_unique<TerminalFrontEnd>(input, output, TerminalAnnouncesTrueColour(), mouse);
  } catch (...) {
    close(input);
    close(output);
    throw;
  }
}
