/*
 * Turns the bytes of a stream file into lines and back, and puts names, problems and bytes into
 * readable form. ReadStreamFile loads the file and hands it to ParseStreamBytes, which collects
 * every problem instead of stopping at the first. Callers must look at Errors before they use
 * Lines, since a faulty file still gives the lines that could be split off.
 */
#include "tools/stream/stream_source.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

StreamSource ParseStreamBytes(const std::string& path, const std::string& bytes) {
  StreamSource source;
  source.Path = path;
  source.Name = StreamNameFromFileName(path);
  size_t start = 0;
  size_t lineNumber = 1;
  while (start < bytes.size()) {
    size_t end = start;
    bool broken = false;
    while (end < bytes.size()) {
      char c = bytes[end];
      if (c == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') break;
      if (c == '\r' || c == '\n') {
        source.Errors.push_back({lineNumber, end - start + 1,
                                 c == '\r' ? "CR without LF inside a line" : "LF without CR inside a line"});
        broken = true;
      }
      ++end;
    }
    // Bytes without a closing CR LF are reported and never reach Lines.
    if (end == bytes.size()) {
      source.Errors.push_back({lineNumber, 0, "the last line has no CR LF after it"});
      break;
    }
    std::string line = bytes.substr(start, end - start);
    if (line.empty()) source.Errors.push_back({lineNumber, 0, "an empty line (a line holds 1 to 255 bytes)"});
    if (line.size() > StreamLineLimit)
      source.Errors.push_back({lineNumber, 0, "a line of " + std::to_string(line.size()) + " bytes (at most 255)"});
    // A line with a stray CR or LF is left out, while an empty or overlong one is kept. After an
    // error, positions in Lines may therefore differ from the file's line numbers.
    if (!broken) source.Lines.push_back(line);
    start = end + 2;
    ++lineNumber;
  }
  if (bytes.empty()) source.Errors.push_back({0, 0, "the stream has no lines"});
  return source;
}

StreamSource ReadStreamFile(const std::string& path) {
  // Binary mode keeps the CR LF pairs from being translated, which the parser depends on.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    StreamSource source;
    source.Path = path;
    source.Name = StreamNameFromFileName(path);
    source.Errors.push_back({0, 0, "cannot be read"});
    return source;
  }
  std::stringstream bytes;
  bytes << file.rdbuf();
  return ParseStreamBytes(path, bytes.str());
}

std::string StreamNameFromFileName(const std::string& path) {
  // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, so the whole path is the
  // base name. The name then ends at the first dot, not the last.
  std::string base = path.substr(path.find_last_of('/') + 1);
  if (size_t dot = base.find('.'); dot != std::string::npos) base.resize(dot);
  std::string name;
  bool upper = true;
  for (char c : base) {
    if (c == '_') {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return name;
}

std::string StreamFileNameFromName(const std::string& name) {
  std::string file;
  for (size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    // Only an upper-case letter brings back an underscore, so the digit in Vuno3Anim1 stays
    // attached: vuno3_anim1.ans.
    if (std::isupper(c) && i > 0) file += '_';
    file += static_cast<char>(std::tolower(c));
  }
  return file + ".ans";
}

std::string JoinStreamLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::string FormatStreamProblem(const std::string& path, const StreamProblem& problem) {
  std::string text = path + ": ";
  if (problem.Line > 0) text += "line " + std::to_string(problem.Line);
  if (problem.Offset > 0) text += ", byte " + std::to_string(problem.Offset);
  if (problem.Line > 0) text += ": ";
  return text + problem.Message;
}

std::string QuoteStreamBytes(const std::string& bytes) {
  std::string text;
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == 0x1B) {
      text += "\\e";
    } else if (byte == '\\') {
      // Doubling the backslash keeps a real one apart from the escapes written here.
      text += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
      text += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      text += hex;
    }
  }
  return text;
}
