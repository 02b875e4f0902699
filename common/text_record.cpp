/*
 * Loads fixed-size records by their number, and writes lines by splitting the text at each bar
 * into plain pieces and two-character colour codes. File failures go to RunError, while a bad
 * colour code is passed over: ParseNumber gives 0 for it, which WriteColorLine does not accept as
 * a colour.
 */
#include "common/text_record.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/runtime/runtime.h"

namespace {

// Where a record is read before it reaches the caller's buffer, so that a read that fails half
// way never leaves a half-filled record behind.
TextRecord ScratchRecord;

void CheckDos(int result) {
  if (result != DosSuccess) RunError(result);
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

constexpr size_t MaximumNumberText = 255;

}  // namespace

void ReadTextRecord(std::string_view fileName, int16_t recordNumber, TextRecord& destination) {
  DosFile file;
  CheckDos(DosOpenForReading(std::string(fileName), file));
  // No record lies before the first one: a negative number reads past what the file holds.
  if (recordNumber < 0) RunError(DiskReadError);
  // Records lie back to back from offset 0: record 3 starts at byte 50142.
  CheckDos(DosSeek(file, static_cast<uint64_t>(recordNumber) * TextRecordSize));
  size_t bytesRead = 0;
  CheckDos(DosRead(file, &ScratchRecord, TextRecordSize, bytesRead));
  // DOS reports a read cut short by the end of the file as a success, so the count needs its own
  // check.
  if (bytesRead != TextRecordSize) RunError(DiskReadError);
  CheckDos(DosClose(file));
  std::memcpy(&destination, &ScratchRecord, TextRecordSize);
}

void WriteColorLine(const TextLine& line, uint8_t defaultColor) {
  SetTextColor(defaultColor);
  int length = std::min<int>(line.Length, TextLineCharacters);
  std::string_view text(reinterpret_cast<const char*>(line.Characters), static_cast<size_t>(length));
  size_t position = 0;
  while (position < text.size()) {
    size_t bar = text.find('|', position);
    if (bar == std::string_view::npos) bar = text.size();
    // The characters up to the next code go out in one piece.
    if (bar > position) WriteText(text.substr(position, bar - position));
    if (bar == text.size()) break;
    // Near the end of the line the code may have one character or none; it then parses as whatever
    // is left.
    std::string_view code = text.substr(bar + 1, 2);
    if (code == "DF") {
      SetTextColor(defaultColor);
    } else {
      int16_t value = ParseNumber(code);
      // 0 also stands for a parse error, so "|00" leaves the colour as it was.
      if (value >= 1 && value <= 31) SetTextColor(value);
    }
    // Both characters are consumed even when they are no code: "|7abc" loses "7a" and shows "bc"
    // in the unchanged colour. Colour 7 is written "|07" or "| 7".
    position = bar + 1 + code.size();
  }
  SetTextColor(defaultColor);
}

int16_t ParseNumber(std::string_view text) {
  text = text.substr(0, MaximumNumberText);
  size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  uint64_t value = 0;
  if (at < text.size() && text[at] == '$') {
    ++at;
    size_t first = at;
    for (; at < text.size() && HexDigitValue(text[at]) >= 0; ++at) {
      value = value * 16 + static_cast<uint64_t>(HexDigitValue(text[at]));
      // Checking after each digit keeps the 64-bit value from overflowing, however long the text
      // is.
      if (value > 0xFFFFFFFFull) return 0;
    }
    if (at == first) return 0;
  } else {
    size_t first = at;
    for (; at < text.size() && IsDecimalDigit(text[at]); ++at) {
      value = value * 10 + static_cast<uint64_t>(text[at] - '0');
      // The limit applies before the sign, so "-2147483648" gives 0 too.
      if (value > 2147483647ull) return 0;
    }
    if (at == first) return 0;
  }
  // Even a trailing blank makes the text invalid: "15 " gives 0.
  if (at != text.size()) return 0;
  uint64_t result = negative ? (~value + 1) : value;
  // Larger values wrap: "40000" gives -25536 and "65536" gives 0.
  return static_cast<int16_t>(static_cast<uint16_t>(result & 0xFFFF));
}
