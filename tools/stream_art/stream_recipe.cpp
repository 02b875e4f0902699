// The recipe format (content/streams/<name>.recipe), one stream per file, UTF-8. A line is a
// word and its arguments, separated by blanks; "#" outside quotes begins a comment; a text is
// written in double quotes (\" and \\ inside). Rows and columns count from 1.
//
// The head:
//   stream Vuno3Anim1          the stream's name; the file is vuno3_anim1.ans
//   clear yes                  yes: the first line begins "\e[40m\e[2J"; no: the stream draws
//                              over the screen as it finds it, from wherever the cursor stands
//                              (relative moves only); over: it draws over the screen as it finds
//                              it at places of its own, once a cursor step has placed the cursor
//                              (before that only restore, write and wait); nothing of the screen
//                              is known but what it draws itself, and the colours are set from a
//                              reset the first time they are needed; done: no clear of its own,
//                              but the program has cleared the screen and reset the colours
//                              before it ("\e[2J\e[0m"), so it draws on a known blank screen from
//                              the top left
//   end 0m                     the last line ends "\e[0m" (0m) or "\e[0m\e[255D" (255D); none:
//                              as the last step leaves it (a restore that would begin the next
//                              line begins the stream that goes on from here)
//   after a.recipe             the stream goes on from where the stream of that recipe ends: the
//                              screen, the cursor, the colours and the saved position as it left
//                              them (with clear over)
//   picture bells bells.art    a picture source (.art, or a .pic of 25 rows) under a key, its
//                              path relative to the recipe
//
// Settings, in force from where they stand to where they are changed:
//   width 75                   the longest line the steps make, 32..255 (75 unless set)
//   joint up                   how a line that fills up in the middle of the drawing goes on:
//                              up: "\e[A" at its end and a move right in the next line;
//                              save: "\e[s" at its end and "\e[u" at the start of the next;
//                              next: the line ends as it is and the next begins "\e[A" and a
//                              move right (a save on row 25, where the line end would scroll)
//   parameters 4               the most parameters of one colour sequence, 1..4; a change that
//                              needs more is written as two sequences
//   positions shorter          a move to another row is a cursor position only when that is
//                              shorter than the relative moves (so unless set); positions N: also
//                              when it is at most N bytes longer
//   pad N [gaps]               N blanks more, drawn at the ends of the rows that follow where a
//                              line end comes next and the cells show blank already (never in
//                              column 80), or with "gaps" in the gaps that the drawing would
//                              move over: the picture stays as it is, the stream gets longer
//   fill N [longest W]         N bytes more in the finished lines that have room, by writing
//                              sequences in longer forms that do the same ("\e[C" as "\e[1C",
//                              "\e[H" as "\e[1H", "\e[34m" as "\e[34;34m"); with longest, one
//                              line is brought to W bytes first (its bytes among the N), and no
//                              line is filled past W
//
// Steps, in drawing order:
//   scroll KEY [rows A B] [long BYTES LINES | long W1,W2,.. [exact]] [cut ROW [full [FG]]] [wipe] [return]
//       the picture's rows one after another, from the cursor's row down, each row ended by a
//       row break (on row 25 the screen scrolls): a tall picture scrolls in. Only the cells
//       that the screen does not show already are drawn, colours change only where they
//       differ, and a gap is a move right. long: the first LINES lines are filled up to BYTES
//       bytes (or the first lines up to W1, W2, .. bytes, one each), going on to the next row
//       inside the line while it is on the screen; with "exact" a line that fills up short of
//       its width is brought to it by writing its moves without a count as "\e[1C" and the
//       like, as far as it has them. cut: one line in picture row ROW ends
//       inside its first change of the foreground alone (from column 9 on; "\e[34m" leaves
//       "\e[34", which the line end drops), and the next begins with "\e[A" and a move right.
//       With "full", the cut is made in the first line of picture row ROW (or after) that fills
//       up just where the foreground alone changes; with "full 34" in the first that "\e[34"
//       brings to its width exactly, whatever comes next. wipe: undrawn cells are drawn blank black
//       where the screen shows something else. return: every row but the last ends with
//       "\e[0m\e[255D" before its row break.
//   draw KEY [rows A B] [at ROW COL] [order ORDER] [strokes N] [wipe]
//       the picture drawn in place with cursor moves and positions, its top left cell at
//       ROW COL (1 1 unless given); only the cells the screen does not show already. ORDER:
//       rows (the default), reverse (each row right to left), columns, colours (one colour
//       after another), shuffle SEED (strokes in a shuffled order), from ROW COL (strokes by
//       their distance from that cell). A stroke is a run of cells of one row, at most N long.
//   frames KEY HEIGHT [at ROW COL] [order ORDER] [strokes N] [hold SAVES]
//       the picture cut into frames of HEIGHT rows, each drawn over the last in place (only
//       the cells that change), with SAVES cursor saves after each frame.
//   type ROW COL FG BG "TEXT" [saves N] [per N] [rest N] [inner N] [restsaves N] [mark "C"]
//       typing: PER characters a line (1 unless given), each line ending in N cursor saves
//       (20 unless given) and the next beginning "\e[u"; after every REST characters a line of
//       "\e[u" and 24 saves (or RESTSAVES). INNER: saves after each character that does not end
//       its line (none unless given). MARK: a character of the text that is not typed but stands
//       for a rest. Each number may be a list (21,23,22), taken in turn and from its start again
//       when it runs out. FG 0..15, BG 0..7.
//   text ROW COL FG BG "TEXT"   the text drawn at once
//   pause SAVES [first N]       a long pause: whole lines of 24 saves and "\e[A", after as many
//                               saves as fit at the end of the line before (or N of them, after
//                               a restore at the start of the next line when they do not fit)
//   wait SAVES                  a short pause: a run of saves, lines joined by save and restore
//   cursor ROW COL              moves the cursor there (the stream's last line end follows it)
//   place ROW COL [times N]     an absolute position to there, whatever move would be shorter
//                               (N times over: a pause made of positions)
//   restore                     "\e[u": the cursor back to the saved position
//   write "TEXT"                the text drawn at the cursor in the colours in force, wherever
//                               they are
//   join up|next|save           ends the line here; the next goes on where it stopped
//   lines FILE FIRST LAST       lines FIRST..LAST of another stream (a file relative to the
//                               recipe), unchanged, after a line that brings the cursor, the
//                               colours and the saved position to where that stream has them
//                               before its line FIRST
//   return                      "\e[0m\e[255D": light grey on black, the cursor to column 1
//   colours P;P;..              the colour sequence "\e[P;P;..m" as it stands: 1 to 4 of 0, 1,
//                               30..37, 39 (only where the foreground is light grey) and 40..47
//
// The stream ends with its closing on its last line. After a scroll that is the line of the
// picture's last row, whose line end is then the last row break; when another step follows a
// scroll, that row break comes first.
#include "tools/stream_art/stream_recipe.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "platform/cp437/cp437.h"
#include "tools/stream/stream_playback.h"

namespace {

struct Word {
  std::string Text;
  bool Quoted = false;
};

// The words of a line; false when a quote is not closed.
bool SplitWords(std::string_view line, std::vector<Word>& words) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      Word word{"", true};
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\' && i < line.size()) d = line[i++];
        word.Text += d;
      }
      if (!closed) return false;
      words.push_back(word);
    } else {
      size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') ++i;
      words.push_back(Word{std::string(line.substr(start, i - start)), false});
    }
  }
  return true;
}

std::optional<long> Integer(const Word& word) {
  if (word.Quoted || word.Text.empty() || word.Text.size() > 9) return std::nullopt;
  long value = 0;
  for (char c : word.Text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

class RecipeParser {
 public:
  RecipeParser(std::string_view text, const std::string& path) : Text(text) { Result.Path = path; }

  Recipe Parse() {
    int number = 0;
    size_t start = 0;
    bool named = false, cleared = false, ended = false;
    while (start <= Text.size()) {
      size_t end = Text.find('\n', start);
      if (end == std::string_view::npos) end = Text.size();
      std::string_view line = Text.substr(start, end - start);
      start = end + 1;
      ++number;
      LineNumber = number;
      Words.clear();
      Next = 0;
      if (!SplitWords(line, Words)) {
        Fail("a text in quotes is not closed");
        continue;
      }
      if (Words.empty()) continue;
      std::string verb = Words[Next++].Text;
      if (verb == "stream") {
        named = true;
        Result.Name = TakeName();
      } else if (verb == "clear") {
        cleared = true;
        std::string value = TakeWord("yes, no, over or done");
        if (value == "yes" || value == "no" || value == "over" || value == "done") {
          Result.OwnClear = value == "yes";
          Result.Over = value == "over";
          Result.ClearedBefore = value == "done";
        } else if (!value.empty()) {
          Fail("clear is yes, no, over or done");
        }
      } else if (verb == "end") {
        ended = true;
        std::string value = TakeWord("255D or 0m");
        if (value == "255D") {
          Result.Closing = StreamClosingWithReturn;
        } else if (value == "0m") {
          Result.Closing = StreamClosing;
        } else if (value == "none") {
          Result.Closing.clear();
        } else if (!value.empty()) {
          Fail("end is 255D (\"\\e[0m\\e[255D\") or 0m (\"\\e[0m\")");
        }
      } else if (verb == "after") {
        Result.After = TakeWord("a recipe");
      } else if (verb == "picture") {
        RecipePicture picture;
        picture.Line = number;
        picture.Key = TakeWord("a key");
        picture.Path = TakeWord("a path");
        for (const RecipePicture& other : Result.Pictures)
          if (other.Key == picture.Key) Fail("the picture key " + picture.Key + " is used twice");
        Result.Pictures.push_back(picture);
      } else {
        ParseStep(verb);
      }
      if (Next < Words.size()) Fail("\"" + Words[Next].Text + "\" is more than " + verb + " takes");
    }
    LineNumber = 0;
    if (!named) Fail("the recipe names no stream (a line \"stream <Name>\")");
    if (!cleared) Fail("the recipe does not say whether the stream clears the screen (\"clear yes\" or \"clear no\")");
    if (!ended) Fail("the recipe does not say how the stream ends (\"end 255D\" or \"end 0m\")");
    if (Result.Steps.empty()) Fail("the recipe has no steps");
    if (!Result.After.empty() && !Result.Over) Fail("a stream that goes on after another draws over the screen (\"clear over\")");
    return std::move(Result);
  }

 private:
  void Fail(const std::string& message) {
    Result.Errors.push_back(Result.Path + (LineNumber > 0 ? ":" + std::to_string(LineNumber) : "") + ": " + message);
  }

  bool More() const { return Next < Words.size(); }
  bool TakeKeyword(const char* keyword) {
    if (More() && !Words[Next].Quoted && Words[Next].Text == keyword) {
      ++Next;
      return true;
    }
    return false;
  }

  std::string TakeWord(const char* what) {
    if (!More() || Words[Next].Quoted) {
      Fail(std::string("expected ") + what);
      return "";
    }
    return Words[Next++].Text;
  }

  std::string TakeName() {
    std::string name = TakeWord("a name");
    bool good = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
    for (char c : name)
      good = good && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
    if (!name.empty() && !good) Fail("a name is one word of letters, digits and '_'");
    return name;
  }

  long TakeNumber(const char* what, long low, long high) {
    std::optional<long> value = More() ? Integer(Words[Next]) : std::nullopt;
    if (!value || *value < low || *value > high) {
      Fail(std::string(what) + " is a number from " + std::to_string(low) + " to " + std::to_string(high));
      if (More()) ++Next;
      return low;
    }
    ++Next;
    return *value;
  }

  std::string TakeText() {
    if (!More() || !Words[Next].Quoted) {
      Fail("expected a text in double quotes");
      return "";
    }
    Cp437Text text = Utf8ToCp437(Words[Next++].Text);
    if (!text.Ok) Fail("the text holds a character that is not in code page 437");
    for (char c : text.Text)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F ||
          static_cast<unsigned char>(c) == 0xFF)
        Fail("the text holds a character a stream does not carry");
    return text.Text;
  }

  // "255,255,254": a width for each line.
  void TakeWidthList(RecipeStep& step) {
    std::string list = Words[Next++].Text;
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find(',', start);
      if (end == std::string::npos) end = list.size();
      std::optional<long> width = Integer(Word{list.substr(start, end - start), false});
      if (!width || *width < static_cast<long>(StreamWriter::NarrowestWidth) || *width > 255) {
        Fail("a list of line lengths holds numbers from 32 to 255, separated by commas");
        return;
      }
      step.LongWidths.push_back(static_cast<size_t>(*width));
      start = end + 1;
    }
  }

  // "22" or "21,23,22": numbers from low to high, taken in turn.
  std::vector<size_t> TakeNumberList(const char* what, long low, long high) {
    std::vector<size_t> numbers;
    std::string list = More() && !Words[Next].Quoted ? Words[Next].Text : "";
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find(',', start);
      if (end == std::string::npos) end = list.size();
      std::optional<long> value = Integer(Word{list.substr(start, end - start), false});
      if (!value || *value < low || *value > high) {
        Fail(std::string(what) + " is a number from " + std::to_string(low) + " to " + std::to_string(high) +
             ", or a list of them separated by commas");
        if (More()) ++Next;
        return {static_cast<size_t>(low)};
      }
      numbers.push_back(static_cast<size_t>(*value));
      start = end + 1;
    }
    ++Next;
    return numbers;
  }

  // "0;1;37;44": the parameters of a colour sequence.
  void TakeColourList(RecipeStep& step) {
    std::string list = TakeWord("colour parameters");
    size_t start = 0;
    while (!list.empty() && start <= list.size()) {
      size_t end = list.find(';', start);
      if (end == std::string::npos) end = list.size();
      std::optional<long> value = Integer(Word{list.substr(start, end - start), false});
      bool good = value && (*value == 0 || *value == 1 || (*value >= 30 && *value <= 37) || *value == 39 ||
                            (*value >= 40 && *value <= 47));
      if (!good) {
        Fail("colour parameters are 0, 1, 30 to 37, 39 and 40 to 47, separated by \";\"");
        return;
      }
      step.Colours.push_back(static_cast<int>(*value));
      start = end + 1;
    }
    if (step.Colours.size() > 4) Fail("a colour sequence has at most 4 parameters");
  }

  void TakeColours(RecipeStep& step) {
    int foreground = static_cast<int>(TakeNumber("a text colour", 0, 15));
    int background = static_cast<int>(TakeNumber("a background", 0, 7));
    step.Attribute = static_cast<uint8_t>(foreground | (background << 4));
  }

  void TakePlace(RecipeStep& step) {
    step.Row = static_cast<int>(TakeNumber("a row", 1, 25));
    step.Column = static_cast<int>(TakeNumber("a column", 1, 80));
  }

  // A joint setting and a join step name the line end the same way.
  void TakeJoint(RecipeStep& step) {
    std::string style = TakeWord("up, next or save");
    if (style == "up") {
      step.Joint = JointStyle::MoveUp;
    } else if (style == "next") {
      step.Joint = JointStyle::MoveUpNext;
    } else if (style == "save") {
      step.Joint = JointStyle::SaveRestore;
    } else if (!style.empty()) {
      Fail("a joint is up, next or save");
    }
  }

  void TakeOrder(RecipeStep& step) {
    std::string order = TakeWord("an order");
    if (order == "rows") {
      step.Order = DrawOrder::Rows;
    } else if (order == "reverse") {
      step.Order = DrawOrder::Reverse;
    } else if (order == "columns") {
      step.Order = DrawOrder::Columns;
    } else if (order == "colours") {
      step.Order = DrawOrder::Colours;
    } else if (order == "shuffle") {
      step.Order = DrawOrder::Shuffle;
      step.Seed = static_cast<uint32_t>(TakeNumber("a seed", 0, 999999999));
    } else if (order == "from") {
      step.Order = DrawOrder::FromPoint;
      step.PointRow = static_cast<int>(TakeNumber("a row", 1, 400));
      step.PointColumn = static_cast<int>(TakeNumber("a column", 1, 80));
    } else if (!order.empty()) {
      Fail("the order is rows, reverse, columns, colours, shuffle SEED or from ROW COL");
    }
  }

  // The options of the picture steps, in any order.
  void TakePictureOptions(RecipeStep& step, bool scroll, bool frames) {
    while (More()) {
      if (!frames && TakeKeyword("rows")) {
        step.FirstRow = static_cast<int>(TakeNumber("a first row", 1, 400));
        step.LastRow = static_cast<int>(TakeNumber("a last row", 1, 400));
        if (step.LastRow < step.FirstRow) Fail("the last row comes before the first");
      } else if (!scroll && TakeKeyword("at")) {
        step.AtRow = static_cast<int>(TakeNumber("a row", 1, 25));
        step.AtColumn = static_cast<int>(TakeNumber("a column", 1, 80));
      } else if (!scroll && TakeKeyword("order")) {
        TakeOrder(step);
      } else if (!scroll && TakeKeyword("strokes")) {
        step.StrokeLength = static_cast<int>(TakeNumber("a stroke length", 1, 80));
      } else if (!frames && TakeKeyword("wipe")) {
        step.Wipe = true;
      } else if (scroll && TakeKeyword("long")) {
        if (More() && Words[Next].Text.find(',') != std::string::npos) {
          TakeWidthList(step);
        } else {
          size_t bytes = static_cast<size_t>(TakeNumber("a line length", StreamWriter::NarrowestWidth, 255));
          size_t lines = static_cast<size_t>(TakeNumber("a number of lines", 1, 400));
          step.LongWidths.assign(lines, bytes);
        }
        step.LongExact = TakeKeyword("exact");
      } else if (scroll && TakeKeyword("cut")) {
        step.CutRow = static_cast<int>(TakeNumber("a picture row", 1, 400));
        step.CutWhereFull = TakeKeyword("full");
        if (step.CutWhereFull && More() && Integer(Words[Next]))
          step.CutParameter = static_cast<int>(TakeNumber("a foreground parameter", 30, 37));
      } else if (scroll && TakeKeyword("return")) {
        step.ReturnEachRow = true;
      } else if (frames && TakeKeyword("hold")) {
        step.Hold = static_cast<size_t>(TakeNumber("a number of saves", 0, 5000));
      } else {
        Fail("\"" + Words[Next].Text + "\" is no option of this step");
        ++Next;
      }
    }
  }

  void ParseStep(const std::string& verb) {
    RecipeStep step;
    step.Line = LineNumber;
    if (verb == "width") {
      step.StepKind = RecipeStep::Kind::Width;
      step.Count = static_cast<size_t>(TakeNumber("a width", StreamWriter::NarrowestWidth, 255));
    } else if (verb == "joint") {
      step.StepKind = RecipeStep::Kind::Joint;
      TakeJoint(step);
    } else if (verb == "parameters") {
      step.StepKind = RecipeStep::Kind::Parameters;
      step.Count = static_cast<size_t>(TakeNumber("a number of parameters", 1, 4));
    } else if (verb == "pad") {
      step.StepKind = RecipeStep::Kind::Pad;
      step.Count = static_cast<size_t>(TakeNumber("a number of bytes", 1, 60000));
      step.InGaps = TakeKeyword("gaps");
    } else if (verb == "fill") {
      step.StepKind = RecipeStep::Kind::Fill;
      step.Count = static_cast<size_t>(TakeNumber("a number of bytes", 1, 60000));
      if (TakeKeyword("longest")) step.Longest = static_cast<size_t>(TakeNumber("a line length", 1, 255));
    } else if (verb == "return") {
      step.StepKind = RecipeStep::Kind::Return;
    } else if (verb == "colours") {
      step.StepKind = RecipeStep::Kind::Colours;
      TakeColourList(step);
    } else if (verb == "scroll") {
      step.StepKind = RecipeStep::Kind::Scroll;
      step.Picture = TakeWord("a picture key");
      TakePictureOptions(step, true, false);
    } else if (verb == "draw") {
      step.StepKind = RecipeStep::Kind::Draw;
      step.Picture = TakeWord("a picture key");
      TakePictureOptions(step, false, false);
    } else if (verb == "frames") {
      step.StepKind = RecipeStep::Kind::Frames;
      step.Picture = TakeWord("a picture key");
      step.Height = static_cast<int>(TakeNumber("a frame height", 1, 25));
      TakePictureOptions(step, false, true);
    } else if (verb == "type") {
      step.StepKind = RecipeStep::Kind::Type;
      TakePlace(step);
      TakeColours(step);
      step.Text = TakeText();
      while (More()) {
        if (TakeKeyword("saves")) {
          step.Saves = TakeNumberList("a number of saves", 1, 80);
        } else if (TakeKeyword("per")) {
          step.PerLine = TakeNumberList("characters a line", 1, 20);
        } else if (TakeKeyword("rest")) {
          step.RestEvery = TakeNumberList("a number of characters", 1, 400);
        } else if (TakeKeyword("inner")) {
          step.Inner = TakeNumberList("a number of saves", 0, 80);
        } else if (TakeKeyword("restsaves")) {
          step.RestSaves = TakeNumberList("a number of saves", 1, 80);
        } else if (TakeKeyword("mark")) {
          std::string mark = TakeText();
          if (mark.size() != 1) Fail("a mark is one character");
          step.Mark = mark.empty() ? 0 : mark[0];
        } else {
          Fail("\"" + Words[Next].Text + "\" is no option of type");
          ++Next;
        }
      }
    } else if (verb == "text") {
      step.StepKind = RecipeStep::Kind::Text;
      TakePlace(step);
      TakeColours(step);
      step.Text = TakeText();
    } else if (verb == "pause" || verb == "wait") {
      step.StepKind = verb == "pause" ? RecipeStep::Kind::Pause : RecipeStep::Kind::Wait;
      step.Count = static_cast<size_t>(TakeNumber("a number of saves", 1, 20000));
      if (verb == "pause" && TakeKeyword("first")) step.FirstSaves = static_cast<size_t>(TakeNumber("a number of saves", 0, 80));
    } else if (verb == "cursor") {
      step.StepKind = RecipeStep::Kind::Cursor;
      TakePlace(step);
    } else if (verb == "positions") {
      step.StepKind = RecipeStep::Kind::Positions;
      std::string value = TakeWord("shorter or a number of bytes");
      if (value == "shorter") {
        step.Count = 0;
        step.Slack = -1;
      } else {
        std::optional<long> bytes = Integer(Word{value, false});
        if (!bytes || *bytes > 8) Fail("positions is shorter, or a number of bytes from 0 to 8");
        step.Slack = bytes ? static_cast<int>(*bytes) : -1;
      }
    } else if (verb == "place") {
      step.StepKind = RecipeStep::Kind::Place;
      TakePlace(step);
      step.Count = TakeKeyword("times") ? static_cast<size_t>(TakeNumber("a number of times", 1, 400)) : 1;
    } else if (verb == "restore") {
      step.StepKind = RecipeStep::Kind::Restore;
    } else if (verb == "write") {
      step.StepKind = RecipeStep::Kind::Write;
      step.Text = TakeText();
    } else if (verb == "join") {
      step.StepKind = RecipeStep::Kind::Join;
      TakeJoint(step);
    } else if (verb == "lines") {
      step.StepKind = RecipeStep::Kind::Lines;
      step.Source = TakeWord("a stream file");
      step.FirstLine = static_cast<size_t>(TakeNumber("a first line", 1, 65535));
      step.LastLine = static_cast<size_t>(TakeNumber("a last line", 1, 65535));
      if (step.LastLine < step.FirstLine) Fail("the last line comes before the first");
    } else {
      Fail("unknown word \"" + verb + "\"");
      Next = Words.size();
      return;
    }
    Result.Steps.push_back(step);
  }

  std::string_view Text;
  Recipe Result;
  int LineNumber = 0;
  std::vector<Word> Words;
  size_t Next = 0;
};

}  // namespace

Recipe ParseRecipe(std::string_view text, const std::string& path) { return RecipeParser(text, path).Parse(); }

Recipe ReadRecipeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    Recipe recipe;
    recipe.Path = path;
    recipe.Errors.push_back(path + ": cannot be read");
    return recipe;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return ParseRecipe(text.str(), path);
}
