// The language run-time of every program: start-up on the machine, the command line, exit
// procedures, the run-time error report, Ctrl-Break, and the end of the program.
#pragma once

#include <string>
#include <string_view>

using ProgramMain = void (*)();

// The program entry of every program: puts the process on a machine (the inherited one, or a
// new one it hosts), runs the program and ends it with exit code 0. Never returns.
[[noreturn]] void RunProgram(int argc, char** argv, ProgramMain programMain);

// The command tail as DOS hands it over, and the run-time's arguments taken from it: runs of
// bytes above 20h, bytes of 20h and below separating them. ParamStr(0) is the program's name.
const std::string& CommandTail();
int ParamCount();
std::string ParamStr(int index);

// Exit procedures run, newest first, at every end of the program: the normal end, a run-time
// error, Ctrl-Break and a power-off of the machine.
using ExitProcedure = void (*)();
void AddExitProcedure(ExitProcedure procedure);

// Ends the program with this exit code after the exit procedures.
[[noreturn]] void Halt(int exitCode);

// How the program is ending, for exit procedures that must tell the ends apart.
enum class ProgramEnd { Running, Normal, RunTimeError, CtrlBreak, PowerOff };
ProgramEnd HowTheProgramEnds();

// The jump to the processor's reset entry: the machine goes off at once, as in a power cycle. No
// exit procedure runs and nothing is written; the host gives its front end back and the run ends
// with exit code 0. It never touches the real machine.
[[noreturn]] void JumpToResetEntry();

// The run-time error report "Runtime error N at SSSS:OOOO." on the screen (and, for the host,
// on standard error once the terminal is back), then the end with N as exit code. The place is
// derived from the calling source line, so that the same fault always reports the same place.
[[noreturn]] void RunError(int errorNumber, const char* file = __builtin_FILE(), int line = __builtin_LINE());

// Where the run-time writes its own texts (the error report, "^C"): the console layer installs
// its writer when a program links it; without it the texts go to the console device.
using RuntimeTextWriter = void (*)(std::string_view text);
void SetRuntimeTextOutput(RuntimeTextWriter writer);
void WriteRuntimeText(std::string_view text);

// Ctrl-Break: when the keyboard saw one and this program's handler is installed, the keyboard
// buffer is emptied, "^C" and a line end are written and the program ends with exit code 255.
void CheckBreak();

// Hands the run-time's handlers (Ctrl-Break, the error traps, the overlay entry) back while a
// child program runs, and takes them again; doing it twice restores them.
void ExchangeRuntimeVectors();
bool RuntimeVectorsInstalled();

// The place a run-time error report names for a source line.
std::string RuntimeErrorPlace(const char* file, int line);
