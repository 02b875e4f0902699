// The one main block of the ten animation players: each program is a table of entries and
// two settings, and AnimationMain does the rest.
#pragma once

#include <span>

#include "anim/animation_stream.h"
#include "common/packed_screen.h"

// One entry of a program's list: the digit that picks it, and its action: a stream and its
// target, or (VUNO2 only) a packed screen.
struct AnimationEntry {
  const char* Digit;
  const AnimationStream* Stream = nullptr;
  StreamTarget Target = StreamTarget::StandardOutput;
  const PackedScreen* Screen = nullptr;
};

struct AnimationProgram {
  std::span<const AnimationEntry> Entries;  // in the order they are tested
  // The six programs without the console layer clear the screen through the console device
  // first; the four with it run the layer's start-up (InitConsole) instead. The programs
  // without the layer do not link it, so it comes in as a procedure of the program's own.
  bool ScreenReset = false;
  void (*ConsoleStartUp)() = nullptr;
  void (*ShowScreen)(const PackedScreen& screen) = nullptr;  // ShowPackedScreen, in VUNO2
};

// The start-up, the ScreenReset where the program has it, then every entry tested against the
// first argument; the program ends with exit code 0 unless a write failed.
void AnimationMain(const AnimationProgram& program);

// "\e[2J\e[0m" to the standard output, no line end: with the console device this clears the
// screen in the colours it had, homes the cursor and resets the colours.
void ScreenReset();
