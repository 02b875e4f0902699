#include "shell/built_in_animations.h"

#include <string_view>

#include "anim/animation_stream.h"
#include "content/built_in_streams.h"
#include "platform/overlay/overlay.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text_file.h"

namespace {

// Each routine's own text-file variable for the console device.
TextFile AnimationAFile;
TextFile AnimationBFile;
TextFile AnimationCFile;

void TestIOResult(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  if (int result = IOResult(); result != 0) RunError(result, file, line);
}

void WriteToConsoleDevice(TextFile& file, const AnimationStream& stream) {
  Assign(file, "CON");
  Rewrite(file);
  TestIOResult();
  const uint8_t* line = stream.Lines;
  for (int n = 0; n < stream.LineCount; ++n) {
    uint8_t length = *line++;
    EmitStreamLine(file, std::string_view(reinterpret_cast<const char*>(line), length));
    line += length;
  }
  Close(file);
  TestIOResult();
}

}  // namespace

void BuiltInAnimationA() {
  WriteToConsoleDevice(AnimationAFile, BuiltInStreamA);
  BuiltInAnimationB();
}

void BuiltInAnimationB() { WriteToConsoleDevice(AnimationBFile, BuiltInStreamB); }

void BuiltInAnimationC() { WriteToConsoleDevice(AnimationCFile, BuiltInStreamC); }

void RunBuiltInAnimation(uint8_t number) {
  if (number == OverlayBuiltInAnimationA) BuiltInAnimationA();
  if (number == OverlayBuiltInAnimationC) BuiltInAnimationC();
}
