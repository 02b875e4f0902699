// VUNO5, shipped as TOLPEX6.DAT: four animations to the standard output.
#include "anim/animation_main.h"
#include "content/animation_streams.h"
#include "platform/runtime/runtime.h"

namespace {

// Each digit matches the number in its stream's name: "3" skips two entries, plays Vuno5Anim3 and
// then still tests "4".
const AnimationEntry Vuno5Entries[] = {
    {.Digit = "1", .Stream = &Vuno5Anim1, .Target = StreamTarget::StandardOutput},
    {.Digit = "2", .Stream = &Vuno5Anim2, .Target = StreamTarget::StandardOutput},
    {.Digit = "3", .Stream = &Vuno5Anim3, .Target = StreamTarget::StandardOutput},
    {.Digit = "4", .Stream = &Vuno5Anim4, .Target = StreamTarget::StandardOutput},
};

// The reset goes to the same output as the streams, so its bytes precede the first line.
const AnimationProgram Vuno5 = {.Entries = Vuno5Entries, .ScreenReset = true};

void Vuno5Main() { AnimationMain(Vuno5); }

}  // namespace

int main(int argc, char** argv) { RunProgram(argc, argv, Vuno5Main); }
