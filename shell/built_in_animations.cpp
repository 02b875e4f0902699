/*
 * Plays built-in streams by sending them to the console device, each routine through a text-file
 * variable of its own. RunBuiltInAnimation picks by number: A runs on into B within the same call,
 * and a number matching neither constant does nothing.
 */
#include "shell/built_in_animations.h"

#include "anim/animation_stream.h"
#include "content/built_in_streams.h"
#include "platform/overlay/overlay.h"
#include "platform/runtime/text_file.h"

namespace {

// Each routine's own text-file variable for the console device.
TextFile AnimationAFile;
TextFile AnimationBFile;
TextFile AnimationCFile;

}  // namespace

void BuiltInAnimationA() {
  WriteStreamToConsoleDevice(AnimationAFile, BuiltInStreamA);
  BuiltInAnimationB();
}

void BuiltInAnimationB() { WriteStreamToConsoleDevice(AnimationBFile, BuiltInStreamB); }

void BuiltInAnimationC() { WriteStreamToConsoleDevice(AnimationCFile, BuiltInStreamC); }

void RunBuiltInAnimation(uint8_t number) {
  if (number == OverlayBuiltInAnimationA) BuiltInAnimationA();
  if (number == OverlayBuiltInAnimationC) BuiltInAnimationC();
}
