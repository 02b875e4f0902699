// The content overlay file: content routines kept as data, in units that are loaded one at a
// time. A routine (an entry) is a list of drawing steps; nothing in the file is ever run as code.
//
// Layout, little-endian:
//   header (32 bytes): magic "VMQ-OVR\x1A", format version (u16), unit count (u16),
//     entry count (u16), reserved (u16), size of the largest unit (u32), 12 reserved bytes;
//   unit table: per unit 16 bytes: offset in the file (u32), size (u32), number of its first
//     entry (u16, from 1), its entry count (u16), reserved (u32); entries are numbered in the
//     order of the units and, within a unit, in their order;
//   each unit: one offset (u32, from the unit's start) per entry, then the entries;
//   each entry: its step count (u16), then the steps: kind (u8), length of the payload (u32),
//     the payload. A stream is whole lines of 1 to 255 bytes, each followed by CR LF; a packed
//     screen has at most 65535 bytes; a built-in animation is one of the numbers below.
#pragma once

#include <cstdint>

#include "platform/overlay/overlay.h"

inline constexpr char OverlayMagic[8] = {'V', 'M', 'Q', '-', 'O', 'V', 'R', 0x1A};
inline constexpr uint16_t OverlayFormatVersion = 1;
inline constexpr uint32_t OverlayHeaderSize = 32;
inline constexpr uint32_t OverlayUnitRecordSize = 16;
// No unit of a content overlay comes near this; a header that claims more is not one.
inline constexpr uint32_t OverlayUnitSizeLimit = 16u << 20;

enum class OverlayStepKind : uint8_t {
  StreamToConsole = 1,  // the payload's lines written to the console device "CON", line by line
  PackedScreen = 2,     // the payload is a packed screen, unpacked into video memory
  BuiltInAnimation = 3, // the payload is one byte: the number of a built-in animation
};

// The numbers of the built-in animations a step calls are those of overlay.h.
