// The overlay manager over any overlay file: every entry that the header names, and a few it
// does not, is called; each one draws its steps or ends with run-time error 208 or 209, and
// nothing outside the file's units is read.
//
// Input: the file's bytes.
#include <cstdint>
#include <fstream>
#include <string>

#include "common/packed_screen.h"
#include "platform/bios/video_bios.h"
#include "platform/overlay/overlay.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/open_files.h"
#include "tests/fuzz/run_error_trap.h"
#include "tests/support/test_machine.h"

namespace {

const std::string OverlayName = "Vmq#1.OVR";
FuzzFolder* Folder = nullptr;

// As the shell has them: a packed screen into video memory, the built-in animations none here.
void ShowPackedScreen(const uint8_t* data, uint16_t length) { UnpackScreen(data, VideoMemory(), length); }
void RunBuiltInAnimation(uint8_t) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TestMachine machine;
  static FuzzFolder folder("overlay-file");
  Folder = &folder;
  SetOverlayHandlers(OverlayHandlers{ShowPackedScreen, RunBuiltInAnimation});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The manager looks for its file in the current directory first.
  FuzzFolder::Inside inside(*Folder);
  {
    std::ofstream out(OverlayName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  OpenFiles open;
  InitOverlayManager(OverlayName);
  // The entries the header counts, and one on each side of them.
  int entries = size >= 14 ? data[12] | (data[13] << 8) : 0;
  if (entries > 40) entries = 40;
  for (int entry = 0; entry <= entries + 1; ++entry) {
    try {
      CallOverlayEntry(entry);
    } catch (const RunErrorTrapped& error) {
      FUZZ_CHECK(error.ErrorNumber == 208 || error.ErrorNumber == 209,
                 "entry " + std::to_string(entry) + ": run-time error " + std::to_string(error.ErrorNumber));
    }
  }
  InitOverlayManager(OverlayName);  // the file is closed again
  open.CloseTheNewOnes();
  return 0;
}
