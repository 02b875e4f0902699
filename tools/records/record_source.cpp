/*
 * Turns the UTF-8 text of one source into a TextRecord and collects its faults on the way.
 * ReadRecordSource cuts the text into lines; each goes through ConvertLine, which yields CP437
 * bytes or a single reason for refusal, then a length check, then CheckShownLine, which judges
 * what stays visible once the colour codes are taken out. A fault does not end the reading, so one
 * run reports faults from the whole source, and the caller has to look at Errors before using the
 * Record.
 */
#include "tools/records/record_source.h"

#include <cstdio>
#include <functional>

#include "platform/cp437/cp437.h"

namespace {

std::string CodePointName(char32_t character) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
  return name;
}

// The CP437 codes that the console's text output acts on instead of showing them.
bool ActsAsControl(uint8_t code) { return code == 7 || code == 8 || code == 10 || code == 13; }

// One line of the source as CP437 bytes, or the reason it cannot be one.
bool ConvertLine(std::string_view line, std::string& bytes, std::string& message) {
  bytes.clear();
  size_t offset = 0;
  // Counts characters, not bytes: in "éx" the x is column 2 although it is the third byte.
  int column = 1;
  while (offset < line.size()) {
    Utf8Character next = DecodeUtf8Character(line.substr(offset));
    std::string place = "column " + std::to_string(column) + ": ";
    if (next.State != Utf8Character::Status::Complete) {
      message = place + "the bytes are not UTF-8";
      return false;
    }
    char32_t character = next.CodePoint;
    // The tab and the carriage return are tested first to get messages of their own; the control
    // check below would refuse them with just a code point.
    if (character == U'\t') {
      message = place + "a tab; write blanks instead";
      return false;
    }
    if (character == U'\r') {
      message = place + "a carriage return; the sources have LF line ends";
      return false;
    }
    if (character < 0x20 || character == 0x7F) {
      message = place + "the control character " + CodePointName(character);
      return false;
    }
    std::optional<uint8_t> code = UnicodeToCp437(character);
    std::string shown(line.substr(offset, next.Length));
    if (!code) {
      message = place + "\"" + shown + "\" (" + CodePointName(character) + ") is not a character of code page 437";
      return false;
    }
    // Characters below 0x20 are already refused, so this catches printable characters whose glyph
    // sits at one of the four codes, as the bullet U+2022 does at 7.
    if (ActsAsControl(*code)) {
      message = place + "\"" + shown + "\" is code " + std::to_string(*code) +
                " of code page 437, which the screen acts on instead of showing";
      return false;
    }
    bytes += static_cast<char>(*code);
    offset += next.Length;
    ++column;
  }
  return true;
}

// The two characters after a "|" select a colour when they are "DF" or a number from 1 to 31 as
// the viewers read numbers; anything else is swallowed unseen and changes nothing.
bool SelectsColour(std::string_view code) {
  if (code == "DF") return true;
  int16_t value = ParseNumber(code);
  return value >= 1 && value <= 31;
}

std::string ShownAsUtf8(std::string_view cp437) {
  std::string text;
  for (char c : cp437) text += Cp437ToUtf8(static_cast<uint8_t>(c));
  return text;
}

// The line as the viewer writes it: every colour code must select a colour, and what is shown
// must leave the last column free, or the console's wrap adds an empty row after the line (and
// scrolls the window on its bottom row).
void CheckShownLine(std::string_view bytes, const std::function<void(std::string)>& fault) {
  size_t shown = 0;
  size_t at = 0;
  while (at < bytes.size()) {
    if (bytes[at] != '|') {
      ++shown;
      ++at;
      continue;
    }
    // A bar near the end of the line gets a shorter code, empty when the bar is the last byte: at
    // + 1 then equals the size, which substr accepts. In "ab|14cd" seven bytes are stored, three
    // are skipped as a code and four count as shown.
    std::string_view code = bytes.substr(at + 1, 2);
    if (!SelectsColour(code))
      fault("column " + std::to_string(at + 1) + ": \"" + ShownAsUtf8(bytes.substr(at, 1 + code.size())) +
            "\" selects no colour; a code is |DF or a number from 1 to 31 (|01 to |31)");
    at += 1 + code.size();
  }
  // Equality is enough: ReadRecordSource refuses longer lines first, and since codes take up bytes
  // too, only a line without codes can reach the full count.
  if (shown == static_cast<size_t>(TextLineCharacters))
    fault("the line shows all " + std::to_string(TextLineCharacters) +
          " columns; the wrap would leave an empty row after it: keep it to " + std::to_string(TextLineCharacters - 1));
}

}  // namespace

std::string FormatRecordError(const RecordError& error) {
  if (error.Line == 0) return error.Path + ": " + error.Message;
  return error.Path + ":" + std::to_string(error.Line) + ": " + error.Message;
}

RecordReadResult ReadRecordSource(std::string_view text, const std::string& path, int pageRows) {
  RecordReadResult result;
  result.Record = std::make_unique<TextRecord>();
  TextRecord& record = *result.Record;
  auto fault = [&](int line, std::string message) {
    result.Errors.push_back(RecordError{path, line, std::move(message)});
  };

  std::vector<std::string_view> lines;
  size_t start = 0;
  // A line feed ends a line and does not open another: "a\nb\n" gives two lines, "a\n\nb" gives
  // three, and an empty text gives none.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }

  std::string bytes;
  std::string message;
  for (size_t index = 0; index < lines.size(); ++index) {
    int number = static_cast<int>(index) + 1;
    if (!ConvertLine(lines[index], bytes, message)) {
      fault(number, message);
      continue;
    }
    if (bytes.size() > static_cast<size_t>(TextLineCharacters)) {
      fault(number, "the line is " + std::to_string(bytes.size()) + " characters long, colour codes counted; a line holds " +
                        std::to_string(TextLineCharacters));
      continue;
    }
    CheckShownLine(bytes, [&](std::string problem) { fault(number, std::move(problem)); });
    // Lines past the last slot are still checked, but not stored. A line refused above leaves its
    // slot untouched, so slot index and line number stay in step.
    if (number > TextRecordLineSlots) continue;
    TextLine& slot = record.Lines[index];
    slot.Length = static_cast<uint8_t>(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) slot.Characters[i] = static_cast<uint8_t>(bytes[i]);
  }

  int count = static_cast<int>(lines.size());
  if (count > TextRecordLineSlots) {
    fault(TextRecordLineSlots + 1, "the source has " + std::to_string(count) + " lines; a record holds " +
                                       std::to_string(TextRecordLineSlots) + " at most");
  } else if (count < pageRows) {
    fault(count == 0 ? 1 : count, "the source has " + std::to_string(count) + " lines; its viewer's page has " +
                                      std::to_string(pageRows) + " rows, and a record fills at least one page");
  }
  record.LineCount = static_cast<int16_t>(count > TextRecordLineSlots ? TextRecordLineSlots : count);
  return result;
}
