/*
 * Cuts a text into numbered lines, characters and words for the readers of text sources, and
 * checks single words as numbers or identifiers. Lines, trimmed text and words are views into the
 * caller's buffer, so that buffer must outlive them. Nothing here reports an error: a bad word
 * gives an empty optional or false, and a bad byte gives BadUtf8, which leaves the message and its
 * place to the caller.
 */
#include "tools/common/source_text.h"

#include <cstdio>

#include "platform/cp437/cp437.h"

// A line end at the very end of the text adds no empty line: "a\n\nb\n" gives "a", "" and "b",
// numbered 1 to 3.
std::vector<SourceLine> SplitLines(std::string_view text) {
  std::vector<SourceLine> lines;
  int number = 1;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Just one CR goes, so any further CR before it stays in the line's text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back({number++, line});
    start = end + 1;
  }
  return lines;
}

std::vector<SourceLine> TakeLinesUntil(const std::vector<SourceLine>& lines, size_t& index, std::string_view closing) {
  std::vector<SourceLine> taken;
  for (; index < lines.size(); ++index) {
    if (lines[index].Text == closing) break;
    taken.push_back(lines[index]);
  }
  return taken;
}

std::vector<char32_t> DecodeUtf8Characters(std::string_view text) {
  std::vector<char32_t> characters;
  while (!text.empty()) {
    Utf8Character c = DecodeUtf8Character(text);
    if (c.State == Utf8Character::Status::Complete) {
      characters.push_back(c.CodePoint);
      text.remove_prefix(c.Length);
    } else {
      characters.push_back(BadUtf8);
      // At least one byte must go each time, or the loop would never end on a bad byte.
      text.remove_prefix(c.Length > 0 && c.Length <= text.size() ? c.Length : 1);
    }
  }
  return characters;
}

std::string DescribeCharacter(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  // Control codes would disturb the message, and values past U+10FFFF, BadUtf8 among them, have no
  // UTF-8 form; these give the bare code.
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c > 0x10FFFF) return code;
  std::string text;
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+2591 becomes E2 96 91.
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  return "'" + text + "' (" + code + ")";
}

std::string_view TrimBlanks(std::string_view s) {
  size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

std::string_view HeadContent(std::string_view line) {
  size_t hash = line.find('#');
  if (hash != std::string_view::npos) line = line.substr(0, hash);
  return TrimBlanks(line);
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    // Blanks at the end of the line leave i at start, which must not count as a word.
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

std::optional<int> SmallNumber(std::string_view word, size_t maxDigits) {
  // The digit limit also keeps value from overflowing, as long as callers ask for at most 9.
  // Leading zeros count: with a limit of 3, "007" is 7 and "0007" is refused.
  if (word.empty() || word.size() > maxDigits) return std::nullopt;
  int value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool IsIdentifier(std::string_view word) {
  if (word.empty()) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(word[0])) return false;
  for (char c : word)
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}
