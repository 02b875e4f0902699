// VUNO6, shipped as TOLPEX7.DAT: two animations to the standard output; no menu entry starts it.
#include "anim/animation_main.h"
#include "content/animation_streams.h"
#include "platform/runtime/runtime.h"

namespace {

const AnimationEntry Vuno6Entries[] = {
    {.Digit = "1", .Stream = &Vuno6Anim1, .Target = StreamTarget::StandardOutput},
    {.Digit = "2", .Stream = &Vuno6Anim2, .Target = StreamTarget::StandardOutput},
};

const AnimationProgram Vuno6 = {.Entries = Vuno6Entries, .ScreenReset = true};

void Vuno6Main() { AnimationMain(Vuno6); }

}  // namespace

int main(int argc, char** argv) { RunProgram(argc, argv, Vuno6Main); }
