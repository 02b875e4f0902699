// Text records and record files made by the tests: line k of a fixture reads "<prefix> k", so
// that a screen row names the line it shows.
#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_record.h"

inline void SetRecordLine(TextRecord& record, int k, std::string_view text) {
  TextLine& line = record.Lines[k - 1];
  line.Length = static_cast<uint8_t>(text.size());
  std::memcpy(line.Characters, text.data(), text.size());
}

inline std::string FixtureLineText(const std::string& prefix, int k) { return prefix + " " + std::to_string(k); }

inline std::unique_ptr<TextRecord> MakeFixtureRecord(int lineCount, const std::string& prefix = "Line") {
  auto record = std::make_unique<TextRecord>();
  record->LineCount = static_cast<int16_t>(lineCount);
  for (int k = 1; k <= lineCount && k <= TextRecordLineSlots; ++k) SetRecordLine(*record, k, FixtureLineText(prefix, k));
  return record;
}

// A file of records, the lineCounts[n] lines of record n reading "<prefix n> k". A file of that
// name goes first: the rig's folder holds links to the build's own files, which must not change.
inline void WriteFixtureRecordFile(const std::string& path, const std::vector<int>& lineCounts,
                                   const std::string& prefix = "Record") {
  std::filesystem::remove(path);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  for (size_t n = 0; n < lineCounts.size(); ++n) {
    auto record = MakeFixtureRecord(lineCounts[n], prefix + " " + std::to_string(n) + " line");
    file.write(reinterpret_cast<const char*>(record.get()), TextRecordSize);
  }
}
