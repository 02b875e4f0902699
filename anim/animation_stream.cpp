/*
 * Walks a stream's packed lines and writes each through one shared routine, whichever the target,
 * so a failed write stops the picture at that line.
 */
#include "anim/animation_stream.h"

#include "platform/runtime/runtime.h"

namespace {

// The players' text-file variable for the console device.
TextFile ConsoleDeviceFile;

void EmitLines(TextFile& target, const AnimationStream& stream) {
  const uint8_t* line = stream.Lines;
  for (int n = 0; n < stream.LineCount; ++n) {
    uint8_t length = *line++;
    EmitStreamLine(target, std::string_view(reinterpret_cast<const char*>(line), length));
    // With the length byte already passed, a length of 3 moves the pointer 4 bytes in all, onto
    // the next line's length.
    line += length;
  }
}

}  // namespace

void EmitStreamLine(TextFile& target, std::string_view line) {
  WriteLn(target, line);
  TestIOResult();
}

void PlayAnimation(const AnimationStream& stream, StreamTarget target) {
  if (target == StreamTarget::StandardOutput) {
    EmitLines(Output(), stream);
    return;
  }
  WriteStreamToConsoleDevice(ConsoleDeviceFile, stream);
}

void WriteStreamToConsoleDevice(TextFile& file, const AnimationStream& stream) {
  Assign(file, "CON");
  Rewrite(file);
  TestIOResult();
  EmitLines(file, stream);
  Close(file);
  TestIOResult();
}
