// The picture source of the stream generator (.art), one picture per file, UTF-8:
//
//   # a comment: a line whose first non-blank is '#', and anything after '#' in the head
//   name SunkenBells             the picture's name (a C++ identifier)
//   rows 80                      its height, 1..400 rows (a .pic file has no such line: 25)
//   legend
//     a 15 1                     key, text colour 0..15, background 0..7
//   glyphs
//   <exactly N lines, each up to 80 characters, taken verbatim>
//   colours
//   <exactly N lines of legend keys>
//   end
//
// As the full-screen picture format, with two differences: the height is free, and a blank in
// the colour layer means "not drawn" wherever it stands, since a stream can step over a cell
// with a move right. An undrawn cell keeps what the screen holds when the picture is drawn; a
// glyph in it is an error. Glyphs are characters of code page 437 written as their Unicode
// characters; of the codes below 32 only the two triangles ► and ◄ (10h, 11h) may stand, and
// neither the house (7Fh) nor FFh, which no stream carries.
#include "tools/stream_art/art_source.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/cp437/cp437.h"
#include "tools/common/source_text.h"

namespace {

std::optional<int> Number(std::string_view word) { return SmallNumber(word, 4); }

// The glyphs a stream may carry: printable ASCII, 80h..FEh and the two triangles.
bool IsStreamGlyph(uint8_t code) { return (code >= 0x20 && code <= 0x7E) || (code >= 0x80 && code <= 0xFE) || code == 0x10 || code == 0x11; }

class ArtReader {
 public:
  ArtReader(std::string_view text, const std::string& path) : Path(path), Lines(SplitLines(text)) {
    Result.Content.Path = path;
  }

  ArtReadResult Read() {
    size_t index = ReadHead();
    if (index >= Lines.size()) return std::move(Result);
    int rows = Result.Content.Rows;
    Result.Content.Cells.assign(static_cast<size_t>(rows) * ArtColumns, ArtCell{});
    int glyphsLine = Lines[index].Number;
    std::vector<SourceLine> glyphs = TakeLinesUntil(Lines, ++index, "colours");
    if (index >= Lines.size()) {
      AtLine(glyphsLine, "the glyph layer is not closed by a line \"colours\"");
      return std::move(Result);
    }
    int coloursLine = Lines[index].Number;
    std::vector<SourceLine> colours = TakeLinesUntil(Lines, ++index, "end");
    if (index >= Lines.size()) {
      AtLine(coloursLine, "the colour layer is not closed by a line \"end\"");
      return std::move(Result);
    }
    for (++index; index < Lines.size(); ++index)
      if (!HeadContent(Lines[index].Text).empty()) AtLine(Lines[index].Number, "nothing may follow \"end\"");
    CheckRowCount(glyphs.size(), "glyph", glyphsLine);
    CheckRowCount(colours.size(), "colour", coloursLine);
    for (int row = 1; row <= rows; ++row) {
      std::string_view glyphText = row <= static_cast<int>(glyphs.size()) ? glyphs[row - 1].Text : "";
      std::string_view colourText = row <= static_cast<int>(colours.size()) ? colours[row - 1].Text : "";
      ReadRow(row, glyphText, colourText);
    }
    return std::move(Result);
  }

 private:
  void AtLine(int line, std::string message) { Result.Errors.push_back(ArtError{Path, 0, 0, line, std::move(message)}); }
  void AtCell(int row, int column, std::string message) {
    Result.Errors.push_back(ArtError{Path, row, column, 0, std::move(message)});
  }

  size_t ReadHead() {
    bool inLegend = false, named = false, sized = false;
    for (size_t index = 0; index < Lines.size(); ++index) {
      const SourceLine& line = Lines[index];
      std::string_view content = HeadContent(line.Text);
      if (content.empty()) continue;
      std::vector<std::string_view> words = Words(content);
      if (words.size() == 1 && words[0] == "glyphs") {
        if (!named) AtLine(line.Number, "the picture has no name (a line \"name <Name>\" before \"glyphs\")");
        if (!inLegend) AtLine(line.Number, "the picture has no legend (a line \"legend\" before \"glyphs\")");
        if (!sized) Result.Content.Rows = 25;  // a .pic picture
        return named && inLegend ? index : Lines.size();
      }
      if (words[0] == "name" && !inLegend) {
        if (named) {
          AtLine(line.Number, "the picture is named twice");
        } else if (words.size() != 2 || !IsIdentifier(words[1])) {
          AtLine(line.Number, "a name is one word of letters, digits and '_', not starting with a digit");
        } else {
          Result.Content.Name = std::string(words[1]);
        }
        named = true;
      } else if (words[0] == "rows" && !inLegend) {
        std::optional<int> rows = words.size() == 2 ? Number(words[1]) : std::nullopt;
        if (sized) {
          AtLine(line.Number, "the height is given twice");
        } else if (!rows || *rows < 1 || *rows > ArtRowLimit) {
          AtLine(line.Number, "the height is \"rows N\" with N from 1 to 400");
        } else {
          Result.Content.Rows = *rows;
        }
        sized = true;
      } else if (words.size() == 1 && words[0] == "legend" && !inLegend) {
        if (!named) AtLine(line.Number, "the name comes before the legend");
        inLegend = true;
      } else if (inLegend) {
        ReadLegendEntry(line.Number, words);
      } else {
        AtLine(line.Number, "expected \"name <Name>\", \"rows N\" or \"legend\"");
      }
    }
    AtLine(Lines.empty() ? 1 : Lines.back().Number, "the picture has no glyph layer (a line \"glyphs\")");
    return Lines.size();
  }

  void ReadLegendEntry(int lineNumber, const std::vector<std::string_view>& words) {
    if (words.size() != 3 || words[0].size() != 1 || static_cast<unsigned char>(words[0][0]) <= ' ' ||
        static_cast<unsigned char>(words[0][0]) >= 0x7F) {
      AtLine(lineNumber, "a legend entry is: key (one printable character), text colour 0..15, background 0..7");
      return;
    }
    char key = words[0][0];
    std::optional<int> foreground = Number(words[1]);
    std::optional<int> background = Number(words[2]);
    if (!foreground || *foreground > 15 || !background || *background > 7) {
      AtLine(lineNumber, "key '" + std::string(1, key) + "': a text colour is 0..15, a background 0..7");
      return;
    }
    if (Legend.contains(key)) {
      AtLine(lineNumber, "the key '" + std::string(1, key) + "' is already in the legend");
      return;
    }
    Legend[key] = static_cast<uint8_t>(*foreground | (*background << 4));
  }

  void CheckRowCount(size_t count, const char* layer, int line) {
    if (count == static_cast<size_t>(Result.Content.Rows)) return;
    AtLine(line, std::string("the ") + layer + " layer has " + std::to_string(count) + " rows; the picture has " +
                     std::to_string(Result.Content.Rows));
  }

  void ReadRow(int row, std::string_view glyphText, std::string_view colourText) {
    std::vector<char32_t> glyphs = DecodeUtf8Characters(glyphText);
    std::vector<char32_t> keys = DecodeUtf8Characters(colourText);
    if (glyphs.size() > static_cast<size_t>(ArtColumns))
      AtCell(row, ArtColumns + 1, "the glyph row is " + std::to_string(glyphs.size()) + " characters long; a row has 80");
    if (keys.size() > static_cast<size_t>(ArtColumns))
      AtCell(row, ArtColumns + 1, "the colour row is " + std::to_string(keys.size()) + " characters long; a row has 80");
    for (int column = 1; column <= ArtColumns; ++column) {
      char32_t key = column <= static_cast<int>(keys.size()) ? keys[column - 1] : U' ';
      char32_t glyph = column <= static_cast<int>(glyphs.size()) ? glyphs[column - 1] : U' ';
      ArtCell& cell = Result.Content.At(row, column);
      if (key == U' ') {
        if (glyph != U' ') AtCell(row, column, "the glyph " + DescribeCharacter(glyph) + " is in an undrawn cell");
        continue;
      }
      auto entry = key < 0x80 ? Legend.find(static_cast<char>(key)) : Legend.end();
      if (entry == Legend.end()) {
        AtCell(row, column, "unknown legend key " + DescribeCharacter(key));
        continue;
      }
      cell.Drawn = true;
      cell.Attribute = entry->second;
      if (glyph == BadUtf8) {
        AtCell(row, column, "the glyph row is not valid UTF-8 here");
        continue;
      }
      std::optional<uint8_t> code = UnicodeToCp437(glyph);
      if (!code) {
        AtCell(row, column, "the character " + DescribeCharacter(glyph) + " is not in code page 437");
        continue;
      }
      if (!IsStreamGlyph(*code)) {
        AtCell(row, column, "the character " + DescribeCharacter(glyph) + " is not one a stream may carry");
        continue;
      }
      cell.Character = *code;
    }
  }

  std::string Path;
  std::vector<SourceLine> Lines;
  std::map<char, uint8_t> Legend;
  ArtReadResult Result;
};

}  // namespace

std::string FormatArtError(const ArtError& error) {
  if (error.Row > 0)
    return error.Path + ":" + std::to_string(error.Row) + ":" + std::to_string(error.Column) + ": " + error.Message;
  if (error.Line == 0) return error.Path + ": " + error.Message;
  return error.Path + ": line " + std::to_string(error.Line) + ": " + error.Message;
}

ArtReadResult ReadArtSource(std::string_view text, const std::string& path) { return ArtReader(text, path).Read(); }

ArtReadResult ReadArtFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    ArtReadResult result;
    result.Errors.push_back(ArtError{path, 0, 0, 0, "cannot be read"});
    return result;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return ReadArtSource(text.str(), path);
}
