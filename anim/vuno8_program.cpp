// VUNO8, shipped as TOLPEX9.DAT: one animation, the second of VUNO6, to the standard output.
#include "anim/animation_main.h"
#include "content/animation_streams.h"
#include "platform/runtime/runtime.h"

namespace {

const AnimationEntry Vuno8Entries[] = {
    {.Digit = "1", .Stream = &Vuno6Anim2, .Target = StreamTarget::StandardOutput},
};

const AnimationProgram Vuno8 = {.Entries = Vuno8Entries, .ScreenReset = true};

void Vuno8Main() { AnimationMain(Vuno8); }

}  // namespace

int main(int argc, char** argv) { RunProgram(argc, argv, Vuno8Main); }
