/*
 * Buffers text for output files and passes it to DOS or to an installed writer. Write and WriteLn
 * fill the file's buffer through Put, and WriteOut empties it through the file's Device, or
 * DosDevice when that is null. Failures land in InOutResult, shared by all files, so an error on
 * one file stops output on the others until IOResult clears it.
 */
#include "platform/runtime/text_file.h"

#include <algorithm>

#include "platform/runtime/runtime.h"

namespace {

int InOutResult = 0;
RuntimeTextWriter StandardOutputWriter = nullptr;

int DosDevice(TextFile& file, const char* bytes, size_t count) {
  size_t written = 0;
  if (int error = DosWrite(file.File, bytes, count, written); error != DosSuccess) return error;
  return written == count ? DosSuccess : DiskWriteError;
}

int WriterDevice(TextFile&, const char* bytes, size_t count) {
  if (StandardOutputWriter != nullptr) StandardOutputWriter(std::string_view(bytes, count));
  return DosSuccess;
}

void WriteOut(TextFile& file) {
  if (file.BufferCount == 0) return;
  size_t count = file.BufferCount;
  // Emptied before the device is called, so bytes of a failed write are dropped and not sent
  // again.
  file.BufferCount = 0;
  int result = (file.Device != nullptr ? file.Device : DosDevice)(file, file.Buffer, count);
  if (result != DosSuccess) InOutResult = result;
}

void Put(TextFile& file, std::string_view text) {
  for (char c : text) {
    if (InOutResult != 0) return;  // nothing more is written after a failure
    file.Buffer[file.BufferCount++] = c;
    // Keeps the index inside the buffer: 300 characters go out as 128 and 128 here, and the last
    // 44 in the caller's WriteOut.
    if (file.BufferCount == TextFileBufferSize) WriteOut(file);
  }
}

bool ReadyForOutput(TextFile& file) {
  if (InOutResult != 0) return false;
  if (!file.Open) {
    InOutResult = FileNotOpen;
    return false;
  }
  return true;
}

}  // namespace

void Assign(TextFile& file, std::string_view name) {
  file.Name = std::string(name);
  file.Open = false;
  file.BufferCount = 0;
  file.Device = nullptr;
}

void Rewrite(TextFile& file) {
  if (InOutResult != 0) return;
  if (file.Open) Close(file);
  if (InOutResult != 0) return;
  file.BufferCount = 0;
  file.Device = nullptr;
  if (file.Name.empty()) {
    file.File = DosStandardOutput();
    // The file keeps this choice until the next Assign or Rewrite.
    if (StandardOutputWriter != nullptr) file.Device = WriterDevice;
  } else if (int error = DosCreate(file.Name, file.File); error != DosSuccess) {
    InOutResult = error;
    return;
  }
  file.Open = true;
}

void Write(TextFile& file, std::string_view text) {
  if (!ReadyForOutput(file)) return;
  Put(file, text);
  if (InOutResult == 0) WriteOut(file);
  file.BufferCount = 0;
}

void WriteLn(TextFile& file, std::string_view text) {
  if (!ReadyForOutput(file)) return;
  Put(file, text);
  Put(file, "\r\n");
  if (InOutResult == 0) WriteOut(file);
  file.BufferCount = 0;
}

void Close(TextFile& file) {
  if (!ReadyForOutput(file)) return;
  WriteOut(file);
  // Cleared before DosClose, so the file counts as closed even if that fails.
  file.Open = false;
  // The run-time never closes the standard handles.
  if (file.Name.empty()) return;
  // An error from the final WriteOut takes precedence over one from closing.
  if (int error = DosClose(file.File); error != DosSuccess && InOutResult == 0) InOutResult = error;
}

int IOResult() {
  int result = InOutResult;
  InOutResult = 0;
  return result;
}

void TestIOResult(const char* file, int line) {
  // IOResult clears the error before RunError runs the exit procedures, so they can still write
  // text files.
  if (int result = IOResult(); result != 0) RunError(result, file, line);
}

TextFile& Output() {
  static TextFile output = [] {
    TextFile file;
    file.File = DosStandardOutput();
    file.Open = true;
    return file;
  }();
  return output;
}

void SetStandardOutputWriter(RuntimeTextWriter writer) {
  StandardOutputWriter = writer;
  Output().Device = writer != nullptr ? WriterDevice : nullptr;
}
