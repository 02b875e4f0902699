// The overlay manager: finds the content overlay file, loads the unit of an entry into its one
// buffer when the entry is called, and runs the entry's drawing steps.
#pragma once

#include <cstdint>
#include <string>

// Names the overlay file; it is looked for in the current directory, then in the directory of
// the program, then in each directory of PATH. Only a regular file is taken. Nothing is
// reported: a missing or unfit file shows at the first call.
void InitOverlayManager(const std::string& fileName);

// The built-in animations of MAGSHELL that an overlay step can call. A goes on into B when it is
// done, so a call of A plays both; B is reached only through A and has no number here.
inline constexpr uint8_t OverlayBuiltInAnimationA = 1;
inline constexpr uint8_t OverlayBuiltInAnimationC = 3;

// What the steps the manager does not draw itself are handed to: packed screens and the calls of
// the program's built-in animations (one of the numbers above; the manager lets no other through).
struct OverlayHandlers {
  void (*ShowPackedScreen)(const uint8_t* data, uint16_t length) = nullptr;
  void (*RunBuiltInAnimation)(uint8_t number) = nullptr;
};
void SetOverlayHandlers(const OverlayHandlers& handlers);

// Runs entry n (from 1). At the first call the file is looked for and checked whole, before
// anything of it runs: run-time error 208 when no content overlay was found (no file, not a
// regular file, or a header and unit table that are not whole), 209 when a unit lies outside
// the file or breaks the format (every call then ends so), and 209 when a unit cannot be read
// as it is loaded.
void CallOverlayEntry(int entry);

// How many units were read from the file so far (for the tests of the loading on demand).
int OverlayUnitLoads();
