// VUNO7, shipped as TOLPEX8.DAT: six animations to the standard output.
#include "anim/animation_main.h"
#include "content/animation_streams.h"
#include "platform/runtime/runtime.h"

namespace {

// The whole argument is compared, not just its first character: "6" reaches the last entry and
// plays Vuno7Anim6, while "61" plays nothing.
const AnimationEntry Vuno7Entries[] = {
    {.Digit = "1", .Stream = &Vuno7Anim1, .Target = StreamTarget::StandardOutput},
    {.Digit = "2", .Stream = &Vuno7Anim2, .Target = StreamTarget::StandardOutput},
    {.Digit = "3", .Stream = &Vuno7Anim3, .Target = StreamTarget::StandardOutput},
    {.Digit = "4", .Stream = &Vuno7Anim4, .Target = StreamTarget::StandardOutput},
    {.Digit = "5", .Stream = &Vuno7Anim5, .Target = StreamTarget::StandardOutput},
    {.Digit = "6", .Stream = &Vuno7Anim6, .Target = StreamTarget::StandardOutput},
};

// A failed write of the reset ends the program through RunError before any entry is tested, so no
// stream line follows it.
const AnimationProgram Vuno7 = {.Entries = Vuno7Entries, .ScreenReset = true};

void Vuno7Main() { AnimationMain(Vuno7); }

}  // namespace

int main(int argc, char** argv) { RunProgram(argc, argv, Vuno7Main); }
