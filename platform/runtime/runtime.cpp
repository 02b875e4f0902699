#include "platform/runtime/runtime.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <system_error>
#include <vector>

#include "platform/bios/keyboard_bios.h"
#include "platform/dos/dos.h"
#include "platform/host/host.h"
#include "platform/machine/machine.h"

namespace {

std::string TheCommandTail;
std::string TheProgramName;
std::vector<ExitProcedure> TheExitProcedures;
RuntimeTextWriter TheTextWriter = nullptr;
bool VectorsInstalled = true;
bool Halting = false;
int TheExitCode = 0;
ProgramEnd TheEnd = ProgramEnd::Running;
std::string PendingReports;  // shown on standard error once the terminal is restored

// The run-time's numbers for an exception that reached it: the heap ran out, or anything else
// the program did not handle.
constexpr int HeapOverflowError = 203;
constexpr int UnhandledExceptionError = 217;
// A program that cannot start: the machine or a setting is refused.
constexpr int RefusedStartExitCode = 1;

// The cast to unsigned matters: where char is signed, bytes of 80h and above would be negative and
// would count as separators. Runs of separators yield no empty arguments.
std::vector<std::string> SplitArguments(const std::string& tail) {
  std::vector<std::string> arguments;
  std::string current;
  for (char c : tail) {
    if (static_cast<unsigned char>(c) <= 0x20) {
      if (!current.empty()) arguments.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) arguments.push_back(current);
  return arguments;
}

std::string LastPathPart(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What the DOS prompt showed when the program was typed: "C:\ISSUE>MAGSHELL 1".
std::string PromptLine(const std::string& workingDirectory, int argc, char** argv) {
  std::string directory = LastPathPart(workingDirectory);
  for (char& c : directory) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (directory.size() > 8) directory.resize(8);
  std::string line = "C:\\" + directory + ">" + (argc > 0 ? LastPathPart(argv[0]) : "");
  for (int i = 1; i < argc; ++i) line += std::string(" ") + argv[i];
  return line;
}

// Gives the front end back and ends the process: the one last step of every end.
[[noreturn]] void FinishProgram() {
  if (MachineRunning()) {
    PublishDisplay();
    // A program that ended by itself with nothing to report leaves its last screen in the
    // terminal, as on DOS; after a run-time error (also one in an exit procedure), a Ctrl-Break
    // or a power-off the terminal comes back as it was, the report right below the command.
    if (IsMachineHost()) StopHost(TheEnd == ProgramEnd::Normal && PendingReports.empty());
  }
  // The report goes to a terminal that may take no more output: it is written only when there is
  // room for it within a quarter of a second, so that the end never waits for ever.
  std::fflush(stderr);
  pollfd room{2, POLLOUT, 0};
  if (!PendingReports.empty() && poll(&room, 1, 250) == 1 && (room.revents & POLLOUT) != 0)
    [[maybe_unused]] ssize_t written = write(2, PendingReports.data(), PendingReports.size());
  std::fflush(stdout);
  std::exit(TheExitCode & 0xFF);
}

// A line of the run-time's own: on the emulated screen while the program is a guest of a machine
// (the host's terminal is not its to write on), and on standard error for the host once the
// terminal is back.
void Report(const std::string& line, bool onScreen) {
  if (onScreen && MachineRunning()) {
    WriteRuntimeText(line);
    WriteRuntimeText("\r\n");
  }
  if (!MachineRunning() || IsMachineHost()) PendingReports += line + "\n";
}

int ErrorNumberOfException(std::exception_ptr exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const std::bad_alloc&) {
    return HeapOverflowError;
  } catch (const std::system_error& error) {
    if (error.code().category() == std::generic_category() || error.code().category() == std::system_category())
      return DosErrorFromErrno(error.code().value());
    return UnhandledExceptionError;
  } catch (...) {
    return UnhandledExceptionError;
  }
}

void RunExitProcedures() {
  while (!TheExitProcedures.empty()) {
    ExitProcedure procedure = TheExitProcedures.back();
    TheExitProcedures.pop_back();
    try {
      procedure();
    } catch (...) {
      // The exception ends this procedure as a run-time error would; the others still run.
      int number = ErrorNumberOfException(std::current_exception());
      if (TheEnd == ProgramEnd::Running) TheEnd = ProgramEnd::RunTimeError;
      TheExitCode = number;
      Report("Runtime error " + std::to_string(number) + " at " + RuntimeErrorPlace(__FILE__, __LINE__) + ".", false);
    }
  }
}

void HaltForPowerOff() {
  // A power-off that comes while the program ends gives its exit procedures their time.
  if (Halting) return;
  uint32_t reason = PowerOffReason();
  if (reason == MachineResetReason) {
    if (IsMachineHost()) StopHost();
    _exit(0);
  }
  if (TheEnd == ProgramEnd::Running) TheEnd = ProgramEnd::PowerOff;
  Halt(128 + static_cast<int>(reason));
}

// Signals the host takes from its own loop; every thread keeps them blocked.
void BlockHostSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT}) sigaddset(&set, signal);
  if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) throw MachineSetupError("the signals cannot be blocked");
  ::signal(SIGPIPE, SIG_IGN);
}

// An exception that escapes where none may (a destructor, the host's own thread) still gives the
// terminal back before the process ends.
[[noreturn]] void TerminateWithTerminalRestored() {
  RestoreFrontEndFromSignal();
  std::abort();
}

// Where the program runs. A working directory that was deleted is a path not found.
bool WorkingDirectory(std::string& directory) {
  std::vector<char> buffer(PATH_MAX);
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return false;
  directory = buffer.data();
  return true;
}

[[noreturn]] void RefuseToStart(const std::string& why, int exitCode) {
  if (TheEnd == ProgramEnd::Running) TheEnd = ProgramEnd::RunTimeError;
  Report("vmq: " + why, true);
  Halt(exitCode);
}

void BreakCheckOfDos() { CheckBreak(); }

}  // namespace

void RunProgram(int argc, char** argv, ProgramMain programMain) {
  std::set_terminate(TerminateWithTerminalRestored);
  TheProgramName = argc > 0 ? argv[0] : "";
  for (int i = 1; i < argc; ++i) {
    if (i > 1) TheCommandTail += ' ';
    TheCommandTail += argv[i];
  }
  SetCtrlBreakHandler(BreakCheckOfDos);
  std::string directory;
  bool directoryKnown = WorkingDirectory(directory);
  try {
    if (!AttachInheritedMachine()) {
      if (!directoryKnown) RefuseToStart("the working directory is gone", DosPathNotFound);
      MachineSettings settings = MachineSettingsFromEnvironment();
      FrontEndKind frontEnd = FrontEndFromEnvironment();
      settings.PromptLine = PromptLine(directory, argc, argv);
      BlockHostSignals();
      PowerOnMachine(settings);
      std::string descriptor = std::to_string(MachineDescriptor());
      if (setenv(MachineEnvironmentVariable, descriptor.c_str(), 1) != 0)
        throw MachineSetupError("the machine cannot be handed to the programs it starts");
      StartHost(frontEnd);
    }
  } catch (const MachineSetupError& error) {
    RefuseToStart(error.what(), RefusedStartExitCode);
  }
  SetPowerOffHandler(HaltForPowerOff);
  if (!directoryKnown) RefuseToStart("the working directory is gone", DosPathNotFound);
  try {
    programMain();
  } catch (...) {
    int number = ErrorNumberOfException(std::current_exception());
    RunError(number);
  }
  Halt(0);
}

const std::string& CommandTail() { return TheCommandTail; }

int ParamCount() { return static_cast<int>(SplitArguments(TheCommandTail).size()); }

// An index below 0 or past the last argument gives an empty string.
std::string ParamStr(int index) {
  if (index == 0) return TheProgramName;
  std::vector<std::string> arguments = SplitArguments(TheCommandTail);
  if (index < 0 || index > static_cast<int>(arguments.size())) return "";
  return arguments[index - 1];
}

void AddExitProcedure(ExitProcedure procedure) { TheExitProcedures.push_back(procedure); }

void Halt(int exitCode) {
  // A failure inside an exit procedure comes back here: the procedures after it still run, and
  // the end is the same as for any other.
  TheExitCode = exitCode;
  if (TheEnd == ProgramEnd::Running) TheEnd = ProgramEnd::Normal;
  Halting = true;
  NoteProgramEnding();  // from here on the host waits for the exit procedures
  RunExitProcedures();
  FinishProgram();
}

std::string RuntimeErrorPlace(const char* file, int line) {
  // The segment names the source file, the offset its line: a stable place for every fault.
  const char* slash = std::strrchr(file, '/');
  if (slash != nullptr) file = slash + 1;
  uint32_t hash = 2166136261u;
  for (const char* c = file; *c != '\0'; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
  char place[16];
  std::snprintf(place, sizeof place, "%04X:%04X", (hash ^ (hash >> 16)) & 0xFFFF, line & 0xFFFF);
  return place;
}

ProgramEnd HowTheProgramEnds() { return TheEnd; }

void JumpToResetEntry() {
  if (MachineRunning()) {
    PublishDisplay();
    // Uses the reason that HaltForPowerOff tests for, so a process ended through that handler also
    // leaves with code 0.
    RequestPowerOff(MachineResetReason);
    if (IsMachineHost()) StopHost();
  }
  std::fflush(stdout);
  _exit(0);
}

void RunError(int errorNumber, const char* file, int line) {
  if (TheEnd == ProgramEnd::Running) TheEnd = ProgramEnd::RunTimeError;
  char report[64];
  std::snprintf(report, sizeof report, "Runtime error %d at %s.", errorNumber, RuntimeErrorPlace(file, line).c_str());
  Report(report, !Halting);
  Halt(errorNumber);
}

void SetRuntimeTextOutput(RuntimeTextWriter writer) { TheTextWriter = writer; }

void WriteRuntimeText(std::string_view text) {
  if (TheTextWriter != nullptr) {
    TheTextWriter(text);
  } else {
    ConsoleDeviceWrite(text.data(), text.size());
  }
}

void CheckBreak() {
  // A program that is ending already finishes its exit procedures.
  if (!VectorsInstalled || !MachineRunning() || Halting) return;
  if (!BiosTakeBreak()) return;
  BiosFlushKeyboard();
  if (TheEnd == ProgramEnd::Running) TheEnd = ProgramEnd::CtrlBreak;
  WriteRuntimeText("^C\r\n");
  Halt(255);
}

void ExchangeRuntimeVectors() {
  VectorsInstalled = !VectorsInstalled;
  // A Ctrl-Break that came while the child ran was the child's to handle.
  if (VectorsInstalled && MachineRunning()) BiosTakeBreak();
}

bool RuntimeVectorsInstalled() { return VectorsInstalled; }
