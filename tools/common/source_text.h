// The pieces every reader of a text source of the issue shares: lines with their numbers, UTF-8
// decoded into characters, the words of a head line, and how a character is named in a message.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SourceLine {
  int Number;  // from 1
  std::string_view Text;  // without its line end (LF, or CR LF)
};
std::vector<SourceLine> SplitLines(std::string_view text);
// The lines from index up to the one that is exactly the closing word; index is left on the
// closing line (or past the end when there is none).
std::vector<SourceLine> TakeLinesUntil(const std::vector<SourceLine>& lines, size_t& index, std::string_view closing);

// Each character of the text; what is not UTF-8 gives BadUtf8, once for each piece skipped.
inline constexpr char32_t BadUtf8 = 0xFFFFFFFF;
std::vector<char32_t> DecodeUtf8Characters(std::string_view text);

// A character as a message names it: printable ones in quotes, all with their code point.
std::string DescribeCharacter(char32_t character);

std::string_view TrimBlanks(std::string_view text);
// A line of a source's head without its comment (from '#'), trimmed.
std::string_view HeadContent(std::string_view line);
// The words of a line, separated by blanks and tabs.
std::vector<std::string_view> Words(std::string_view text);
// A number of at most so many decimal digits, nothing else.
std::optional<int> SmallNumber(std::string_view word, size_t maxDigits);
// A C++ identifier: a letter or '_', then letters, digits and '_'.
bool IsIdentifier(std::string_view word);
