// The host loop: one thread that sleeps in poll() on the terminal, the signals, the guests'
// display notices and its next timer, and so costs nothing while the screen is unchanged and no
// key comes. It draws frames (at most about 70 a second, only when something changed), turns the
// terminal's input into keyboard and mouse events, and powers the machine off on a signal.
#include "platform/host/host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "platform/bios/keyboard_bios.h"
#include "platform/bios/mouse_driver.h"
#include "platform/host/screen_image.h"
#include "platform/host/terminal_decoder.h"
#include "platform/host/terminal_encoder.h"
#include "platform/machine/machine.h"

namespace {

constexpr uint64_t FrameIntervalNanos = 1000000000ull / 70;
// How long the guests get to end by themselves after a power-off before the host pulls the plug.
constexpr uint64_t PowerOffGraceNanos = 3000000000ull;

uint64_t NowNanos() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

// Everything the terminal front end holds. The descriptors and the saved modes are also read by
// the crash handler, so they are plain globals.
int TerminalInput = -1;
int TerminalOutput = -1;
termios SavedModes{};
bool TerminalTaken = false;
std::string LeaveSequence;

int SignalDescriptor = -1;
int StopPipe[2] = {-1, -1};
std::thread HostThread;
FrontEndKind HostKind = FrontEndKind::Headless;
struct sigaction PreviousCrashActions[NSIG];

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

void TakeTerminal() {
  termios raw = SavedModes;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(TerminalOutput, TCSAFLUSH, &raw);
  std::string enter = TerminalEnterSequence();
  WriteAll(TerminalOutput, enter.data(), enter.size());
  TerminalTaken = true;
}

void GiveTerminalBack() {
  if (!TerminalTaken) return;
  WriteAll(TerminalOutput, LeaveSequence.data(), LeaveSequence.size());
  tcsetattr(TerminalOutput, TCSAFLUSH, &SavedModes);
  TerminalTaken = false;
}

void CrashHandler(int signal, siginfo_t* info, void* context) {
  RestoreFrontEndFromSignal();
  struct sigaction& previous = PreviousCrashActions[signal];
  sigaction(signal, &previous, nullptr);
  if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
    previous.sa_sigaction(signal, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler != nullptr) {
    previous.sa_handler(signal);
  } else {
    raise(signal);
  }
}

void InstallCrashHandlers() {
  for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
    struct sigaction action{};
    action.sa_sigaction = CrashHandler;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &PreviousCrashActions[signal]);
  }
}

bool OpenTerminal() {
  TerminalInput = open("/dev/tty", O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  TerminalOutput = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (TerminalInput < 0 || TerminalOutput < 0 || tcgetattr(TerminalOutput, &SavedModes) != 0) {
    if (TerminalInput >= 0) close(TerminalInput);
    if (TerminalOutput >= 0) close(TerminalOutput);
    TerminalInput = TerminalOutput = -1;
    return false;
  }
  LeaveSequence = TerminalLeaveSequence();
  return true;
}

bool TerminalAnnouncesTrueColour() {
  const char* colourTerm = std::getenv("COLORTERM");
  if (colourTerm != nullptr && (std::strcmp(colourTerm, "truecolor") == 0 || std::strcmp(colourTerm, "24bit") == 0))
    return true;
  const char* term = std::getenv("TERM");
  return term != nullptr && (std::strstr(term, "direct") != nullptr || std::strstr(term, "truecolor") != nullptr);
}

// The state of the host loop.
class HostLoop {
 public:
  HostLoop() {
    Encoder.SetCapabilities(TerminalCapabilities{TerminalAnnouncesTrueColour(), false});
    UpdateTerminalSize();
  }

  void Run() {
    bool stopping = false;
    while (!stopping) {
      uint64_t now = NowNanos();
      pollfd fds[4];
      int count = 0;
      fds[count++] = pollfd{StopPipe[0], POLLIN, 0};
      fds[count++] = pollfd{SignalDescriptor, POLLIN, 0};
      // The display notice is listened to only once a frame may be drawn: that is the frame limit.
      fds[count++] = pollfd{Machine().DisplayEventFd, static_cast<short>(Terminal() && FrameDue(now) ? POLLIN : 0), 0};
      if (Terminal()) fds[count++] = pollfd{TerminalInput, POLLIN, 0};
      int timeout = TimeoutMilliseconds(now);
      int ready = poll(fds, static_cast<nfds_t>(count), timeout);
      if (ready < 0 && errno != EINTR) break;
      now = NowNanos();
      if ((fds[0].revents & POLLIN) != 0) stopping = true;
      if ((fds[1].revents & POLLIN) != 0) HandleSignals();
      if ((fds[2].revents & POLLIN) != 0) {
        uint64_t posted = 0;
        [[maybe_unused]] ssize_t got = read(Machine().DisplayEventFd, &posted, sizeof posted);
        DisplayDirty = true;
      }
      if (Terminal() && count > 3 && (fds[3].revents & (POLLIN | POLLHUP | POLLERR)) != 0) ReadTerminal(now);
      if (Terminal() && Decoder.HasPending() && now >= EscapeDeadline) {
        std::vector<TerminalInputEvent> events;
        Decoder.FlushPending(events);
        Apply(events);
      }
      if (PowerOffAt != 0 && now >= PowerOffAt) PullThePlug();
      if (Terminal()) DrawIfDue(now);
    }
    if (Terminal()) DrawFrame(NowNanos());
  }

 private:
  bool Terminal() const { return HostKind == FrontEndKind::Terminal && !TerminalGone; }

  bool FrameDue(uint64_t now) const { return now >= LastFrame + FrameIntervalNanos; }

  int TimeoutMilliseconds(uint64_t now) const {
    uint64_t wake = UINT64_MAX;
    if (Terminal()) {
      if (!FrameDue(now)) {
        wake = LastFrame + FrameIntervalNanos;  // then the display notice is listened to again
      } else if (DisplayDirty || Resized || Machine().BellCount.load(std::memory_order_relaxed) != BellsRung) {
        wake = now;
      }
      if (Blinking) wake = std::min(wake, NextBlink);
      if (Decoder.HasPending()) wake = std::min(wake, EscapeDeadline);
    }
    if (PowerOffAt != 0) wake = std::min(wake, PowerOffAt);
    if (wake == UINT64_MAX) return -1;
    if (wake <= now) return 0;
    return static_cast<int>((wake - now + 999999) / 1000000);
  }

  void DrawIfDue(uint64_t now) {
    bool blinkDue = Blinking && now >= NextBlink;
    if (!FrameDue(now)) return;
    uint32_t bells = Machine().BellCount.load(std::memory_order_relaxed);
    if (DisplayDirty || Resized || blinkDue || bells != BellsRung) DrawFrame(now);
  }

  void DrawFrame(uint64_t now) {
    const DisplayState& display = Machine().Display;
    Blinking = DisplayHasBlinkingCells(display);
    if (Blinking && now >= NextBlink) {
      BlinkOff = !BlinkOff;
      NextBlink = now + BlinkHalfPeriodNanos;
    }
    ResolveScreen(display, Blinking && BlinkOff, Image);
    std::string frame = Encoder.EncodeFrame(Image);
    uint32_t bells = Machine().BellCount.load(std::memory_order_relaxed);
    if (bells != BellsRung) {
      frame += '\a';
      BellsRung = bells;
    }
    if (!frame.empty() && !WriteAll(TerminalOutput, frame.data(), frame.size())) TerminalGone = true;
    LastFrame = now;
    DisplayDirty = false;
    Resized = false;
  }

  void UpdateTerminalSize() {
    if (HostKind != FrontEndKind::Terminal) return;
    winsize size{};
    if (ioctl(TerminalOutput, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0)
      Encoder.SetTerminalSize(size.ws_col, size.ws_row);
    Resized = true;
  }

  void ReadTerminal(uint64_t now) {
    char bytes[4096];
    ssize_t got = read(TerminalInput, bytes, sizeof bytes);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
      TerminalGone = true;  // the terminal went away: nobody is left to type
      BeginPowerOff(SIGHUP);
      return;
    }
    if (got < 0) return;
    std::vector<TerminalInputEvent> events;
    Decoder.Feed(bytes, static_cast<size_t>(got), events);
    if (Decoder.HasPending()) EscapeDeadline = now + Decoder.PendingTimeoutMilliseconds() * 1000000ull;
    Apply(events);
  }

  void Apply(const std::vector<TerminalInputEvent>& events) {
    for (const TerminalInputEvent& event : events) {
      switch (event.EventKind) {
        case TerminalInputEvent::Kind::Key:
          KeyboardPressKey(event.KeyWord);
          break;
        case TerminalInputEvent::Kind::CtrlBreak:
          KeyboardBreak();
          break;
        case TerminalInputEvent::Kind::Mouse:
          // The terminal reports where the pointer is; the mouse driver counts how far it moved.
          if (PointerKnown && (event.Column != PointerColumn || event.Row != PointerRow))
            MouseHardwareMove(event.Column - PointerColumn, event.Row - PointerRow);
          PointerColumn = event.Column;
          PointerRow = event.Row;
          PointerKnown = true;
          MouseHardwareButtons(event.Buttons);
          break;
        case TerminalInputEvent::Kind::SyncOutputReply:
          Encoder.SetCapabilities(TerminalCapabilities{TerminalAnnouncesTrueColour(), event.Supported});
          break;
      }
    }
  }

  void HandleSignals() {
    signalfd_siginfo info{};
    while (read(SignalDescriptor, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      switch (info.ssi_signo) {
        case SIGWINCH:
          UpdateTerminalSize();
          break;
        case SIGTSTP:
          if (HostKind == FrontEndKind::Terminal && !TerminalGone) {
            GiveTerminalBack();
            kill(getpid(), SIGSTOP);
          }
          break;
        case SIGCONT:
          if (HostKind == FrontEndKind::Terminal && !TerminalGone && !TerminalTaken) {
            TakeTerminal();
            Encoder.Invalidate();
            UpdateTerminalSize();
          }
          break;
        case SIGHUP:
          TerminalGone = true;
          BeginPowerOff(SIGHUP);
          break;
        default:
          BeginPowerOff(static_cast<int>(info.ssi_signo));
      }
    }
  }

  void BeginPowerOff(int signal) {
    if (PowerOffAt != 0) return;
    RequestPowerOff(static_cast<uint32_t>(signal));
    PowerOffAt = NowNanos() + PowerOffGraceNanos;
  }

  // The guests did not end in time: the terminal comes back and the process ends.
  [[noreturn]] void PullThePlug() {
    if (HostKind == FrontEndKind::Terminal) GiveTerminalBack();
    _exit(128 + static_cast<int>(Machine().PowerOff.load()));
  }

  TerminalFrameEncoder Encoder;
  TerminalInputDecoder Decoder;
  ScreenImage Image{};
  uint64_t LastFrame = 0;
  uint64_t NextBlink = 0;
  uint64_t EscapeDeadline = 0;
  uint64_t PowerOffAt = 0;
  uint32_t BellsRung = 0;
  bool DisplayDirty = true;
  bool Resized = true;
  bool Blinking = false;
  bool BlinkOff = false;
  bool TerminalGone = false;
  bool PointerKnown = false;
  int PointerColumn = 0;
  int PointerRow = 0;
};

}  // namespace

FrontEndKind FrontEndFromEnvironment() {
  const char* display = std::getenv("VMQ_DISPLAY");
  if (display != nullptr && std::strcmp(display, "headless") == 0) return FrontEndKind::Headless;
  return FrontEndKind::Terminal;
}

void StartHost(FrontEndKind kind) {
  HostKind = kind;
  if (kind == FrontEndKind::Terminal) {
    if (!OpenTerminal()) {
      std::fprintf(stderr, "vmq: no terminal to show the screen on (VMQ_DISPLAY=headless runs without one)\n");
      std::exit(1);
    }
    InstallCrashHandlers();
    TakeTerminal();
  }
  MouseHardwarePresent(true);
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT}) sigaddset(&set, signal);
  SignalDescriptor = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (pipe2(StopPipe, O_CLOEXEC) != 0) std::exit(1);
  HostThread = std::thread([] {
    HostLoop loop;
    loop.Run();
  });
}

void StopHost() {
  if (!HostThread.joinable()) return;
  char stop = 1;
  [[maybe_unused]] ssize_t written = write(StopPipe[1], &stop, 1);
  HostThread.join();
  if (HostKind == FrontEndKind::Terminal) {
    GiveTerminalBack();
    close(TerminalInput);
    close(TerminalOutput);
  }
  close(StopPipe[0]);
  close(StopPipe[1]);
  close(SignalDescriptor);
}

void RestoreFrontEndFromSignal() {
  if (HostKind != FrontEndKind::Terminal || TerminalOutput < 0 || !TerminalTaken) return;
  // write() and tcsetattr() only: both are safe in a signal handler.
  [[maybe_unused]] ssize_t written = write(TerminalOutput, LeaveSequence.data(), LeaveSequence.size());
  tcsetattr(TerminalOutput, TCSAFLUSH, &SavedModes);
}
