/*
 * Clears through the console layer, then unpacks past it into video memory.
 */
#include "anim/show_packed_screen.h"

#include "platform/bios/video_bios.h"
#include "platform/console/console.h"

void ShowPackedScreen(const PackedScreen& screen) {
  ClearWindow();
  UnpackScreen(screen.Data, VideoMemory(), screen.Length);
}
