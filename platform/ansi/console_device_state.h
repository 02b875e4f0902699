// What the console device's ANSI interpreter keeps between two writes, so that a sequence split
// over two writes, or over two programs, is still one sequence. It lives in the machine.
#pragma once

#include <cstdint>

inline constexpr int AnsiParameterLimit = 16;

struct ConsoleDeviceState {
  uint8_t Foreground;         // base colour 0-7 as a text colour; bright adds 8 to what is shown
  uint8_t Background;         // 0-7
  uint8_t Bright;
  uint8_t Blink;              // attribute bit 7
  uint8_t WrapOff;            // "\e[=7l": a byte drawn in column 80 leaves the cursor there
  uint8_t SavedColumn;        // the one saved position, 0-based
  uint8_t SavedRow;
  uint8_t ParserState;        // AnsiParserState
  uint8_t ParameterCount;     // parameters begun in the sequence being read
  uint8_t ParametersDropped;  // it has more than AnsiParameterLimit: the rest are not kept
  uint8_t Parameters[AnsiParameterLimit];
  uint32_t BytesPerSecond;    // pacing speed; 0 means as fast as possible
  uint64_t PaceDeadline;      // machine time at which the bytes written so far are done
};
