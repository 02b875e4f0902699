// VUNO, shipped as TOLPEX1.DAT: four animations, all written to the console device.
#include "anim/animation_main.h"
#include "content/animation_streams.h"
#include "platform/console/console.h"
#include "platform/runtime/runtime.h"

namespace {

// With "2", PlayAnimation opens CON, writes the lines of VunoAnim2 and closes it; an unlisted
// digit such as "5" leaves the device unopened.
const AnimationEntry VunoEntries[] = {
    {.Digit = "1", .Stream = &VunoAnim1, .Target = StreamTarget::ConsoleDevice},
    {.Digit = "2", .Stream = &VunoAnim2, .Target = StreamTarget::ConsoleDevice},
    {.Digit = "3", .Stream = &VunoAnim3, .Target = StreamTarget::ConsoleDevice},
    {.Digit = "4", .Stream = &VunoAnim4, .Target = StreamTarget::ConsoleDevice},
};

// ShowScreen can stay null because no entry here sets Screen.
const AnimationProgram Vuno = {.Entries = VunoEntries, .ConsoleStartUp = InitConsole};

// Binds the table, since RunProgram is given a procedure without parameters.
void VunoMain() { AnimationMain(Vuno); }

}  // namespace

int main(int argc, char** argv) { RunProgram(argc, argv, VunoMain); }
