/*
 * Splits stream lines into tokens and checks them against the format. TokeniseStreamLine only
 * decides the shape of each piece and never fails; what a well-formed sequence may hold is judged
 * later by SequenceFault. CheckStreamFormat joins the two and adds the rules that depend on the
 * line: its length and its place in the stream. It goes on after a fault, so one call reports them
 * all.
 */
#include "tools/stream/stream_syntax.h"

#include <cctype>
#include <cstdio>

namespace {

bool IsAllowedTextByte(unsigned char byte) {
  return (byte >= 0x20 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFE) || byte == 0x10 || byte == 0x11;
}

std::string Hex(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", byte);
  return text;
}

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

bool IsColourParameter(int value) {
  return value == 0 || value == 1 || InRange(value, 30, 37) || value == 39 || InRange(value, 40, 47);
}

// Why a complete sequence is outside the format's table, or empty when it is inside.
std::string SequenceFault(const StreamToken& token) {
  // An omitted parameter is -1 and fails every range check, so it passes only where it is named.
  // "\e[;7H" gives -1 and 7 and is accepted; "\e[5;H" gives 5 and -1 and is refused.
  const std::vector<int>& p = token.Parameters;
  switch (token.Final) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
      if (p.empty()) return "";
      if (p.size() == 1 && InRange(p[0], 1, 255)) return "";
      return "a cursor move takes one count of 1 to 255, or none";
    case 'H':
      if (p.empty()) return "";
      if (p.size() == 1 && InRange(p[0], 1, 25)) return "";
      if (p.size() == 2 && (p[0] == -1 || InRange(p[0], 1, 25)) && InRange(p[1], 1, 80)) return "";
      return "a cursor position is row 1 to 25 and column 1 to 80 (\\e[r;cH, \\e[rH, \\e[;cH or \\e[H)";
    case 'J':
      if (p.size() == 1 && p[0] == 2) return "";
      return "the only erase is \\e[2J";
    case 'm':
      // "\e[m" is refused here, although it has the shape of a sequence.
      if (p.empty() || p.size() > 4) return "a colour sequence has 1 to 4 parameters";
      for (int value : p)
        if (!IsColourParameter(value)) return "colour parameters are 0, 1, 30 to 37, 39 and 40 to 47";
      return "";
    case 's':
    case 'u':
      if (p.empty()) return "";
      return "save and restore take no parameters";
    default:
      return "no stream uses this sequence";
  }
}

}  // namespace

bool StreamToken::Is(char final, const char* parameters) const {
  // The parameters are compared as written, so Is('A') matches "\e[A" but not "\e[1A".
  return TokenKind == Kind::Sequence && Final == final && ParameterText() == parameters;
}

std::string StreamToken::ParameterText() const {
  if (TokenKind != Kind::Sequence || Bytes.size() < 3) return "";
  // Drops ESC, "[" and the final byte: "\e[31m" has 5 bytes and leaves the 2 bytes "31".
  return Bytes.substr(2, Bytes.size() - 3);
}

// Every pass takes at least one byte and puts all it takes into a token, so the tokens' Bytes
// joined together give the line again.
std::vector<StreamToken> TokeniseStreamLine(const std::string& line, size_t lineNumber) {
  std::vector<StreamToken> tokens;
  size_t i = 0;
  while (i < line.size()) {
    StreamToken token;
    token.Line = lineNumber;
    token.Offset = i + 1;
    if (line[i] != '\x1b') {
      token.Bytes = line.substr(i, 1);
      tokens.push_back(token);
      ++i;
      continue;
    }
    size_t end = i + 1;
    if (end >= line.size() || line[end] != '[') {
      token.TokenKind = StreamToken::Kind::Malformed;
      // The byte after the ESC goes into the token as well, even if it is another ESC: "\e\e[A"
      // gives one malformed token and then the texts "[" and "A".
      token.Bytes = line.substr(i, end < line.size() ? 2 : 1);
      tokens.push_back(token);
      i += token.Bytes.size();
      continue;
    }
    ++end;
    int current = -1;
    while (end < line.size() && (std::isdigit(static_cast<unsigned char>(line[end])) || line[end] == ';')) {
      if (line[end] == ';') {
        token.Parameters.push_back(current);
        current = -1;
      } else {
        current = (current < 0 ? 0 : current) * 10 + (line[end] - '0');
        // The cap keeps a long row of digits from overflowing the int, and it lies far above every
        // value SequenceFault accepts.
        if (current > 100000) current = 100000;
      }
      ++end;
    }
    // The last parameter has no ";" after it and is added here. "\e[A" has no parameter bytes and
    // keeps an empty list, while "\e[;A" gives -1 twice.
    bool hasParameters = end > i + 2;
    if (hasParameters) token.Parameters.push_back(current);
    if (end == line.size()) {
      token.TokenKind = StreamToken::Kind::Unfinished;
      token.Bytes = line.substr(i);
    } else {
      unsigned char final = static_cast<unsigned char>(line[end]);
      // A byte outside 40h to 7Eh ends the token as malformed, and reading goes on after it:
      // "\e[?25h" gives "\e[?" and then the texts "2", "5" and "h".
      token.TokenKind = final >= 0x40 && final <= 0x7E ? StreamToken::Kind::Sequence : StreamToken::Kind::Malformed;
      token.Final = static_cast<char>(final);
      token.Bytes = line.substr(i, end + 1 - i);
    }
    tokens.push_back(token);
    i += token.Bytes.size();
  }
  return tokens;
}

std::vector<StreamToken> TokeniseStream(const std::vector<std::string>& lines) {
  std::vector<StreamToken> tokens;
  for (size_t n = 0; n < lines.size(); ++n) {
    // Numbering starts at 1 so that a token's Line matches the line numbers in the problems.
    std::vector<StreamToken> line = TokeniseStreamLine(lines[n], n + 1);
    tokens.insert(tokens.end(), line.begin(), line.end());
  }
  return tokens;
}

StreamFormatCheck CheckStreamFormat(const std::vector<std::string>& lines) {
  StreamFormatCheck check;
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (line.empty() || line.size() > StreamLineLimit)
      check.Errors.push_back({n + 1, 0, "a line holds 1 to 255 bytes, this one " + std::to_string(line.size())});
    for (const StreamToken& token : TokeniseStreamLine(line, n + 1)) {
      std::string quoted = QuoteStreamBytes(token.Bytes);
      switch (token.TokenKind) {
        case StreamToken::Kind::Text: {
          auto byte = static_cast<unsigned char>(token.Bytes[0]);
          // ParseStreamBytes leaves no CR or LF in its lines, so this concerns lines that come
          // from elsewhere.
          if (byte == '\r' || byte == '\n')
            check.Errors.push_back({token.Line, token.Offset, "CR and LF only end lines"});
          else if (!IsAllowedTextByte(byte))
            check.Errors.push_back({token.Line, token.Offset, "the byte " + Hex(byte) + " is outside the stream's bytes"});
          break;
        }
        case StreamToken::Kind::Malformed:
          // The size is tested first because an ESC at the very end of a line is a token of one
          // byte.
          check.Errors.push_back({token.Line, token.Offset,
                                  token.Bytes.size() < 2 || token.Bytes[1] != '['
                                      ? "ESC stands only before \"[\""
                                      : "\"" + quoted + "\" is no control sequence"});
          break;
        case StreamToken::Kind::Unfinished:
          check.Notes.push_back({token.Line, token.Offset,
                                 "the line ends inside \"" + quoted + "\": the line end drops it"});
          break;
        case StreamToken::Kind::Sequence: {
          std::string fault = SequenceFault(token);
          if (!fault.empty()) {
            // SequenceFault has already refused every erase but "\e[2J", so the next case needs to
            // look only at the final byte and the line.
            check.Errors.push_back({token.Line, token.Offset, "\"" + quoted + "\": " + fault});
          } else if (token.Final == 'J' && n != 0) {
            check.Errors.push_back({token.Line, token.Offset, "\\e[2J stands only in the first line"});
          }
          break;
        }
      }
    }
  }
  return check;
}
