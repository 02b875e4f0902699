// A recipe: how the stream generator draws one stream out of pictures, step by step (the
// format is described at the top of stream_recipe.cpp and in content/README.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/stream_art/stream_writer.h"

// The order in which a scene's cells are drawn.
enum class DrawOrder {
  Rows,      // row by row, left to right
  Reverse,   // row by row, right to left
  Columns,   // column by column, top to bottom
  Colours,   // one colour after another, each row by row
  Shuffle,   // strokes in a shuffled order
  FromPoint  // strokes by their distance from a point, nearest first
};

struct RecipeStep {
  enum class Kind {
    Width, Joint, Pad, Fill, Parameters, Scroll, Draw, Frames, Type, Text, Pause, Wait, Cursor, Return, Colours,
    Restore, Write, Join, Lines, Place, Positions
  };
  Kind StepKind = Kind::Width;
  int Line = 0;  // of the recipe

  std::string Picture;  // Scroll, Draw, Frames: the picture's key
  int FirstRow = 0;     // picture rows FirstRow..LastRow; 0: all
  int LastRow = 0;
  int AtRow = 1;  // Draw, Frames: where the picture's top left cell goes
  int AtColumn = 1;
  DrawOrder Order = DrawOrder::Rows;
  uint32_t Seed = 1;
  int PointRow = 1;
  int PointColumn = 1;
  int StrokeLength = 0;  // 0: as long as the run of cells
  bool Wipe = false;     // undrawn cells are drawn blank black
  std::vector<size_t> LongWidths;  // Scroll: the widths of its first lines, one each
  bool LongExact = false;          // ... each filled to its width exactly where it can be
  int CutRow = 0;    // Scroll: the picture row whose line ends inside a colour sequence
  bool CutWhereFull = false;  // ... the line that fills up there, not the first change
  int CutParameter = 0;       // ... and only inside a change to this foreground (34), or any
  bool ReturnEachRow = false;  // Scroll: every row but the last ends with "\e[0m\e[255D"
  bool InGaps = false;  // Pad: in the gaps of the drawing, not at the ends of rows
  int Height = 0;    // Frames: rows of one frame
  size_t Hold = 0;   // Frames: saves after each frame

  int Row = 1;  // Type, Text, Cursor
  int Column = 1;
  uint8_t Attribute = 0x07;  // Type, Text
  std::string Text;          // Type, Text: CP437
  // Type: each list is taken in turn, from its start again when it runs out.
  std::vector<size_t> Saves{20};      // the saves that end each line, its joint's among them
  std::vector<size_t> PerLine{1};     // characters a line
  std::vector<size_t> Inner{0};       // saves after each character that does not end its line
  std::vector<size_t> RestEvery;      // characters between two rests (none unless given)
  std::vector<size_t> RestSaves{24};  // the saves of each rest line, after its restore
  char Mark = 0;                      // a character of the text that stands for a rest

  std::string Source;  // Lines: a stream file, relative to the recipe
  size_t FirstLine = 0;
  size_t LastLine = 0;

  size_t Count = 0;    // Width, Pad, Fill: bytes; Parameters: parameters; Pause, Wait: saves
  size_t Longest = 0;  // Fill: a line to bring to this length
  std::vector<int> Colours;  // Colours: the parameters
  int Slack = -1;            // Positions: bytes a position may be longer than the moves
  size_t FirstSaves = StreamWriter::AsManyAsFit;  // Pause: saves at the end of the line before
  JointStyle Joint = JointStyle::MoveUp;
};

struct RecipePicture {
  std::string Key;
  std::string Path;  // as the recipe gives it, relative to the recipe's folder
  int Line = 0;
};

struct Recipe {
  std::string Path;
  std::string Name;
  bool OwnClear = true;
  bool ClearedBefore = false;  // clear done: the program has cleared the screen before it
  bool Over = false;    // clear over: drawn over the screen at places of its own
  std::string After;    // after RECIPE: goes on from where that recipe's stream ends
  std::string Closing;  // StreamClosingWithReturn, StreamClosing, or empty (end none)
  std::vector<RecipePicture> Pictures;
  std::vector<RecipeStep> Steps;
  std::vector<std::string> Errors;  // "path:line: message"
};

Recipe ParseRecipe(std::string_view text, const std::string& path);
Recipe ReadRecipeFile(const std::string& path);
