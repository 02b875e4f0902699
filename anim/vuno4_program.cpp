// VUNO4, shipped as TOLPEX5.DAT: six animations: "2" to the console device, the others to the
// standard output.
#include "anim/animation_main.h"
#include "content/animation_streams.h"
#include "platform/runtime/runtime.h"

namespace {

// The digits start at 2: with "1" as the argument no entry matches, and the program ends after
// clearing the screen. "2" alone makes PlayAnimation open and close CON; the others go through
// Output().
const AnimationEntry Vuno4Entries[] = {
    {.Digit = "2", .Stream = &Vuno4Anim2, .Target = StreamTarget::ConsoleDevice},
    {.Digit = "3", .Stream = &Vuno4Anim3, .Target = StreamTarget::StandardOutput},
    {.Digit = "4", .Stream = &Vuno4Anim4, .Target = StreamTarget::StandardOutput},
    {.Digit = "5", .Stream = &Vuno4Anim5, .Target = StreamTarget::StandardOutput},
    {.Digit = "6", .Stream = &Vuno4Anim6, .Target = StreamTarget::StandardOutput},
    {.Digit = "7", .Stream = &Vuno4Anim7, .Target = StreamTarget::StandardOutput},
};

// ConsoleStartUp stays null, which AnimationMain tests for before calling it.
const AnimationProgram Vuno4 = {.Entries = Vuno4Entries, .ScreenReset = true};

void Vuno4Main() { AnimationMain(Vuno4); }

}  // namespace

int main(int argc, char** argv) { RunProgram(argc, argv, Vuno4Main); }
