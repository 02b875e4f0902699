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
//   stream <file>         the file's bytes, to the console device
//   screen <file.pic>     a picture, packed
//   builtin <n>           a call of built-in animation n
// Files are relative to the manifest. Faults give "file: line N: message" in errors.
bool ReadOverlayManifest(const std::string& path, std::vector<OverlayUnitDescription>& units,
                         std::vector<std::string>& errors);
