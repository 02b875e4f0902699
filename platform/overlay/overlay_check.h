// What the overlay manager takes from a content overlay file, checked before any of it runs:
// the header and the unit table against the file's size, and each unit's entries and steps
// against the unit's bytes. The same reading serves the checks and the running, so that nothing
// runs that was not checked. Nothing here reads beyond the bytes it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/overlay/overlay_format.h"

struct OverlayUnitRecord {
  uint32_t Offset = 0;
  uint32_t Size = 0;
  uint16_t FirstEntry = 0;
  uint16_t EntryCount = 0;
};

struct OverlayLayout {
  uint16_t EntryCount = 0;
  uint32_t LargestUnit = 0;
  std::vector<OverlayUnitRecord> Units;
};

enum class OverlayVerdict {
  Good,
  NotAnOverlay,  // no header, a header of something else, or a unit table that is not whole
  DamagedUnit,   // a unit that lies outside the file, or whose entries break the format
};

// The header and the unit table. bytes holds the file's first available bytes (the whole
// header and table when the file has them); fileSize is the size of the whole file.
OverlayVerdict ReadOverlayLayout(const uint8_t* bytes, size_t available, uint64_t fileSize, OverlayLayout& layout);

// How many bytes of the file the header and the unit table take, once the header is known.
inline constexpr size_t OverlayTableBytes(uint16_t unitCount) {
  return OverlayHeaderSize + static_cast<size_t>(unitCount) * OverlayUnitRecordSize;
}
// The same, from the unit count the header holds (header: its OverlayHeaderSize bytes).
size_t OverlayTableBytesOfHeader(const uint8_t* header);

struct OverlayStepView {
  OverlayStepKind Kind;
  const uint8_t* Payload;
  uint32_t Length;
};

// The steps of entry index (0-based within the unit), each checked: a known kind, a payload
// inside the unit, a stream of whole lines of 1 to 255 bytes each ended by CR LF, a packed
// screen of at most 65535 bytes, a call of a built-in animation the programs have. False when
// anything of it is damaged.
bool ReadOverlayEntry(const uint8_t* unit, uint32_t size, uint16_t index, std::vector<OverlayStepView>& steps);

// Every entry of the unit, as ReadOverlayEntry checks it.
bool CheckOverlayUnit(const uint8_t* unit, uint32_t size, uint16_t entryCount);

// Whether a stream payload is whole lines: each of 1 to 255 bytes with no CR or LF in it, and
// each followed by CR LF.
bool IsWholeStreamLines(const uint8_t* bytes, uint32_t length);
