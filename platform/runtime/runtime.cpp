/*
 * Carries a program from its start to its end. RunProgram joins the inherited machine or powers on
 * and hosts a new one, runs the main procedure and ends in Halt. Run-time errors and Ctrl-Break
 * end there too, as does a power-off unless its reason is a reset; a reset leaves at once without
 * exit procedures. TheEnd keeps the first cause of the end, and Halting tells Halt and RunError
 * that the end has already begun.
 */
#include "platform/runtime/runtime.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
ProgramEnd TheEnd = ProgramEnd::Running;
std::string PendingErrorReport;  // shown on standard error once the terminal is restored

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

// What the DOS prompt showed when the program was typed: "C:\ISSUE>MAGSHELL 1".
std::string PromptLine(int argc, char** argv) {
  std::string directory = std::filesystem::current_path().filename().string();
  for (char& c : directory) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // A DOS directory name has at most eight characters before its extension, so a directory
  // "magazines" shows as MAGAZINE.
  if (directory.size() > 8) directory.resize(8);
  std::string program = std::filesystem::path(argv[0]).filename().string();
  std::string line = "C:\\" + directory + ">" + program;
  for (int i = 1; i < argc; ++i) line += std::string(" ") + argv[i];
  return line;
}

// Installed as the power-off handler. A reset ends the process with code 0 and no exit procedures;
// another reason goes through Halt with 128 added, so reason 15 gives exit code 143.
void HaltForPowerOff() {
  uint32_t reason = Machine().PowerOff.load();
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
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

void RunProgram(int argc, char** argv, ProgramMain programMain) {
  TheProgramName = argc > 0 ? argv[0] : "";
  for (int i = 1; i < argc; ++i) {
    // The arguments are joined by single spaces and split again by ParamStr, so one that contains
    // a space counts as two.
    if (i > 1) TheCommandTail += ' ';
    TheCommandTail += argv[i];
  }
  if (!AttachInheritedMachine()) {
    MachineSettings settings = MachineSettingsFromEnvironment();
    settings.PromptLine = argc > 0 ? PromptLine(argc, argv) : "";
    // Must come before PowerOnMachine and StartHost: a new thread takes its signal mask from the
    // thread that creates it.
    BlockHostSignals();
    PowerOnMachine(settings);
    std::string descriptor = std::to_string(MachineDescriptor());
    // Programs started from here inherit the environment, and with it the descriptor of this
    // machine.
    setenv(MachineEnvironmentVariable, descriptor.c_str(), 1);
    StartHost(FrontEndFromEnvironment());
  }
  SetPowerOffHandler(HaltForPowerOff);
  programMain();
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
  if (Halting) _exit(exitCode);  // an exit procedure that fails ends the program at once
  Halting = true;
  if (TheEnd == ProgramEnd::Running) TheEnd = ProgramEnd::Normal;
  // Each procedure is taken off the list before it runs, so none runs twice, and one added by an
  // exit procedure still gets its turn.
  while (!TheExitProcedures.empty()) {
    ExitProcedure procedure = TheExitProcedures.back();
    TheExitProcedures.pop_back();
    procedure();
  }
  if (MachineRunning()) {
    PublishDisplay();
    if (IsMachineHost()) StopHost();
  }
  // Comes after StopHost, since the text is meant for the terminal that the host gives back.
  if (!PendingErrorReport.empty()) std::fputs(PendingErrorReport.c_str(), stderr);
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(exitCode);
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
  // Once the end has begun, nothing more is written to the screen: an exit procedure may already
  // have put its text output away.
  if (MachineRunning() && !Halting) {
    WriteRuntimeText(report);
    WriteRuntimeText("\r\n");
  }
  // A program on an inherited machine leaves standard error alone, as the terminal belongs to the
  // host.
  if (!MachineRunning() || IsMachineHost()) PendingErrorReport = std::string(report) + "\n";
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
  // Tested before BiosTakeBreak, so a break is not taken here while the handler is handed back.
  if (!VectorsInstalled || !MachineRunning()) return;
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
