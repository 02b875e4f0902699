// The text records of the articles file and the review file: one article or review of up to 203
// lines, lines that carry in-line colour codes, the reading of one record, the writing of one
// line, and the number syntax that the colour codes and the review viewers' command line share.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr int TextLineCharacters = 80;
inline constexpr int TextRecordLineSlots = 203;

// A line: the length byte (0..80), then its characters in CP437; the rest of the slot is unused.
struct TextLine {
  uint8_t Length;
  uint8_t Characters[TextLineCharacters];
};

// One record as it lies in the file, 16714 bytes. LineCount is little-endian, as is the host.
struct TextRecord {
  uint8_t ReservedHead[256];
  int16_t LineCount;
  TextLine Lines[TextRecordLineSlots];  // line k (1..203) is Lines[k - 1]
  uint8_t ReservedTail[13];
};

inline constexpr size_t TextRecordSize = 16714;
static_assert(sizeof(TextLine) == 81);
static_assert(offsetof(TextRecord, LineCount) == 256);
static_assert(offsetof(TextRecord, Lines) == 258);
static_assert(offsetof(TextRecord, ReservedTail) == 16701);
static_assert(sizeof(TextRecord) == TextRecordSize);
static_assert(std::endian::native == std::endian::little, "the record files are little-endian");

// Record n (from 0) of the named file, byte for byte, into the destination. A failure ends the
// program with the run-time error report: 2 for a missing file, 100 when the file ends before
// the record's last byte, the DOS error of the open otherwise. The destination is written only
// once the whole record has been read.
void ReadTextRecord(std::string_view fileName, int16_t recordNumber, TextRecord& destination);

// The line at the console cursor through the console layer's text output, colour codes acted
// on and not shown; no line end. The text colour starts and ends as the default colour. A length
// byte above 80 is taken as 80: the slot holds no more.
void WriteColorLine(const TextLine& line, uint8_t defaultColor);

// A signed number: leading blanks, an optional sign, then decimal digits or "$" and hexadecimal
// digits, and nothing after. The low 16 bits of the value; 0 for an empty text and any error.
int16_t ParseNumber(std::string_view text);
