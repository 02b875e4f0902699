// A small program of the test suite that runs on the machine like the programs and does
// what its argument asks, so that the run-time, the program start and the rig can be watched.
#include <dirent.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/bios/video_bios.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text_file.h"

namespace {

// Leaves a file behind: the exit procedure that writes it ran.
void NoteLastExitProcedure() {
  if (FILE* file = std::fopen("LAST.OUT", "w")) std::fclose(file);
}
void FailInExitProcedure() { RunError(5); }
void ThrowInExitProcedure() { throw std::runtime_error("in an exit procedure"); }
[[gnu::noinline]] void Throw(const char* what) { throw std::runtime_error(what); }
void ThrowWhereNoneMay() noexcept { Throw("past a noexcept"); }

void ProbeMain() {
  std::string what = ParamStr(1);
  if (what == "args") {
    // The command tail exactly, between brackets, in a file.
    if (FILE* file = std::fopen("PROBE.OUT", "w")) {
      std::fprintf(file, "[%s] %d", CommandTail().c_str(), ParamCount());
      std::fclose(file);
    }
    return;
  }
  if (what == "fds") {
    // The descriptors the program was handed, a line each: the number and what it names.
    std::string lines;
    if (DIR* directory = opendir("/proc/self/fd")) {
      while (dirent* entry = readdir(directory)) {
        if (entry->d_name[0] == '.') continue;
        char target[512] = {};
        std::string link = std::string("/proc/self/fd/") + entry->d_name;
        ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        lines += std::string(entry->d_name) + " " + (length > 0 ? std::string(target, static_cast<size_t>(length)) : "?") + "\n";
      }
      closedir(directory);
    }
    if (FILE* file = std::fopen("PROBE.OUT", "w")) {
      std::fputs(lines.c_str(), file);
      std::fclose(file);
    }
    return;
  }
  if (what == "con") {
    // The bytes given in hex, written to the console device in one write, the device left as
    // they leave it.
    std::string hex = ParamStr(2), bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    TextFile console;
    Assign(console, "CON");
    Rewrite(console);
    Write(console, bytes);
    Close(console);
    Halt(IOResult());
  }
  InitConsole();
  if (what.empty()) {
    // Started without an argument, as the shell starts an outside program: it leaves its name
    // on row 24 and ends.
    std::string mark = "ran " + ParamStr(0);
    for (size_t i = 0; i < mark.size(); ++i)
      VideoMemory()[23 * ScreenColumns + i] = VideoCell{static_cast<uint8_t>(mark[i]), 0x4F};
    return;
  }
  if (what == "draw") {
    VideoMemory()[0] = VideoCell{'P', 0x4E};
    Halt(7);
  }
  if (what == "error") RunError(100);
  if (what == "exit-error" || what == "exit-throw") {
    AddExitProcedure(NoteLastExitProcedure);
    AddExitProcedure(what == "exit-error" ? FailInExitProcedure : ThrowInExitProcedure);
    Halt(0);
  }
  if (what == "throw") throw std::runtime_error("escaped");
  if (what == "out-of-memory") throw std::bad_alloc();
  if (what == "terminate") ThrowWhereNoneMay();
  if (what == "crash") raise(SIGSEGV);
  if (what == "key") {
    WriteText("waiting");
    ReadRawKey();
    Halt(3);
  }
  // A child that tries to take the machine's memory away from the others.
  if (what == "truncate") {
    const char* machine = std::getenv("VMQ_MACHINE_FD");
    Halt(machine != nullptr && ftruncate(std::atoi(machine), 0) != 0 ? 0 : 1);
  }
  // A child that never looks at the machine again, and the program that waits for it.
  if (what == "hang") {
    for (;;) sleep(1);
  }
  if (what == "hung-child") {
    WriteText("waiting");
    DosExecute("PROBE.EXE", "hang");
    Halt(4);
  }
}

}  // namespace

int main(int argc, char** argv) { RunProgram(argc, argv, ProbeMain); }
