// The picture source format (.pic), one picture per file, UTF-8:
//
//   # a comment: a line whose first non-blank is '#', and anything after '#' in the head
//   name TitleScreen1            the picture's name in the program (a C++ identifier)
//   legend
//     a 15 1                     key, text colour 0..15, background 0..7
//     b 0 1
//   glyphs
//   <exactly 25 lines, each up to 80 characters, taken verbatim>
//   colours
//   <exactly 25 lines of legend keys>
//   end
//
// The glyph layer holds the characters of the screen's 25 rows as text, each character one of
// code page 437 (the pictographs of codes 01h..1Fh are not allowed: the packed screens of the
// issue carry no characters below 32). The colour layer gives each cell a legend key. A row's
// cells are drawn up to the end of its colour line and not beyond: undrawn cells keep what the
// screen held, and since the packed format can skip cells only by ending a row, they can only
// be at a row's end; trailing blanks of a colour line count as its end, any other blank is an
// error. A glyph line shorter than its colour line is filled with blanks; a glyph beyond the end
// of its colour line is an error. The layers are verbatim, so comments cannot stand inside
// them, and a glyph row cannot be the bare word "colours" (nor a colour row "end").
// Blink is refused: a background above 7 or the word "blink" after an entry.
#include "tools/picture/picture_source.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/cp437/cp437.h"
#include "tools/common/source_text.h"

namespace {

std::optional<int> SmallNumber(std::string_view word) { return ::SmallNumber(word, 3); }

class SourceReader {
 public:
  SourceReader(std::string_view text, const std::string& path) : Path(path), Lines(SplitLines(text)) {
    Result.Content.Path = path;
    Result.Content.Cells.fill(VideoCell{0, 0});
  }

  PictureReadResult Read() {
    size_t index = ReadHead();
    if (index >= Lines.size()) return std::move(Result);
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

    CheckRowCount(glyphs.size(), "glyph");
    CheckRowCount(colours.size(), "colour");
    for (int row = 1; row <= ScreenTextRows; ++row) {
      std::string_view glyphText = row <= static_cast<int>(glyphs.size()) ? glyphs[row - 1].Text : "";
      std::string_view colourText = row <= static_cast<int>(colours.size()) ? colours[row - 1].Text : "";
      ReadRow(row, glyphText, colourText);
    }
    return std::move(Result);
  }

 private:
  void AtLine(int line, std::string message) {
    Result.Errors.push_back(PictureError{Path, 0, 0, line, std::move(message)});
  }
  void AtCell(int row, int column, std::string message) {
    Result.Errors.push_back(PictureError{Path, row, column, 0, std::move(message)});
  }

  // The name and the legend; returns the index of the "glyphs" line (or the end).
  size_t ReadHead() {
    bool inLegend = false;
    bool named = false;
    for (size_t index = 0; index < Lines.size(); ++index) {
      const SourceLine& line = Lines[index];
      std::string_view content = HeadContent(line.Text);
      if (content.empty()) continue;
      std::vector<std::string_view> words = Words(content);
      if (words.size() == 1 && words[0] == "glyphs") {
        if (!named) AtLine(line.Number, "the picture has no name (a line \"name <Name>\" before \"glyphs\")");
        if (!inLegend) AtLine(line.Number, "the picture has no legend (a line \"legend\" before \"glyphs\")");
        return index;
      }
      if (words[0] == "name" && !inLegend) {
        if (named) {
          AtLine(line.Number, "the picture is named twice");
        } else if (words.size() != 2 || !IsIdentifier(words[1])) {
          AtLine(line.Number, "a name is one word of letters, digits and '_', not starting with a digit");
        } else {
          Result.Content.Name = std::string(words[1]);
          Result.Content.NameLine = line.Number;
        }
        named = true;
      } else if (words.size() == 1 && words[0] == "legend" && !inLegend) {
        if (!named) AtLine(line.Number, "the name comes before the legend");
        inLegend = true;
      } else if (inLegend) {
        ReadLegendEntry(line.Number, words);
      } else {
        AtLine(line.Number, "expected \"name <Name>\" or \"legend\"");
      }
    }
    AtLine(Lines.empty() ? 1 : Lines.back().Number, "the picture has no glyph layer (a line \"glyphs\")");
    return Lines.size();
  }

  void ReadLegendEntry(int lineNumber, const std::vector<std::string_view>& words) {
    if (words.size() < 3 || words.size() > 4) {
      AtLine(lineNumber, "a legend entry is: key, text colour 0..15, background 0..7");
      return;
    }
    if (words[0].size() != 1 || static_cast<unsigned char>(words[0][0]) <= ' ' ||
        static_cast<unsigned char>(words[0][0]) >= 0x7F) {
      AtLine(lineNumber, "a legend key is one printable ASCII character other than a blank or '#'");
      return;
    }
    char key = words[0][0];
    std::optional<int> foreground = SmallNumber(words[1]);
    std::optional<int> background = SmallNumber(words[2]);
    if (!foreground || *foreground > 15) {
      AtLine(lineNumber, "the text colour of key '" + std::string(1, key) + "' is not one of 0..15");
      return;
    }
    if (!background || *background > 15) {
      AtLine(lineNumber, "the background of key '" + std::string(1, key) + "' is not one of 0..7");
      return;
    }
    if (*background > 7) {
      AtLine(lineNumber, "the background of key '" + std::string(1, key) + "' is " + std::to_string(*background) +
                             ": a background above 7 is the blink bit, and pictures do not blink");
      return;
    }
    if (words.size() == 4) {
      if (words[3] == "blink")
        AtLine(lineNumber, "key '" + std::string(1, key) + "' asks for blink: pictures do not blink");
      else
        AtLine(lineNumber, "a legend entry is: key, text colour 0..15, background 0..7");
      return;
    }
    if (Legend.contains(key)) {
      AtLine(lineNumber, "the key '" + std::string(1, key) + "' is already in the legend");
      return;
    }
    Legend[key] = static_cast<uint8_t>(*foreground | (*background << 4));
  }

  void CheckRowCount(size_t count, const char* layer) {
    if (count == static_cast<size_t>(ScreenTextRows)) return;
    std::string message = std::string("the ") + layer + " layer has " + std::to_string(count) +
                          (count == 1 ? " row" : " rows") + "; a screen has 25";
    AtCell(count < static_cast<size_t>(ScreenTextRows) ? static_cast<int>(count) + 1 : ScreenTextRows + 1, 1,
           message);
  }

  void ReadRow(int row, std::string_view glyphText, std::string_view colourText) {
    std::vector<char32_t> glyphs = DecodeUtf8Characters(glyphText);
    std::vector<char32_t> keys = DecodeUtf8Characters(colourText);
    while (!keys.empty() && keys.back() == U' ') keys.pop_back();

    if (glyphs.size() > static_cast<size_t>(ScreenColumns))
      AtCell(row, ScreenColumns + 1, "the glyph row is " + std::to_string(glyphs.size()) +
                                         " characters long; a row has 80");
    if (keys.size() > static_cast<size_t>(ScreenColumns))
      AtCell(row, ScreenColumns + 1, "the colour row is " + std::to_string(keys.size()) +
                                         " characters long; a row has 80");

    int drawn = static_cast<int>(std::min(keys.size(), static_cast<size_t>(ScreenColumns)));
    Result.Content.DrawnColumns[row - 1] = static_cast<uint8_t>(drawn);
    for (int column = 1; column <= drawn; ++column) {
      char32_t key = keys[column - 1];
      uint8_t attribute = 0;
      if (key == U' ') {
        AtCell(row, column, "an undrawn cell before a drawn one: a row can leave cells undrawn at its end only");
        return;
      }
      auto entry = key < 0x80 ? Legend.find(static_cast<char>(key)) : Legend.end();
      if (entry == Legend.end()) {
        AtCell(row, column, "unknown legend key " + DescribeCharacter(key));
      } else {
        attribute = entry->second;
      }
      Result.Content.Cells[(row - 1) * ScreenColumns + column - 1] = VideoCell{' ', attribute};
    }

    int limit = static_cast<int>(std::min(glyphs.size(), static_cast<size_t>(ScreenColumns)));
    for (int column = 1; column <= limit; ++column) {
      char32_t glyph = glyphs[column - 1];
      if (column > drawn) {
        if (glyph != U' ') {
          AtCell(row, column, "the glyph " + DescribeCharacter(glyph) + " is in an undrawn cell (the colour row ends at column " +
                                  std::to_string(drawn) + ")");
          return;
        }
        continue;
      }
      if (glyph == BadUtf8) {
        AtCell(row, column, "the glyph row is not valid UTF-8 here");
        continue;
      }
      std::optional<uint8_t> code = UnicodeToCp437(glyph);
      if (!code) {
        AtCell(row, column, "the character " + DescribeCharacter(glyph) + " is not in code page 437");
        continue;
      }
      if (*code < 0x20) {
        AtCell(row, column, "the character " + DescribeCharacter(glyph) +
                                " has a code below 32, and the issue's pictures carry none");
        continue;
      }
      Result.Content.Cells[(row - 1) * ScreenColumns + column - 1].Character = *code;
    }
  }

  std::string Path;
  std::vector<SourceLine> Lines;
  std::map<char, uint8_t> Legend;
  PictureReadResult Result;
};

}  // namespace

std::string FormatPictureError(const PictureError& error) {
  if (error.Row > 0)
    return error.Path + ":" + std::to_string(error.Row) + ":" + std::to_string(error.Column) + ": " + error.Message;
  if (error.Line == 0) return error.Path + ": " + error.Message;
  return error.Path + ": line " + std::to_string(error.Line) + ": " + error.Message;
}

PictureReadResult ReadPictureSource(std::string_view text, const std::string& path) {
  return SourceReader(text, path).Read();
}

PictureReadResult ReadPictureFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    PictureReadResult result;
    result.Errors.push_back(PictureError{path, 0, 0, 0, "cannot be read"});
    return result;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return ReadPictureSource(text.str(), path);
}

std::vector<PictureError> CheckPictureGroup(const std::vector<Picture>& pictures) {
  std::vector<PictureError> errors;
  std::map<std::string, const Picture*> seen;
  for (const Picture& picture : pictures) {
    auto [place, fresh] = seen.emplace(picture.Name, &picture);
    if (!fresh)
      errors.push_back(PictureError{picture.Path, 0, 0, picture.NameLine,
                                    "the name " + picture.Name + " is already used by " + place->second->Path});
  }
  return errors;
}
