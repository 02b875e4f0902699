// The run-time's text files, as the programs' language has them: a file variable is assigned a
// name (or the standard output), opened for writing with Rewrite, written with Write and
// WriteLn through its 128-byte buffer, and closed with Close. Nothing here ends the program:
// a failure sets the I/O result, which IOResult reports and clears; while one is pending,
// every text file operation does nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/runtime/runtime.h"

inline constexpr size_t TextFileBufferSize = 128;

struct TextFile;
// Where the buffer goes when it is written out; returns 0 or an I/O error number.
using TextFileDevice = int (*)(TextFile& file, const char* bytes, size_t count);

struct TextFile {
  std::string Name;  // empty: the standard output
  DosFile File;
  bool Open = false;
  size_t BufferCount = 0;
  char Buffer[TextFileBufferSize] = {};
  TextFileDevice Device = nullptr;  // the DOS file, unless a writer took the file over
};

// The I/O error numbers of the run-time's own.
inline constexpr int FileNotOpen = 103;

void Assign(TextFile& file, std::string_view name);
// Creates the named file ("CON": opens the console device), or opens the standard output for
// an empty name. A file already open is closed first.
void Rewrite(TextFile& file);
// The text goes into the buffer, which is written out whenever it is full and at the end of
// every call: the programs write to character devices, where each call must reach the screen
// at once. A write that the device takes short sets error 101.
void Write(TextFile& file, std::string_view text);
// The text, then CR LF, in one call.
void WriteLn(TextFile& file, std::string_view text = {});
void Close(TextFile& file);
int IOResult();
// The I/O check after each step, as the programs are compiled with it on: a failure is the
// run-time error report at the caller's place, with the error number as the exit code.
void TestIOResult(const char* file = __builtin_FILE(), int line = __builtin_LINE());

// The standard output as the run-time opened it at start-up (DOS handle 1).
TextFile& Output();
// The console layer's start-up takes the standard output over for its own screen writer, which
// interprets no escape sequence; null gives it back to DOS.
void SetStandardOutputWriter(RuntimeTextWriter writer);
