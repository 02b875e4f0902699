#include "anim/animation_main.h"

#include <string>

#include "platform/runtime/runtime.h"

void ScreenReset() {
  Write(Output(), "\x1b[2J\x1b[0m");
  TestIOResult();
}

void AnimationMain(const AnimationProgram& program) {
  if (program.ConsoleStartUp != nullptr) program.ConsoleStartUp();
  if (program.ScreenReset) ScreenReset();
  // Every entry is tested, also after one has matched: the digits differ, so at most one plays.
  for (const AnimationEntry& entry : program.Entries) {
    if (ParamStr(1) != entry.Digit) continue;
    if (entry.Screen != nullptr) {
      if (program.ShowScreen != nullptr) program.ShowScreen(*entry.Screen);
    } else if (entry.Stream != nullptr) {
      PlayAnimation(*entry.Stream, entry.Target);
    }
  }
}
