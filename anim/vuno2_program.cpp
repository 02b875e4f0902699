// VUNO2, shipped as TOLPEX2.DAT: two animations to the console device and two packed full screens.
#include "anim/animation_main.h"
#include "anim/show_packed_screen.h"
#include "content/animation_streams.h"
#include "content/vuno2_pictures.h"
#include "platform/console/console.h"
#include "platform/runtime/runtime.h"

namespace {

const AnimationEntry Vuno2Entries[] = {
    {.Digit = "1", .Stream = &Vuno2Anim1, .Target = StreamTarget::ConsoleDevice},
    {.Digit = "2", .Screen = &Vuno2Screen2},
    {.Digit = "3", .Stream = &Vuno2Anim3, .Target = StreamTarget::ConsoleDevice},
    {.Digit = "4", .Screen = &Vuno2Screen4},
};

const AnimationProgram Vuno2 = {
    .Entries = Vuno2Entries, .ConsoleStartUp = InitConsole, .ShowScreen = ShowPackedScreen};

void Vuno2Main() { AnimationMain(Vuno2); }

}  // namespace

int main(int argc, char** argv) { RunProgram(argc, argv, Vuno2Main); }
