// An animation stream, and how a player writes it: line by line, each line followed by CR LF,
// to the standard output or to the console device "CON". The streams carry no timing: how fast
// a picture builds up, and every pause, is the time the console device takes.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/runtime/text_file.h"

// The lines in drawing order, each stored as its length (1 to 255) and its bytes, one after
// the other. No line holds CR or LF.
struct AnimationStream {
  const uint8_t* Lines;
  uint16_t LineCount;
};

enum class StreamTarget {
  StandardOutput,  // the run-time's standard output, open for the whole program
  ConsoleDevice,   // "CON", opened before the first line and closed after the last
};

// The line's bytes unchanged, then CR LF; a failure ends the program with the run-time error
// report, and nothing more is written.
void EmitStreamLine(TextFile& target, std::string_view line);

// Every line in order; for the console device between the opening and the closing of "CON".
void PlayAnimation(const AnimationStream& stream, StreamTarget target);

// Every line in order through the caller's own text-file variable: "CON" opened, the lines, the
// file closed, the I/O result tested after the opening, every line and the closing.
void WriteStreamToConsoleDevice(TextFile& file, const AnimationStream& stream);
