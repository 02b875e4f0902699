// VUNO3, shipped as TOLPEX3.DAT: five animations to the console device; "2" draws over whatever the
// screen holds.
#include "anim/animation_main.h"
#include "content/animation_streams.h"
#include "platform/console/console.h"
#include "platform/runtime/runtime.h"

namespace {

const AnimationEntry Vuno3Entries[] = {
    {.Digit = "1", .Stream = &Vuno3Anim1, .Target = StreamTarget::ConsoleDevice},
    {.Digit = "2", .Stream = &Vuno3Anim2, .Target = StreamTarget::ConsoleDevice},
    {.Digit = "3", .Stream = &Vuno3Anim3, .Target = StreamTarget::ConsoleDevice},
    {.Digit = "4", .Stream = &Vuno3Anim4, .Target = StreamTarget::ConsoleDevice},
    {.Digit = "5", .Stream = &Vuno3Anim5, .Target = StreamTarget::ConsoleDevice},
};

const AnimationProgram Vuno3 = {.Entries = Vuno3Entries, .ConsoleStartUp = InitConsole};

void Vuno3Main() { AnimationMain(Vuno3); }

}  // namespace

int main(int argc, char** argv) { RunProgram(argc, argv, Vuno3Main); }
