// The host: the hardware of the machine that runs beside the host's own program, for as long as
// it lives: the scan-out onto a front end, and the front end's keys and pointer as keyboard and
// mouse input. Only the host touches the real terminal.
#pragma once

enum class FrontEndKind { Terminal, Headless };

// VMQ_DISPLAY: "terminal" (the default) or "headless"; anything else is refused with
// MachineSetupError.
FrontEndKind FrontEndFromEnvironment();

// Opens the front end and starts the host loop. Throws MachineSetupError when a step fails,
// after giving back what it had taken.
void StartHost(FrontEndKind kind);

// Shows the last frame, gives the front end back as it was found and stops the host loop.
void StopHost();

// From a crash signal handler or a failure that ends the process at once: gives the front end
// back, with async-signal-safe calls only.
void RestoreFrontEndFromSignal();
