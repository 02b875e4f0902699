// VUNO10, shipped as TOLPEX11.DAT: three animations to the console device.
#include "anim/animation_main.h"
#include "content/animation_streams.h"
#include "platform/console/console.h"
#include "platform/runtime/runtime.h"

namespace {

// An argument such as "4" equals none of these digits, so the start-up runs and no stream plays.
const AnimationEntry Vuno10Entries[] = {
    {.Digit = "1", .Stream = &Vuno10Anim1, .Target = StreamTarget::ConsoleDevice},
    {.Digit = "2", .Stream = &Vuno10Anim2, .Target = StreamTarget::ConsoleDevice},
    {.Digit = "3", .Stream = &Vuno10Anim3, .Target = StreamTarget::ConsoleDevice},
};

// ScreenReset keeps its default of false, so AnimationMain goes from InitConsole straight to
// testing the entries.
const AnimationProgram Vuno10 = {.Entries = Vuno10Entries, .ConsoleStartUp = InitConsole};

void Vuno10Main() { AnimationMain(Vuno10); }

}  // namespace

int main(int argc, char** argv) { RunProgram(argc, argv, Vuno10Main); }
