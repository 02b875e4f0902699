// The host: the hardware of the machine that runs beside the host's own program, for as long as
// it lives: the scan-out onto a front end, and the front end's keys and pointer as keyboard and
// mouse input. Only the host touches the real terminal.
#pragma once

enum class FrontEndKind { Terminal, Headless };

// VMQ_DISPLAY: "terminal" (the default) or "headless"; anything else is refused with
// MachineSetupError.
FrontEndKind FrontEndFromEnvironment();

// VMQ_MOUSE: whether the terminal's pointer reaches the programs, "on" or "off". By default off
// under GNU screen (STY in the environment), which holds a lone Esc back for as long as a mouse
// mode is on, and on elsewhere; anything else is refused with MachineSetupError.
bool MouseFromEnvironment();

// Opens the front end and starts the host loop. Throws MachineSetupError when a step fails,
// after giving back what it had taken (also for a VMQ_MOUSE it does not take). A terminal in a
// locale that is not UTF-8 is told so on standard error before it is taken.
void StartHost(FrontEndKind kind);

// Shows the last frame, gives the front end back as it was found and stops the host loop. With
// leavePicture (a program that ended by itself), the last screen stays in the terminal's own
// screen, as DOS left it on the display.
void StopHost(bool leavePicture = false);

// From a crash signal handler or a failure that ends the process at once: gives the front end
// back, with async-signal-safe calls only.
void RestoreFrontEndFromSignal();
