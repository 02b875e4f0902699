#include "tools/stream_art/stream_filler.h"

#include <algorithm>

#include "tools/stream/stream_playback.h"
#include "tools/stream/stream_syntax.h"

namespace {

// One way to write a sequence of the line longer: where it stands and what it becomes.
struct Rewrite {
  size_t Offset = 0;  // 0-based, of the sequence
  size_t Length = 0;  // of the sequence as it stands
  std::string Longer;
  size_t Added() const { return Longer.size() - Length; }
};

// The bytes [from, to) of the line stay as they are: the stream's opening and closing.
std::vector<Rewrite> RewritesOf(const std::string& line, size_t from, size_t to) {
  std::vector<Rewrite> rewrites;
  std::vector<StreamToken> tokens = TokeniseStreamLine(line, 1);
  for (size_t t = 0; t < tokens.size(); ++t) {
    const StreamToken& token = tokens[t];
    if (token.TokenKind != StreamToken::Kind::Sequence) continue;
    size_t offset = token.Offset - 1;
    if (offset < from || offset + token.Bytes.size() > to) continue;
    // "\e[0m\e[255D" is a pair the streams keep as it stands.
    if (t + 1 < tokens.size() && tokens[t + 1].Is('D', "255")) continue;
    const std::string& bytes = token.Bytes;
    const std::vector<int>& p = token.Parameters;
    std::string longer;
    switch (token.Final) {
      case 'A':
        // A move up that joins this line to the one before or after stays as it is.
        if (p.empty() && offset != 0 && offset + bytes.size() != line.size()) longer = "\x1b[1A";
        break;
      case 'B':
      case 'C':
      case 'D':
        if (p.empty()) longer = std::string("\x1b[1") + token.Final;
        break;
      case 'H':
        if (p.empty()) longer = "\x1b[1H";
        else if (p.size() == 1) longer = "\x1b[" + std::to_string(p[0]) + ";1H";
        else if (p[0] < 0) longer = "\x1b[1;" + std::to_string(p[1]) + "H";
        break;
      case 'm':
        if (!p.empty() && p.size() < 4 && p.back() >= 0)
          longer = bytes.substr(0, bytes.size() - 1) + ";" + std::to_string(p.back()) + "m";
        break;
      default: break;
    }
    if (!longer.empty() && longer.size() > bytes.size()) rewrites.push_back({offset, bytes.size(), longer});
  }
  return rewrites;
}

// The rewrites of a line that add exactly so many bytes, or false when no choice does.
bool Choose(const std::vector<Rewrite>& rewrites, size_t wanted, std::vector<size_t>& chosen) {
  size_t count = rewrites.size();
  // reach[i][sum]: some of the first i rewrites add exactly sum.
  std::vector<std::vector<char>> reach(count + 1, std::vector<char>(wanted + 1, 0));
  reach[0][0] = 1;
  for (size_t i = 0; i < count; ++i)
    for (size_t sum = 0; sum <= wanted; ++sum) {
      if (!reach[i][sum]) continue;
      reach[i + 1][sum] = 1;
      if (sum + rewrites[i].Added() <= wanted) reach[i + 1][sum + rewrites[i].Added()] = 1;
    }
  if (!reach[count][wanted]) return false;
  chosen.clear();
  for (size_t i = count, sum = wanted; i > 0; --i) {
    if (reach[i - 1][sum]) continue;  // reached without rewrite i - 1
    chosen.push_back(i - 1);
    sum -= rewrites[i - 1].Added();
  }
  return true;
}

void Apply(std::string& line, const std::vector<Rewrite>& rewrites, std::vector<size_t> chosen) {
  // From the back, so that the offsets before each stay right.
  std::sort(chosen.begin(), chosen.end(), [&](size_t a, size_t b) { return rewrites[a].Offset > rewrites[b].Offset; });
  for (size_t i : chosen) line.replace(rewrites[i].Offset, rewrites[i].Length, rewrites[i].Longer);
}

// Adds as many of the bytes as the line can take exactly, the most first; returns how many.
size_t FillLine(std::string& line, size_t width, size_t most, size_t from, size_t to) {
  if (line.size() >= width || most == 0) return 0;
  std::vector<Rewrite> rewrites = RewritesOf(line, from, to);
  size_t possible = 0;
  for (const Rewrite& rewrite : rewrites) possible += rewrite.Added();
  std::vector<size_t> chosen;
  for (size_t wanted = std::min({most, width - line.size(), possible}); wanted > 0; --wanted) {
    if (Choose(rewrites, wanted, chosen)) {
      Apply(line, rewrites, chosen);
      return wanted;
    }
  }
  return 0;
}

}  // namespace

bool FillLines(std::vector<std::string>& lines, const std::vector<size_t>& widths, const LineFill& fill,
               std::string& error) {
  // What may be lengthened in line n: all but the opening of the first line and the closing
  // of the last.
  auto from = [&](size_t n) { return n == 0 && lines[0].starts_with(StreamOpening) ? StreamOpening.size() : 0; };
  auto to = [&](size_t n) {
    if (n + 1 != lines.size()) return lines[n].size();
    for (const std::string& closing : {StreamClosingWithReturn, StreamClosing})
      if (lines[n].ends_with(closing)) return lines[n].size() - closing.size();
    return lines[n].size();
  };
  size_t left = fill.Bytes;
  if (fill.Longest > 0) {
    bool there = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.size() == fill.Longest; });
    for (size_t n = 0; !there && n < lines.size(); ++n) {
      if (lines[n].size() >= fill.Longest || widths[n] < fill.Longest) continue;
      size_t wanted = fill.Longest - lines[n].size();
      if (wanted > left) continue;
      std::string trial = lines[n];
      if (FillLine(trial, fill.Longest, wanted, from(n), to(n)) == wanted) {
        lines[n] = trial;
        left -= wanted;
        there = true;
      }
    }
    if (!there) {
      error = "no line can be brought to " + std::to_string(fill.Longest) + " bytes";
      return false;
    }
  }
  for (size_t n = 0; n < lines.size() && left > 0; ++n) {
    // The longest line stays the longest.
    size_t width = fill.Longest > 0 ? std::min(widths[n], fill.Longest) : widths[n];
    left -= FillLine(lines[n], width, left, from(n), to(n));
  }
  if (left > 0) {
    error = std::to_string(left) + " bytes of filling found no line with room and a sequence to lengthen";
    return false;
  }
  return true;
}
