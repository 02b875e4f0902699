/*
 * Turns raw bytes of a content overlay into checked records and step views, first for the file as
 * a whole, then for one unit at a time. ReadOverlayLayout yields the unit table, whose sizes and
 * entry counts the caller then passes to CheckOverlayUnit with each unit's bytes. That check runs
 * ReadOverlayEntry over every entry and keeps only the verdict, while a caller about to draw uses
 * the steps themselves. No state is kept between calls.
 */
#include "platform/overlay/overlay_check.h"

#include <cstring>

namespace {

constexpr uint32_t StreamLineLimit = 255;
constexpr uint32_t PackedScreenLimit = 0xFFFF;

uint16_t ReadU16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }
uint32_t ReadU32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

bool IsKnownBuiltInAnimation(uint8_t number) {
  return number == OverlayBuiltInAnimationA || number == OverlayBuiltInAnimationC;
}

}  // namespace

size_t OverlayTableBytesOfHeader(const uint8_t* header) { return OverlayTableBytes(ReadU16(header + 10)); }

OverlayVerdict ReadOverlayLayout(const uint8_t* bytes, size_t available, uint64_t fileSize, OverlayLayout& layout) {
  layout = OverlayLayout{};
  // From here on available bounds both the buffer and the file, so the length tests below need
  // only one comparison.
  if (available > fileSize) available = static_cast<size_t>(fileSize);
  if (available < OverlayHeaderSize || std::memcmp(bytes, OverlayMagic, sizeof OverlayMagic) != 0 ||
      ReadU16(bytes + 8) != OverlayFormatVersion)
    return OverlayVerdict::NotAnOverlay;
  uint16_t unitCount = ReadU16(bytes + 10);
  uint16_t entryCount = ReadU16(bytes + 12);
  uint32_t largest = ReadU32(bytes + 16);
  if (unitCount == 0 || largest > OverlayUnitSizeLimit || available < OverlayTableBytes(unitCount))
    return OverlayVerdict::NotAnOverlay;
  std::vector<OverlayUnitRecord> units;
  int nextEntry = 1;
  for (uint16_t unit = 0; unit < unitCount; ++unit) {
    const uint8_t* record = bytes + OverlayHeaderSize + unit * OverlayUnitRecordSize;
    OverlayUnitRecord parsed{ReadU32(record), ReadU32(record + 4), ReadU16(record + 8), ReadU16(record + 10)};
    // Entry numbers must run on without gap or overlap: units of 3 and 2 entries start at 1 and 4,
    // leaving nextEntry at 6 for an entryCount of 5.
    if (parsed.FirstEntry != nextEntry || parsed.EntryCount == 0 || parsed.Size > largest)
      return OverlayVerdict::NotAnOverlay;
    nextEntry += parsed.EntryCount;
    units.push_back(parsed);
  }
  if (nextEntry - 1 != entryCount) return OverlayVerdict::NotAnOverlay;
  layout.EntryCount = entryCount;
  layout.LargestUnit = largest;
  // Filled before the range check, so layout holds the table even when the verdict is DamagedUnit.
  layout.Units = std::move(units);
  // The table is whole; a unit it places outside the file is a unit that cannot be read.
  for (const OverlayUnitRecord& unit : layout.Units)
    if (unit.Offset < OverlayTableBytes(unitCount) || static_cast<uint64_t>(unit.Offset) + unit.Size > fileSize)
      return OverlayVerdict::DamagedUnit;
  return OverlayVerdict::Good;
}

bool IsWholeStreamLines(const uint8_t* bytes, uint32_t length) {
  if (length == 0) return false;
  uint32_t lineStart = 0;
  for (uint32_t at = 0; at < length; ++at) {
    if (bytes[at] == '\n') return false;  // an LF that no CR comes before
    if (bytes[at] != '\r') continue;
    uint32_t lineLength = at - lineStart;
    // The bound on at + 1 is tested before that byte is read, as a CR may be the last byte.
    // WriteStream skips the LF unseen and relies on this check.
    if (lineLength == 0 || lineLength > StreamLineLimit || at + 1 >= length || bytes[at + 1] != '\n') return false;
    ++at;
    lineStart = at + 1;
  }
  return lineStart == length;
}

bool ReadOverlayEntry(const uint8_t* unit, uint32_t size, uint16_t index, std::vector<OverlayStepView>& steps) {
  steps.clear();
  // Dividing the size avoids an overflow and counts whole offsets only: 10 bytes hold two, so
  // index 2 is refused.
  if (size / 4 <= index) return false;
  uint32_t at = ReadU32(unit + 4 * static_cast<uint32_t>(index));
  if (at > size || size - at < 2) return false;
  uint16_t count = ReadU16(unit + at);
  at += 2;
  for (uint16_t step = 0; step < count; ++step) {
    if (size - at < 5) return false;
    uint8_t kind = unit[at];
    uint32_t length = ReadU32(unit + at + 1);
    at += 5;
    // Compared with the bytes left, because at + length could wrap around in 32 bits and pass.
    if (length > size - at) return false;
    const uint8_t* payload = unit + at;
    at += length;
    switch (static_cast<OverlayStepKind>(kind)) {
      case OverlayStepKind::StreamToConsole:
        if (!IsWholeStreamLines(payload, length)) return false;
        break;
      case OverlayStepKind::PackedScreen:
        // CallOverlayEntry narrows this length to 16 bits for its handler.
        if (length > PackedScreenLimit) return false;
        break;
      case OverlayStepKind::BuiltInAnimation:
        if (length != 1 || !IsKnownBuiltInAnimation(payload[0])) return false;
        break;
      default:
        return false;
    }
    // The view points into the unit's buffer, so it holds only until another unit is loaded there.
    steps.push_back(OverlayStepView{static_cast<OverlayStepKind>(kind), payload, length});
  }
  return true;
}

bool CheckOverlayUnit(const uint8_t* unit, uint32_t size, uint16_t entryCount) {
  if (size / 4 < entryCount) return false;
  std::vector<OverlayStepView> steps;
  for (uint16_t entry = 0; entry < entryCount; ++entry)
    if (!ReadOverlayEntry(unit, size, entry, steps)) return false;
  return true;
}
