/*
 * Judges a module by its header alone: the pattern and sample sizes declared there are added up
 * and compared with the file's length, without a look into the data itself.
 */
#include "platform/music/module_format.h"

#include <cstring>

namespace {

constexpr size_t InstrumentRecordSize = 30;
constexpr size_t FirstInstrumentOffset = 20;
constexpr size_t SongLengthOffset = 950;
constexpr size_t OrderTableOffset = 952;
constexpr int OrderTableSize = 128;

unsigned BigEndianWord(const uint8_t* bytes) { return (static_cast<unsigned>(bytes[0]) << 8) | bytes[1]; }

bool IsFourChannelTag(const uint8_t* tag) {
  for (const char* known : {"M.K.", "M!K!", "FLT4", "4CHN"})
    if (std::memcmp(tag, known, 4) == 0) return true;
  return false;
}

}  // namespace

bool CheckModuleFormat(std::span<const uint8_t> file, ModuleLayout& layout) {
  // A refused file leaves the layout all zero, since the fields are filled only after the last
  // test.
  layout = ModuleLayout{};
  // Must precede the reads below, the furthest of which, the tag, ends at byte 1084.
  if (file.size() < ModuleHeaderSize) return false;
  const uint8_t* bytes = file.data();
  if (!IsFourChannelTag(bytes + ModuleTagOffset)) return false;

  int songLength = bytes[SongLengthOffset];
  if (songLength < 1 || songLength > OrderTableSize) return false;
  int highestPattern = 0;
  // Entries past the song length count too: a pattern named only there must still be stored.
  for (int position = 0; position < OrderTableSize; ++position) {
    int pattern = bytes[OrderTableOffset + position];
    if (pattern > 127) return false;
    if (pattern > highestPattern) highestPattern = pattern;
  }

  size_t sampleBytes = 0;
  for (int instrument = 0; instrument < ModuleInstrumentCount; ++instrument) {
    const uint8_t* record = bytes + FirstInstrumentOffset + instrument * InstrumentRecordSize;
    sampleBytes += 2 * static_cast<size_t>(BigEndianWord(record + 22));  // length in words
  }

  size_t patternBytes = static_cast<size_t>(highestPattern + 1) * ModulePatternSize;
  // With highest pattern 3, 1084 + 4 * 1024 = 5180 bytes plus the samples are needed; surplus
  // bytes pass.
  if (file.size() < ModuleHeaderSize + patternBytes + sampleBytes) return false;
  layout.SongLength = songLength;
  layout.PatternCount = highestPattern + 1;
  layout.SampleBytes = sampleBytes;
  return true;
}
