// The host's start and end: the front end, the signals it takes from its own loop, the crash
// handlers that give the terminal back, and the loop's thread.
#include "platform/host/host.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "platform/bios/mouse_driver.h"
#include "platform/host/host_loop.h"
#include "platform/host/locale_character_set.h"
#include "platform/host/screen_image.h"
#include "platform/host/terminal_front_end.h"
#include "platform/machine/machine.h"

namespace {

// The signals of a signalfd, one at a time.
class SignalDescriptorSource : public SignalSource {
 public:
  // Borrows the descriptor: there is no destructor that closes it, and CloseHostDescriptors closes
  // SignalDescriptor itself.
  explicit SignalDescriptorSource(int fd) : Fd(fd) {}
  int Descriptor() const override { return Fd; }
  int Take() override {
    signalfd_siginfo info{};
    // The descriptor is non-blocking, so with no signal waiting the read fails at once and 0 comes
    // back, which ends the host loop's drain of signals.
    if (read(Fd, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) return 0;
    return static_cast<int>(info.ssi_signo);
  }

 private:
  int Fd;
};

std::unique_ptr<FrontEnd> TheFrontEnd;
// What the crash handlers give back; set before the loop's thread starts.
std::atomic<FrontEnd*> FrontEndToRestore{nullptr};
std::unique_ptr<SignalDescriptorSource> TheSignals;
std::unique_ptr<RealClock> TheHostClock;
int SignalDescriptor = -1;
// The loop polls the read end, index 0; StopHost writes one byte to the write end, index 1.
int StopPipe[2] = {-1, -1};
std::thread HostThread;
struct sigaction PreviousCrashActions[NSIG];
bool CrashHandlersInstalled = false;

// Gives the terminal back first, then hands the crash on to whatever handled that signal before,
// so that the process still ends or reports as it would have without the host.
void CrashHandler(int signal, siginfo_t* info, void* context) {
  RestoreFrontEndFromSignal();
  struct sigaction& previous = PreviousCrashActions[signal];
  sigaction(signal, &previous, nullptr);
  if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
    previous.sa_sigaction(signal, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler != nullptr) {
    previous.sa_handler(signal);
  } else {
    // The default action is in place again and SA_NODEFER left the signal unblocked, so the raise
    // takes effect here, inside the handler.
    raise(signal);
  }
}

void InstallCrashHandlers() {
  // A second installation would save CrashHandler as its own predecessor, and a crash would then
  // call it over and over.
  if (CrashHandlersInstalled) return;
  for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
    struct sigaction action{};
    action.sa_sigaction = CrashHandler;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    if (sigaction(signal, &action, &PreviousCrashActions[signal]) != 0)
      throw MachineSetupError(std::string("the crash handlers cannot be installed: ") + std::strerror(errno));
  }
  CrashHandlersInstalled = true;
}

void CloseHostDescriptors() {
  // Each descriptor goes back to -1, so a second call, or one after a start that failed halfway,
  // closes nothing twice.
  for (int* fd : {&SignalDescriptor, &StopPipe[0], &StopPipe[1]}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  TheSignals.reset();
}

void ReleaseFrontEnd() {
  // Cleared before the object is restored and destroyed, so that a crash from here on finds null
  // instead of a dying front end.
  FrontEndToRestore = nullptr;
  if (TheFrontEnd) TheFrontEnd->Restore();
  TheFrontEnd.reset();
}

// The guests did not end in the grace time: the front end comes back and the process ends.
[[noreturn]] void PullThePlug(int exitCode) {
  if (FrontEnd* front = FrontEndToRestore.exchange(nullptr)) front->Restore();
  // Ends without destructors or exit procedures, since guests may still be running. The host loop
  // passes 128 plus the power-off reason: SIGTERM, 15, gives 143.
  _exit(exitCode & 0xFF);
}

// The last frame a guest published, as the user last saw it but with blinking cells shown, into
// the terminal's own screen at the end.
void LeaveLastFrameOnScreen() {
  auto frame = std::make_unique<DisplayState>();
  uint32_t sequence = 0;
  // The read retries a torn frame itself; at the end nobody writes one for long.
  if (!ReadPublishedFrame(*frame, sequence)) return;
  auto image = std::make_unique<ScreenImage>();
  // False means the blink is not in its off phase, so blinking cells are drawn.
  ResolveScreen(*frame, false, *image);
  TheFrontEnd->LeaveOnScreen(*image);
}

}  // namespace

FrontEndKind FrontEndFromEnvironment() {
  const char* display = std::getenv("VMQ_DISPLAY");
  if (display == nullptr || *display == '\0' || std::strcmp(display, "terminal") == 0) return FrontEndKind::Terminal;
  if (std::strcmp(display, "headless") == 0) return FrontEndKind::Headless;
  throw MachineSetupError(std::string("VMQ_DISPLAY=") + display +
                          " is not a value it takes: terminal (the default) or headless");
}

bool MouseFromEnvironment() {
  const char* mouse = std::getenv("VMQ_MOUSE");
  if (mouse == nullptr || *mouse == '\0') {
    const char* screen = std::getenv("STY");
    return screen == nullptr || *screen == '\0';
  }
  if (std::strcmp(mouse, "on") == 0) return true;
  if (std::strcmp(mouse, "off") == 0) return false;
  throw MachineSetupError(std::string("VMQ_MOUSE=") + mouse +
                          " is not a value it takes: on or off (the default: off under GNU screen, on elsewhere)");
}

void StartHost(FrontEndKind kind) {
  // Read outside the try: a refused value throws before anything has been taken.
  bool mouse = MouseFromEnvironment();
  try {
    if (kind == FrontEndKind::Terminal) {
      if (std::string line = NonUtf8LocaleLine(); !line.empty()) {
        std::fputs((line + "\n").c_str(), stderr);
        std::fflush(stderr);
      }
      InstallCrashHandlers();
      TheFrontEnd = OpenControllingTerminal(mouse);
    } else {
      TheFrontEnd = std::make_unique<HeadlessFrontEnd>();
    }
    FrontEndToRestore = TheFrontEnd.get();
    MouseHardwarePresent(TheFrontEnd->HasPointer());
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT}) sigaddset(&set, signal);
    // A signalfd receives only blocked signals, and nothing here blocks them: they must be blocked
    // already, or their ordinary action runs instead.
    SignalDescriptor = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (SignalDescriptor < 0)
      throw MachineSetupError(std::string("the host cannot take its signals: ") + std::strerror(errno));
    if (pipe2(StopPipe, O_CLOEXEC) != 0)
      throw MachineSetupError(std::string("the host loop cannot be made: ") + std::strerror(errno));
    TheSignals = std::make_unique<SignalDescriptorSource>(SignalDescriptor);
    TheHostClock = std::make_unique<RealClock>(MonotonicNanos(), nullptr);
    HostLoopActions actions;
    // SIGSTOP cannot be caught or blocked, so the whole process halts here; the SIGCONT that wakes
    // it then reaches the loop, which resumes the front end and repaints.
    actions.StopProcess = [] { kill(getpid(), SIGSTOP); };
    actions.SignalChild = [](int signal) {
      // The test for a positive number matters: kill with 0 would signal the host's entire process
      // group.
      if (int child = RunningChildProgram(); child > 0) kill(child, signal);
    };
    actions.ProgramEnding = [] { return ProgramEnding(); };
    actions.PullThePlug = [](int exitCode) { PullThePlug(exitCode); };
    FrontEnd* front = TheFrontEnd.get();
    // The loop lives on its thread's stack but refers to the front end, clock and signal source
    // held above, so the thread must be joined before any of them is released.
    HostThread = std::thread([front, actions] {
      HostLoop loop(*front, *TheHostClock, *TheSignals, HostNoticeDescriptor(), StopPipe[0], actions);
      loop.Run();
    });
  } catch (const std::system_error& error) {
    // Starting the thread is the last step of the try, so no loop is using these when they are
    // released.
    CloseHostDescriptors();
    ReleaseFrontEnd();
    throw MachineSetupError(std::string("the host loop cannot be started: ") + error.what());
  } catch (...) {
    CloseHostDescriptors();
    ReleaseFrontEnd();
    throw;
  }
}

// The order matters: the stop byte makes the loop draw once more and return, the join leaves the
// front end to this thread alone, and only then are the picture left, the terminal restored and
// the descriptors closed.
void StopHost(bool leavePicture) {
  if (HostThread.joinable()) {
    char stop = 1;
    [[maybe_unused]] ssize_t written = write(StopPipe[1], &stop, 1);
    HostThread.join();
  }
  if (leavePicture && TheFrontEnd) LeaveLastFrameOnScreen();
  ReleaseFrontEnd();
  CloseHostDescriptors();
}

void RestoreFrontEndFromSignal() {
  // Does nothing when no front end is held, before the start or after the release.
  if (FrontEnd* front = FrontEndToRestore.load()) front->RestoreFromSignal();
}
