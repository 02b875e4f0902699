// The console device as a plain teletype. The ANSI interpreter takes its place when it is linked.
#include "platform/bios/video_bios.h"
#include "platform/dos/dos.h"
#include "platform/machine/machine.h"

void ConsoleDeviceWrite(const char* data, size_t count) {
  for (size_t i = 0; i < count; ++i) BiosTeletype(static_cast<uint8_t>(data[i]));
  PublishDisplay();
}
