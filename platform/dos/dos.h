// The DOS services the programs use: files with DOS error numbers, rename, program start, the
// console device behind "CON" and standard output, the keyboard flush and the time of day.
// Every call returns 0 or a DOS error number; nothing here ends the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum DosErrorNumber : int {
  DosSuccess = 0,
  DosFileNotFound = 2,
  DosPathNotFound = 3,
  DosTooManyOpenFiles = 4,
  DosAccessDenied = 5,
  DosInvalidHandle = 6,
  DosNotEnoughMemory = 8,
  DosInvalidBlock = 9,
  DosBadEnvironment = 10,
  DosBadFormat = 11,
  DosInvalidAccessCode = 12,
  // The run-time's own numbers for a read past the end and a short write.
  DiskReadError = 100,
  DiskWriteError = 101,
};

int DosErrorFromErrno(int error);

// An open file. The console device "CON" and the standard handles are files too.
struct DosFile {
  int Handle = -1;
  bool IsConsoleDevice = false;
};

int DosOpenForReading(const std::string& name, DosFile& file);
// Creates (or truncates) a file for writing; "CON" opens the console device.
int DosCreate(const std::string& name, DosFile& file);
int DosSeek(DosFile& file, uint64_t offset);
int DosRead(DosFile& file, void* buffer, size_t count, size_t& bytesRead);
int DosWrite(DosFile& file, const void* data, size_t count, size_t& bytesWritten);
int DosClose(DosFile& file);

// Handle 1 as the program inherited it: the console device, unless the user sent standard
// output to a file or a pipe, where the exact bytes go.
DosFile DosStandardOutput();

// Renames a file in the current directory. Never replaces an existing file: error 2 when the
// source is missing, 5 when the target exists.
int DosRename(const std::string& from, const std::string& to);

// Starts "./NAME" from the current directory (no path search, no shell) with the command tail as
// its only argument and waits for its end. The machine and the screen go with it. Returns the
// DOS error of a start that failed; the child's exit code is not reported.
int DosExecute(const std::string& name, const std::string& commandTail);

// Function 0Ch with 06h: empties the type-ahead buffer, then takes one character if one is
// there, without waiting.
void DosFlushKeyboardAndRead();

void DosGetTime(int& hour, int& minute, int& second, int& hundredths);

// Conventional memory above the program, as functions 48h and 49h hand it out, in 16-byte
// paragraphs. The arena is the one MAGSHELL finds at its start: 640 KiB less DOS's own and the
// shell's 326,832 bytes (the other programs of the issue take none of it).
inline constexpr uint32_t ParagraphBytes = 16;
inline constexpr uint32_t ConventionalMemoryBytes = 655360;
inline constexpr uint32_t DosResidentBytes = 40960;  // DOS, its buffers and drivers below the shell
inline constexpr uint32_t ShellHeldBytes = 326832;
inline constexpr uint16_t FreeArenaParagraphs =
    (ConventionalMemoryBytes - DosResidentBytes - ShellHeldBytes) / ParagraphBytes;
// The largest block that can be had now, in paragraphs.
uint16_t DosLargestFreeBlock();
// Takes a block of that many paragraphs (error 8 when none is large enough) and names it by its
// segment; frees it again (error 9 for a segment that names no block).
int DosAllocateMemory(uint16_t paragraphs, uint16_t& segment);
int DosFreeMemory(uint16_t segment);

// The console device: every byte written to "CON", or to standard output while it is the
// console, goes through here into video memory.
void ConsoleDeviceWrite(const char* data, size_t count);

// Interrupt 23h: what DOS calls when console output meets a Ctrl-Break. The run-time installs
// its handler.
using CtrlBreakHandler = void (*)();
void SetCtrlBreakHandler(CtrlBreakHandler handler);
