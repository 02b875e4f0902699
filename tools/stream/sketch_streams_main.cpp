// vmq-sketch-streams: writes a sketch of every animation stream of the catalogue, for the build
// to carry until the finished pieces take their place.
//
//   vmq-sketch-streams --catalogue content/streams/catalogue.txt OUTDIR
//
// Each sketch is a little scene with the piece's title and artist. It keeps what the catalogue
// fixes beyond the counts (its own clear or none, how the last line ends, the rows it scrolls,
// the bytes drawn in column 80, the long pauses) and the notes of the pieces (a stream that
// never scrolls, the triangles, the long lines, the line that ends inside a sequence). The
// drawing is played through the console device's interpreter as it is written, so that the
// counts come out as the catalogue gives them. Run by hand; the build only reads its output.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/stream/stream_catalogue.h"
#include "tools/stream/stream_playback.h"
#include "tools/stream/stream_source.h"

namespace {

const std::string Esc = "\x1b[";

std::string Csi(const std::string& parameters, char final) { return Esc + parameters + final; }

// ANSI colour numbers: 0 black, 1 red, 2 green, 3 brown, 4 blue, 5 magenta, 6 cyan, 7 grey.
struct Colour {
  int Foreground = 7;
  int Background = 0;
  bool Bright = false;
  bool operator==(const Colour&) const = default;
};

// Writes the lines of a stream and plays every byte at once, so that it always knows where the
// cursor stands and how often the screen has scrolled. A drawing that does not fit a line goes
// on in the next: after a save and a restore, or on row 25 (where the line end scrolls) after a
// move up and a move right.
class Sketch {
 public:
  explicit Sketch(size_t lineLimit) : Limit(std::clamp<size_t>(lineLimit, 40, StreamLineLimit)) {}

  void Put(const std::string& token) {
    // Room is kept for what a joint or a line end adds (a save, or a black background).
    if (!Current.empty() && Current.size() + token.size() + 5 > Limit) Joint();
    Append(token);
  }
  void Text(const std::string& text) {
    for (char c : text) Put(std::string(1, c));
  }
  // The shortest colour sequence from the colours now to these.
  void SetColour(const Colour& colour) {
    if (Known && colour == Now) return;
    std::string parameters;
    auto add = [&](int value) { parameters += (parameters.empty() ? "" : ";") + std::to_string(value); };
    bool reset = !Known || (Now.Bright && !colour.Bright);
    if (reset) add(0);
    if (colour.Bright && (reset || !Now.Bright)) add(1);
    if (reset ? colour.Foreground != 7 : colour.Foreground != Now.Foreground) add(30 + colour.Foreground);
    if (reset ? colour.Background != 0 : colour.Background != Now.Background) add(40 + colour.Background);
    Put(Csi(parameters, 'm'));
    Now = colour;
    Known = true;
  }
  void Cell(const Colour& colour, char c) {
    SetColour(colour);
    Put(std::string(1, c));
  }
  void Goto(int row, int column) {
    if (row == 1 && column == 1) {
      Put(Esc + "H");
    } else if (column == 1) {
      Put(Csi(std::to_string(row), 'H'));
    } else {
      Put(Csi(std::to_string(row) + ";" + std::to_string(column), 'H'));
    }
  }
  void Move(char final, int count) { Put(count == 1 ? Csi("", final) : Csi(std::to_string(count), final)); }
  // The colours are back to light grey on black after this (a "\e[0m" in the token).
  void Reset(const std::string& token) {
    Put(token);
    Now = Colour{};
  }
  // Before a line end that may scroll: the background back to black.
  void BlackBackground() {
    if (Known && Now.Background != 0) {
      Append(Csi("40", 'm'));
      Now.Background = 0;
    }
  }
  void EndLine() {
    if (Row() == ScreenTextRows) BlackBackground();
    if (Current.empty()) Append(Esc + "s");  // a line holds at least one byte
    Lines.push_back(Current);
    Current.clear();
    Screen.Play("\r\n");
  }
  // Appended to the current line as they stand, without a joint; colours set this way are not
  // remembered.
  void Raw(const std::string& bytes) {
    Append(bytes);
    Known = false;
  }

  int Row() const { return Screen.Screen().Row + 1; }
  int Column() const { return Screen.Screen().Column + 1; }
  uint64_t Scrolled() const { return Screen.Screen().RowsScrolled; }
  uint64_t LastColumnCells() const { return Screen.Screen().LastColumnCells; }
  size_t CurrentLength() const { return Current.size(); }

  std::vector<std::string> Lines;

 private:
  void Append(const std::string& bytes) {
    Current += bytes;
    Screen.Play(bytes);
  }
  void Joint() {
    if (Row() == ScreenTextRows) {
      // The line end scrolls: the row it brings in is blank in black, as in every piece.
      int column = Column();
      bool coloured = Known && Now.Background != 0;
      if (coloured) Append(Csi("40", 'm'));
      EndLine();
      Append(Esc + "A");
      if (column > 1) Append(Csi(std::to_string(column - 1), 'C'));
      if (coloured) Append(Csi(std::to_string(40 + Now.Background), 'm'));
    } else {
      Append(Esc + "s");
      EndLine();
      Append(Esc + "u");
    }
  }

  size_t Limit;
  std::string Current;
  StreamScreen Screen;
  Colour Now;
  bool Known = false;
};

// How a piece looks: the characters of its texture from light to dense, and its colours.
struct Motif {
  std::string Ramp;          // CP437
  std::vector<Colour> Inks;  // from the background outwards
  int Slope = 1;             // how the bands lean
  int Period = 9;
};

const std::map<std::string, Motif>& Motifs() {
  static const std::map<std::string, Motif> motifs = {
      {"ice", {"\xFA\xB0\xB1\xB2\xDB", {{4, 0}, {6, 0}, {6, 4}, {7, 4, true}, {6, 0, true}}, 1, 11}},
      {"fire", {"\xFA\xB0\xB1\xB2\xDB", {{1, 0}, {1, 0, true}, {3, 1, true}, {3, 0, true}, {7, 1, true}}, -1, 7}},
      {"stone", {"\xB0\xB1\xB2\xDB\xDC", {{0, 0, true}, {7, 0}, {7, 0, true}, {0, 7}, {7, 0}}, 2, 10}},
      {"sand", {"\xB0\xB1\xF7\xB2\xDF", {{3, 0}, {3, 0, true}, {3, 1}, {7, 3}, {3, 0, true}}, 3, 13}},
      {"water", {"~\xF7\xB0\xB1\xDB", {{4, 0}, {4, 0, true}, {6, 4}, {4, 0}, {6, 0, true}}, -2, 8}},
      {"night", {"\xFA\xF9*\xFA\xB0", {{4, 0}, {7, 0}, {7, 0, true}, {0, 0, true}, {4, 0, true}}, 5, 17}},
      {"rust", {"\xB0\xB1\xB2\xDB\xFE", {{1, 0}, {3, 0}, {1, 3}, {3, 1, true}, {0, 0, true}}, 1, 6}},
      {"moss", {"\xB0\xB1\xB2\xDB\xF9", {{2, 0}, {2, 0, true}, {6, 2}, {2, 0}, {3, 0, true}}, -3, 12}},
      {"mask", {"\xB0\xB1\xB2\xDB\xDF", {{5, 0}, {5, 0, true}, {7, 5}, {0, 0, true}, {7, 0, true}}, 4, 9}},
      {"candle", {"\xFA\xB0\xB1\xB2\xDB", {{0, 0, true}, {3, 0}, {3, 0, true}, {7, 3, true}, {1, 0, true}}, 0, 5}},
  };
  return motifs;
}

// The texture's cell at a place of the picture.
std::pair<Colour, char> Texture(const Motif& motif, int row, int column, int phase) {
  int wave = column + row * motif.Slope + phase;
  int band = ((wave % motif.Period) + motif.Period) % motif.Period;
  int index = band * static_cast<int>(motif.Ramp.size()) / motif.Period;
  unsigned hash = static_cast<unsigned>(row * 7919 + column * 104729 + phase * 31);
  if ((hash >> 3) % 11 == 0) index = std::max(0, index - 1);
  return {motif.Inks[static_cast<size_t>(index) % motif.Inks.size()], motif.Ramp[static_cast<size_t>(index)]};
}

// A row of the picture: the cells from one column to another, in as few colour changes as the
// texture allows.
void TextureRow(Sketch& sketch, const Motif& motif, int row, int from, int to, int phase) {
  for (int column = from; column <= to; ++column) {
    auto [colour, c] = Texture(motif, row, column, phase);
    sketch.Cell(colour, c);
  }
}

struct Piece {
  std::string Title;
  std::string Artist;
  std::string MotifName;
  Colour Frame;
};

const std::map<std::string, Piece>& Pieces() {
  static const std::map<std::string, Piece> pieces = {
      {"VunoAnim1", {"Under Ice", "wyrmlight/mvl", "ice", {6, 4, true}}},
      {"VunoAnim2", {"Korvale Logo", "wyrmlight/mvl", "stone", {3, 0, true}}},
      {"VunoAnim3", {"Old Gods", "wyrmlight/mvl", "stone", {7, 0, true}}},
      {"VunoAnim4", {"Shifting Sands", "oxbow/mvl", "sand", {3, 0, true}}},
      {"Vuno2Anim1", {"Long Descent", "pallor/mvl", "mask", {5, 0, true}}},
      {"Vuno2Anim3", {"Rivet City", "rivet/mvl", "rust", {3, 1, true}}},
      {"Vuno3Anim1", {"Sunken Bells", "skald/mvl", "water", {6, 4, true}}},
      {"Vuno3Anim2", {"Overdraw", "skald/mvl", "night", {7, 1, true}}},
      {"Vuno3Anim3", {"Wolf Hour", "marrow/mvl", "night", {7, 0, true}}},
      {"Vuno3Anim4", {"Murkveil Logo", "skald/mvl", "water", {4, 0, true}}},
      {"Vuno3Anim5", {"Thornwick Abbey", "marrow/mvl", "stone", {1, 0, true}}},
      {"Vuno4Anim2", {"Goodnight", "saltmoth/mvl", "night", {3, 4, true}}},
      {"Vuno4Anim3", {"Quarry Song", "tesserae/mvl", "stone", {6, 0, true}}},
      {"Vuno4Anim4", {"Bone Orchard", "marrow/mvl", "moss", {7, 0, true}}},
      {"Vuno4Anim5", {"Marsh Light", "oxbow/mvl", "moss", {3, 2, true}}},
      {"Vuno4Anim6", {"Fathom", "nullstar/bf", "water", {6, 0, true}}},
      {"Vuno4Anim7", {"Inkwell", "inkling/mvl", "night", {4, 7}}},
      {"Vuno5Anim1", {"Hundred Steps", "kindle/mvl", "fire", {3, 1, true}}},
      {"Vuno5Anim2", {"Cinder Path", "kindle/mvl", "fire", {1, 0, true}}},
      {"Vuno5Anim3", {"Eelgrass", "petrichor/mvl", "moss", {2, 0, true}}},
      {"Vuno5Anim4", {"Tin Halo", "vesper/mvl", "stone", {3, 0, true}}},
      {"Vuno6Anim1", {"The Lamp-Lighter", "saltmoth/mvl", "candle", {3, 0, true}}},
      {"Vuno6Anim2", {"Lighthouse Keeper", "ashvane/mvl", "water", {3, 4, true}}},
      {"Vuno7Anim1", {"Rook Parliament", "vesper/mvl", "night", {0, 7}}},
      {"Vuno7Anim2", {"Wick & Tallow", "grue/mvl", "candle", {3, 0, true}}},
      {"Vuno7Anim3", {"Bog Lantern", "grue/mvl", "moss", {3, 0, true}}},
      {"Vuno7Anim4", {"Ferrous", "sunder/mvl", "rust", {7, 0, true}}},
      {"Vuno7Anim5", {"Gallows Moon", "sunder/mvl", "night", {7, 0, true}}},
      {"Vuno7Anim6", {"Stone Hymn", "lintel/mvl", "stone", {7, 4}}},
      {"Vuno9Anim1", {"Backwards Rain", "halftone/mvl", "water", {7, 0, true}}},
      {"Vuno9Anim2", {"Candle Flicker", "halftone/mvl", "candle", {3, 0, true}}},
      {"Vuno9Anim3", {"Cathedral of Rust", "ashvane/mvl", "rust", {3, 0, true}}},
      {"Vuno9Anim4", {"Ninefold Stair", "ashvane/mvl", "ice", {6, 0, true}}},
      {"Vuno9Anim5", {"Small Hours", "lintel/mvl", "night", {4, 0, true}}},
      {"Vuno10Anim1", {"Arrowhead", "oxbow/mvl", "moss", {2, 0, true}}},
      {"Vuno10Anim2", {"The Lighthouse", "ashvane/mvl", "water", {3, 4, true}}},
      {"Vuno10Anim3", {"Two Winters", "kindle/mvl", "ice", {7, 4, true}}},
  };
  return pieces;
}

// The title in a double frame, its top left at the given place.
void TitleBox(Sketch& sketch, const Piece& piece, int row, int column) {
  int width = static_cast<int>(std::max(piece.Title.size(), piece.Artist.size() + 3)) + 4;
  std::string across(static_cast<size_t>(width - 2), '\xCD');
  auto padded = [&](const std::string& text) {
    std::string line = "  " + text;
    line.resize(static_cast<size_t>(width - 2), ' ');
    return line;
  };
  sketch.Goto(row, column);
  sketch.SetColour(piece.Frame);
  sketch.Text("\xC9" + across + "\xBB");
  sketch.Goto(row + 1, column);
  sketch.Text("\xBA");
  sketch.SetColour({7, piece.Frame.Background, true});
  sketch.Text(padded(piece.Title));
  sketch.SetColour(piece.Frame);
  sketch.Text("\xBA");
  sketch.Goto(row + 2, column);
  sketch.Text("\xBA");
  sketch.SetColour({7, piece.Frame.Background});
  sketch.Text(padded("by " + piece.Artist));
  sketch.SetColour(piece.Frame);
  sketch.Text("\xBA");
  sketch.Goto(row + 3, column);
  sketch.Text("\xC8" + across + "\xBC");
}

// A byte drawn in column 80: the cursor goes on at column 1 of the next row by itself, and the
// move right after it counts from there.
void WrapInColumn80(Sketch& sketch, const Motif& motif, int row) {
  sketch.Goto(row, 75);
  TextureRow(sketch, motif, row, 75, 80, 3);
  sketch.Move('C', 4);
  TextureRow(sketch, motif, row + 1, 6, 8, 3);
}

// The scene under the title: a band of the texture, drawn row by row at absolute places.
void Band(Sketch& sketch, const Motif& motif, int top, int bottom, int phase) {
  for (int row = top; row <= bottom; ++row) {
    sketch.Goto(row, 1);
    TextureRow(sketch, motif, row, 1, 79, phase);
  }
}

// Rows that scroll the picture up from the bottom until the screen has scrolled so often: the
// piece's shape, wider and narrower as it goes.
void TallPart(Sketch& sketch, const Motif& motif, uint64_t scrolls, int& row) {
  while (sketch.Scrolled() < scrolls) {
    int swing = (row * 5) % 23;
    int indent = 12 + (swing < 12 ? swing : 23 - swing);
    int width = 24 + (row * 7) % 17;
    sketch.Move('C', indent);
    TextureRow(sketch, motif, row, indent + 1, indent + width, row / 3);
    sketch.BlackBackground();
    sketch.EndLine();
    ++row;
  }
}

// The last line: the artist's tag, then the colours back to light grey on black.
void Closing(Sketch& sketch, const Piece& piece, const CatalogueEntry& entry, int row) {
  std::string tag = "- " + piece.Artist.substr(0, piece.Artist.find('/'));
  if (row > 0) {
    if (sketch.CurrentLength() > 0) sketch.EndLine();  // on a row above 25: no scroll
    sketch.Goto(row, 79 - static_cast<int>(tag.size()));
  }
  sketch.SetColour({0, 0, true});
  sketch.Text(tag);
  sketch.Reset(entry.LastLineEnd);
  sketch.EndLine();
}

// A pause: saves at the end of the line being drawn, whole lines of 24 saves and a move up,
// and saves at the start of the next line.
void Pause(Sketch& sketch, size_t saves, size_t wholeLines, size_t first) {
  for (size_t i = 0; i < first; ++i) sketch.Raw(Esc + "s");
  sketch.EndLine();
  std::string whole;
  for (int i = 0; i < 24; ++i) whole += Esc + "s";
  for (size_t n = 0; n < wholeLines; ++n) {
    sketch.Raw(whole + Esc + "A");
    sketch.EndLine();
  }
  for (size_t i = first + wholeLines * 24; i < saves; ++i) sketch.Raw(Esc + "s");
}

// The first rows of the lighthouse, each a line of exactly the given length: a colour change
// before every cell, and plain cells to fill the last bytes.
void LongLines(Sketch& sketch, const Motif& motif, const std::vector<size_t>& lengths) {
  int row = 1;
  for (size_t length : lengths) {
    sketch.Raw(Csi("20", 'C'));
    int column = 21;
    while (sketch.CurrentLength() + 16 + 5 <= length) {
      auto [colour, c] = Texture(motif, row, column, 0);
      std::string sgr = Csi(std::string(colour.Bright ? "1;" : "0;") + std::to_string(30 + colour.Foreground) + ";" +
                                std::to_string(40 + colour.Background),
                            'm');
      sketch.Raw(sgr + std::string(1, c));
      ++column;
    }
    while (sketch.CurrentLength() + 5 < length) {
      sketch.Raw("\xDB");
      ++column;
    }
    sketch.Raw(Csi("40", 'm'));  // the line end may scroll: the new row is black
    sketch.EndLine();
    ++row;
  }
}

std::vector<std::string> SketchStream(const CatalogueEntry& entry) {
  const Piece& piece = Pieces().at(entry.Name);
  const Motif& motif = Motifs().at(piece.MotifName);
  Sketch sketch(entry.Longest);
  const std::string& name = entry.Name;
  uint64_t scrolls = entry.RowsScrolled;

  if (name == "Vuno3Anim2") {
    // Drawn over whatever the screen holds, from wherever the cursor stands: moves only.
    sketch.Move('C', 20);
    sketch.SetColour(piece.Frame);
    sketch.Text(piece.Title + " ");
    sketch.SetColour({7, 0});
    sketch.Text("by " + piece.Artist);
    sketch.EndLine();
    int row = 0;
    while (sketch.Scrolled() < scrolls - 1) {
      sketch.Move('C', 2 + (row * 7) % 30);
      TextureRow(sketch, motif, row, 1, 12 + (row * 5) % 20, 0);
      sketch.BlackBackground();
      sketch.EndLine();
      ++row;
    }
    Closing(sketch, piece, entry, 0);
    return sketch.Lines;
  }

  if (entry.OwnClear) sketch.Put("\x1b[40m\x1b[2J");
  int tallRow = 0;

  if (name == "Vuno10Anim2" || name == "Vuno6Anim2") {
    if (name == "Vuno6Anim2") {
      // The keeper's opening: a lamp whose beam turns, redrawn in place.
      TitleBox(sketch, piece, 2, 4);
      for (size_t i = 0; i < entry.LastColumnCells; ++i) WrapInColumn80(sketch, motif, 8 + static_cast<int>(i));
      for (int turn = 0; turn < 6; ++turn) {
        for (int column = 30; column < 60; column += 2) {
          sketch.Goto(5 + (column + turn) % 3, column);
          sketch.Cell(turn % 2 == 0 ? Colour{3, 0, true} : Colour{7, 0, true}, turn % 2 == 0 ? '\xDF' : '\xFA');
        }
      }
      sketch.Goto(24, 1);
      sketch.EndLine();
      LongLines(sketch, motif, {184, 180, 176, 172});
    } else {
      // The tall picture of the lighthouse: its first rows are long lines.
      LongLines(sketch, motif, {255, 252, 250, 255, 251, 253, 254, 250});
    }
    TitleBox(sketch, piece, sketch.Row() < 20 ? sketch.Row() : 20, 44);
    sketch.Goto(sketch.Row() < 24 ? sketch.Row() + 1 : 25, 1);
    sketch.EndLine();
    TallPart(sketch, motif, scrolls - 1, tallRow);
    Closing(sketch, piece, entry, 0);
    return sketch.Lines;
  }

  if (name == "Vuno9Anim1") {
    // Rain drawn from right to left, one screen, never scrolled; it ends on row 5.
    TitleBox(sketch, piece, 2, 4);
    for (int row = 7; row <= 24; ++row) {
      sketch.Goto(row, 78 - (row % 4));
      for (int drop = 0; drop < 16; ++drop) {
        auto [colour, c] = Texture(motif, row, drop, 0);
        sketch.Cell(colour, drop % 3 == 0 ? '\xB3' : c);
        if (drop < 15) sketch.Move('D', 5);
      }
    }
    for (size_t i = 0; i < entry.LastColumnCells; ++i) WrapInColumn80(sketch, motif, 8 + static_cast<int>(i));
    Closing(sketch, piece, entry, 4);
    return sketch.Lines;
  }

  bool drawnInPlace = name == "Vuno9Anim2" || name == "VunoAnim4";
  bool cellByCell = name == "Vuno6Anim1";
  if (entry.OwnClear) {
    TitleBox(sketch, piece, 2, name == "Vuno9Anim5" ? 40 : 4);
  } else {
    TitleBox(sketch, piece, 3, 42);
  }

  if (cellByCell) {
    // The lamp-lighter's first scene, set cell by cell; his ladder reaches the top row.
    for (int row = 8; row <= 18; ++row)
      for (int column = 30 + (row % 2); column <= 50; column += 3) {
        sketch.Goto(row, column);
        auto [colour, c] = Texture(motif, row, column, 0);
        sketch.Cell(colour, c);
      }
    sketch.Goto(2, 38);
    sketch.Move('A', 1);
    sketch.Cell({3, 0, true}, '*');
    sketch.Move('A', 1);  // on row 1 already: it stays there
    sketch.Cell({3, 0, true}, '*');
  } else {
    Band(sketch, motif, 8, 14, 0);
  }
  for (size_t i = 0; i < entry.LastColumnCells; ++i) WrapInColumn80(sketch, motif, 15 + static_cast<int>(i) % 9);

  if (drawnInPlace) {
    // The same cells drawn over and over: dunes that move, a flame that flickers.
    for (int frame = 1; frame <= 5; ++frame) {
      for (int row = 9; row <= 12; ++row) {
        sketch.Goto(row, 20 + frame);
        TextureRow(sketch, motif, row, 20, 50, frame * 2);
      }
    }
  }

  if (entry.PauseSaves > 0) {
    // A scene before the pause, the pause, then a tall picture that pushes the scene away. The
    // pause begins in a line of its own, so that its saves fit.
    sketch.EndLine();
    sketch.Goto(16, 10);
    sketch.SetColour(piece.Frame);
    sketch.Text("...");
    size_t first = name == "Vuno6Anim1" ? 10 : 3;
    Pause(sketch, entry.PauseSaves, entry.PauseWholeLines, first);
    sketch.SetColour({7, 0, true});
    sketch.Text(" and then");
    sketch.Goto(22, 1);
    sketch.EndLine();
  } else if (scrolls > 1) {
    sketch.Goto(22, 1);
    sketch.EndLine();
  }

  if (name == "Vuno10Anim3") {
    // A row drawn in two lines; the first ends inside a colour sequence, which its line end
    // drops, and the second goes back up to the row it left.
    TallPart(sketch, motif, scrolls / 2, tallRow);
    TextureRow(sketch, motif, tallRow, 1, 20, 0);
    sketch.BlackBackground();
    sketch.Raw(Esc + "34");
    sketch.EndLine();
    sketch.Raw(Esc + "A" + Csi("20", 'C'));
    TextureRow(sketch, motif, tallRow, 21, 79, 0);
    sketch.BlackBackground();
    sketch.EndLine();
    ++tallRow;
  }

  if (scrolls == 1) {
    Closing(sketch, piece, entry, 25);
    return sketch.Lines;
  }
  TallPart(sketch, motif, scrolls - 1, tallRow);
  if (name == "Vuno10Anim1") {
    // The arrowhead's two triangles.
    sketch.SetColour({2, 0, true});
    sketch.Text(std::string("\x10 arrowhead \x11", 13));
  }
  Closing(sketch, piece, entry, 0);
  return sketch.Lines;
}

}  // namespace

int main(int argc, char** argv) {
  std::string cataloguePath, directory;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--catalogue" && i + 1 < argc) {
      cataloguePath = argv[++i];
    } else if (directory.empty() && !argument.empty() && argument[0] != '-') {
      directory = argument;
    } else {
      directory.clear();
      break;
    }
  }
  if (cataloguePath.empty() || directory.empty()) {
    std::fprintf(stderr, "usage: vmq-sketch-streams --catalogue catalogue.txt OUTDIR\n");
    return 2;
  }
  Catalogue catalogue = ReadCatalogue(cataloguePath);
  for (const std::string& error : catalogue.Errors) std::fprintf(stderr, "%s\n", error.c_str());
  if (!catalogue.Errors.empty()) return 1;
  for (const CatalogueEntry& entry : catalogue.Entries) {
    std::string path = directory + "/" + StreamFileNameFromName(entry.Name);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << JoinStreamLines(SketchStream(entry));
    if (!file) {
      std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
