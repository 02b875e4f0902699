// Builds a content overlay file (platform/overlay/overlay_format.h) from a manifest: the units,
// their entries and each entry's drawing steps, with streams and pictures named by file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct OverlayStep {
  uint8_t Kind = 0;
  std::vector<uint8_t> Payload;
};

struct OverlayEntryDescription {
  std::vector<OverlayStep> Steps;
};

struct OverlayUnitDescription {
  std::vector<OverlayEntryDescription> Entries;
};

// The magazine's overlay: twelve units holding the content routines 1 to 24 in this many
// entries each.
inline const std::vector<int> MagazineUnitEntryCounts{3, 3, 2, 3, 1, 2, 1, 2, 2, 3, 1, 1};

std::vector<uint8_t> BuildOverlayFile(const std::vector<OverlayUnitDescription>& units);

// Reads a manifest:
//   unit <n>              units in order from 1
//   entry <n>             entries in order from 1, numbered across the units
//   stream <file.ans>     an animation stream (lines joined by CR LF, in the stream format),
//                         written to the console device line by line
//   screen <file.pic>     a picture, packed
//   builtin <n>           a call of one of MAGSHELL's built-in animations: 1 plays A, which goes
//                         on into B and ends in B's closing picture; 3 plays C, whose first 8
//                         characters are drawn where the cursor was last saved (write "\e[s"
//                         there in a stream before). B is never called from the overlay.
// Files are relative to the manifest. Every fault is reported, none aborts: the manifest's as
// "manifest: line N: message", a stream's own as "stream: line N, byte M: message", a
// picture's as its reader gives them.
bool ReadOverlayManifest(const std::string& path, std::vector<OverlayUnitDescription>& units,
                         std::vector<std::string>& errors);
