// VUNO9, shipped as TOLPEX10.DAT: five animations to the standard output.
#include "anim/animation_main.h"
#include "content/animation_streams.h"
#include "platform/runtime/runtime.h"

namespace {

// Screen stays null in each entry, so AnimationMain takes the Stream branch and hands
// PlayAnimation the target too, here the output that is already open.
const AnimationEntry Vuno9Entries[] = {
    {.Digit = "1", .Stream = &Vuno9Anim1, .Target = StreamTarget::StandardOutput},
    {.Digit = "2", .Stream = &Vuno9Anim2, .Target = StreamTarget::StandardOutput},
    {.Digit = "3", .Stream = &Vuno9Anim3, .Target = StreamTarget::StandardOutput},
    {.Digit = "4", .Stream = &Vuno9Anim4, .Target = StreamTarget::StandardOutput},
    {.Digit = "5", .Stream = &Vuno9Anim5, .Target = StreamTarget::StandardOutput},
};

// Entries is a span over the array above, not a copy, so the array must live as long.
const AnimationProgram Vuno9 = {.Entries = Vuno9Entries, .ScreenReset = true};

void Vuno9Main() { AnimationMain(Vuno9); }

}  // namespace

int main(int argc, char** argv) { RunProgram(argc, argv, Vuno9Main); }
