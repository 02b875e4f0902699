// An animation stream's source: a file of exactly the bytes a player writes, every line
// followed by CR LF. Reading it gives the lines, or every place where the file breaks the
// line structure.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct StreamProblem {
  size_t Line = 0;    // 1-based; 0 for the file as a whole
  size_t Offset = 0;  // 1-based byte of the line; 0 for the line as a whole
  std::string Message;
};

struct StreamSource {
  std::string Path;
  std::string Name;                // the constant's name: vuno3_anim1.ans holds Vuno3Anim1
  std::vector<std::string> Lines;  // without their CR LF
  std::vector<StreamProblem> Errors;
};

inline constexpr size_t StreamLineLimit = 255;

// Splits the bytes at CR LF. Errors: a CR or LF that is not part of a CR LF, bytes after the
// last CR LF, an empty line, a line of more than 255 bytes, a file without lines.
StreamSource ParseStreamBytes(const std::string& path, const std::string& bytes);
StreamSource ReadStreamFile(const std::string& path);

// vuno3_anim1 <-> Vuno3Anim1.
std::string StreamNameFromFileName(const std::string& path);
std::string StreamFileNameFromName(const std::string& name);

// The bytes as the player writes them: every line, then CR LF.
std::string JoinStreamLines(const std::vector<std::string>& lines);

std::string FormatStreamProblem(const std::string& path, const StreamProblem& problem);
// A byte string for people: printable ASCII as it is, ESC as \e, the rest as \xNN.
std::string QuoteStreamBytes(const std::string& bytes);
