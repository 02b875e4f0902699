/*
 * Checks built-in terminal streams against a text catalogue that states, fact by fact, how each
 * stream should behave. ReadBuiltInCatalogue splits the catalogue into facts, and
 * CheckBuiltInStream tests one stream against those that carry its name. It first plays the
 * streams this one goes on after, because rows, scrolling and the final cursor depend on the
 * screen they leave behind. Analyse then plays the stream itself on that same screen, token by
 * token, and gathers the measurements, with ClassifyLine sorting each line by its saves.
 * FactChecker compares these measurements, or the raw lines, with each fact and appends every
 * disagreement to one shared list of faults.
 */
#include "tools/stream/built_in_catalogue.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "tools/stream/stream_playback.h"
#include "tools/stream/stream_syntax.h"

namespace {

// What one line of a built-in stream is.
struct LineFacts {
  enum class Kind { Other, Delay, Typed };
  Kind LineKind = Kind::Other;
  // At least 1 in a delay line, and 0 in a line of another kind.
  size_t DelaySaves = 0;          // Delay: the saves after the restore
  size_t Characters = 0;          // Typed: the characters typed
  // Holds one entry, of at least 1, for each character counted, so RunSaves[0] exists whenever
  // Characters is 1.
  std::vector<size_t> RunSaves;   // Typed: the saves after each
  bool BeginsRestore = false;
  bool BeginsUp = false;
  // Delay lines with two or more saves and typed lines of two characters set this too, since their
  // earlier saves stand before the end.
  bool SaveInside = false;        // a save that does not end the line
  // Filled in by Analyse once the line has been played; it includes a scroll caused by the line
  // end itself.
  uint64_t Scrolls = 0;
};

// The measurements of one stream alone, without the streams played before it. Rows and columns
// count from 1, as in the catalogue.
struct Analysis {
  std::vector<LineFacts> Lines;
  size_t Distinct = 0;
  size_t Bytes = 0;
  size_t Longest = 0;
  std::set<int> ColourParameters;
  size_t MostColourParameters = 0;
  size_t Positions = 0;
  size_t Erases = 0;
  uint64_t Scrolled = 0;
  uint64_t Column80 = 0;
  uint64_t Column80ThenRight = 0;
  // The low ends start high and the high ends at 0, so that the first byte measured sets both.
  int Column80Top = 99, Column80Bottom = 0;
  int DrawnTop = 99, DrawnBottom = 0, DrawnLeft = 99, DrawnRight = 0;
  // Where the cursor stands after the line end that follows the last line, not straight after that
  // line's last byte.
  int EndRow = 0, EndColumn = 0;
};

bool IsSave(const StreamToken& token) { return token.Is('s'); }

// Sorts a line by its tokens alone, without a screen. Only a line that begins with a restore can
// be a delay or typed; one that fits neither form stays Other but keeps the flags found so far.
LineFacts ClassifyLine(const std::vector<StreamToken>& tokens) {
  LineFacts facts;
  if (tokens.empty()) return facts;
  facts.BeginsRestore = tokens.front().Is('u');
  // Tests only the final letter, so a move up counts whatever its parameters are.
  facts.BeginsUp = tokens.front().TokenKind == StreamToken::Kind::Sequence && tokens.front().Final == 'A';
  // A save that ends the line is a joint; so is one before a last move up, which keeps the line
  // end on row 25 from scrolling.
  size_t joint = tokens.size() >= 2 && tokens.back().Is('A') && IsSave(tokens[tokens.size() - 2]) ? tokens.size() - 2
                                                                                                  : tokens.size() - 1;
  // For text, save, move up, the joint is index 1 and only the text is looked at, so the save is
  // not inside. For text, save, text, the joint is index 2 and the save at index 1 is.
  for (size_t i = 0; i < joint; ++i) facts.SaveInside = facts.SaveInside || IsSave(tokens[i]);
  if (!facts.BeginsRestore) return facts;
  size_t i = 1;
  // The size test is needed because all_of is true of an empty range, which would make a lone
  // restore a delay of 0 saves. A restore and three saves give DelaySaves 3.
  if (tokens.size() > 1 && std::all_of(tokens.begin() + 1, tokens.end(), IsSave)) {
    facts.LineKind = LineFacts::Kind::Delay;
    facts.DelaySaves = tokens.size() - 1;
    return facts;
  }
  // Typed: each character after the moves and colours that bring it to its place, followed by a
  // run of saves; the line ends after one.
  LineFacts typed = facts;
  // Works on a copy, so that a line which breaks the form halfway returns the untouched facts.
  // Restore, x, three saves, a move right, y, two saves give Characters 2 and RunSaves 3 and 2.
  while (i < tokens.size()) {
    // Saves and restores are not skipped as moves: a save here would belong to no character, and a
    // second restore breaks the form.
    while (i < tokens.size() && tokens[i].TokenKind == StreamToken::Kind::Sequence && !tokens[i].Is('s') &&
           !tokens[i].Is('u'))
      ++i;
    // This also refuses a line with moves after its last run of saves: the skip above reaches the
    // end of the line and no character follows.
    if (i >= tokens.size() || tokens[i].TokenKind != StreamToken::Kind::Text) return facts;
    ++typed.Characters;
    ++i;
    size_t run = 0;
    while (i < tokens.size() && IsSave(tokens[i])) ++run, ++i;
    // A character without a save after it means ordinary drawing, so the whole line is Other.
    if (run == 0) return facts;
    typed.RunSaves.push_back(run);
  }
  typed.LineKind = LineFacts::Kind::Typed;
  return typed;
}

// Plays an earlier stream without measuring it. The line ends are sent just as Analyse sends them,
// so the next stream starts from the same cursor and rows.
void PlayLines(StreamScreen& screen, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    screen.Play(line);
    screen.Play("\r\n");
  }
}

// Plays each line on the screen as it stands and measures it token by token. The screen must
// already hold what the earlier streams left, and it is changed by the call.
Analysis Analyse(const std::vector<std::string>& lines, StreamScreen& screen) {
  Analysis a;
  std::set<std::string> distinct(lines.begin(), lines.end());
  a.Distinct = distinct.size();
  // The screen's counter runs on from the earlier streams, so only the difference from here
  // belongs to this one.
  uint64_t scrollsBefore = screen.Screen().RowsScrolled;
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    a.Bytes += line.size();
    a.Longest = std::max(a.Longest, line.size());
    std::vector<StreamToken> tokens = TokeniseStreamLine(line, n + 1);
    LineFacts facts = ClassifyLine(tokens);
    uint64_t lineScrolls = screen.Screen().RowsScrolled;
    // Tells whether the token just before drew in the last column. It starts afresh on each line,
    // so a move right that opens a line is not counted against the line above.
    bool wrapped = false;
    for (const StreamToken& token : tokens) {
      if (token.TokenKind == StreamToken::Kind::Sequence) {
        // Has to be tested before the token is played, because playing it sets wrapped anew.
        if (wrapped && token.Final == 'C') ++a.Column80ThenRight;
        if (token.Final == 'H') ++a.Positions;
        if (token.Final == 'J') ++a.Erases;
        if (token.Final == 'm') {
          a.MostColourParameters = std::max(a.MostColourParameters, token.Parameters.size());
          for (int parameter : token.Parameters) a.ColourParameters.insert(parameter);
        }
      }
      // Taken before playing, since a text token moves the cursor on: this is the cell it is drawn
      // in. The screen counts from 0, hence the + 1.
      int row = screen.Screen().Row + 1, column = screen.Screen().Column + 1;
      uint64_t before = screen.Screen().LastColumnCells;
      screen.Play(token.Bytes);
      // A change in the screen's count shows that this very token drew in the last column; the
      // cursor's position afterwards is not relied on.
      wrapped = screen.Screen().LastColumnCells != before;
      if (token.TokenKind == StreamToken::Kind::Text) {
        a.DrawnTop = std::min(a.DrawnTop, row);
        a.DrawnBottom = std::max(a.DrawnBottom, row);
        a.DrawnLeft = std::min(a.DrawnLeft, column);
        a.DrawnRight = std::max(a.DrawnRight, column);
      }
      if (wrapped) {
        ++a.Column80;
        a.Column80Top = std::min(a.Column80Top, row);
        a.Column80Bottom = std::max(a.Column80Bottom, row);
      }
    }
    // Played before the line's scrolls are taken, so a scroll made by the line end is charged to
    // the line it ends.
    screen.Play("\r\n");
    facts.Scrolls = screen.Screen().RowsScrolled - lineScrolls;
    a.Lines.push_back(facts);
  }
  a.Scrolled = screen.Screen().RowsScrolled - scrollsBefore;
  a.EndRow = screen.Screen().Row + 1;
  a.EndColumn = screen.Screen().Column + 1;
  return a;
}

// Takes plain decimal digits only, with no sign or spaces, and leaves value alone when it fails.
// The limit of nine digits keeps stoul from throwing and lets the result fit an int, to which the
// callers cast it.
bool Number(const std::string& text, size_t& value) {
  // Not ::isdigit, which is undefined for the bytes above 7Fh a char holds as negative.
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), digit)) return false;
  value = std::stoul(text);
  return true;
}

// "62-198" or "27".
bool Range(const std::string& text, size_t& low, size_t& high) {
  // "62-198" gives 62 and 198, and "27" gives 27 twice. A missing end ("-5", "5-") or a falling
  // range fails, perhaps after low has been set. 0 passes, so callers that use the range as line
  // numbers refuse it themselves.
  size_t dash = text.find('-');
  if (dash == std::string::npos) {
    if (!Number(text, low)) return false;
    high = low;
    return true;
  }
  return Number(text.substr(0, dash), low) && Number(text.substr(dash + 1), high) && low <= high;
}

// Checks a single fact. It holds only references, so the fact, the analysis, the lines and the
// list of faults must outlive it; CheckBuiltInStream makes one for each fact and drops it at once.
class FactChecker {
 public:
  FactChecker(const BuiltInFact& fact, const Analysis& analysis, const std::vector<std::string>& lines,
              const std::map<std::string, std::vector<std::string>>& streams, std::vector<std::string>& faults)
      : Fact(fact), A(analysis), Lines(lines), Streams(streams), Faults(faults) {}

  void Check() {
    const std::string& name = Fact.Name;
    // Nothing to compare here: CheckBuiltInStream has already used this fact to choose what is
    // played first.
    if (name == "after") return;
    if (name == "counts") return Counts();
    if (name == "colours") return Colours();
    if (name == "positions") return Compare("cursor positions", A.Positions, Value(0));
    if (name == "scrolled") return Compare("rows scrolled", A.Scrolled, Value(0));
    if (name == "column80") return Column80();
    if (name == "delays") return Delays();
    if (name == "starts") return Starts();
    if (name == "draws") return Draws();
    if (name == "phase") return Phase();
    if (name == "copies") return Copies();
    if (name == "begins") return Begins();
    if (name == "ends") return Ends();
    if (name == "cursor") return Cursor();
    Bad("no such fact");
  }

 private:
  // For a stream that differs from the catalogue; Bad is for a catalogue line that cannot be
  // understood, and names that line.
  void Fault(const std::string& text) { Faults.push_back(Fact.Name + ": " + text); }
  void Bad(const std::string& why) {
    Faults.push_back(Fact.Name + ": the catalogue's line " + std::to_string(Fact.Line) + " cannot be read (" + why + ")");
  }
  // A missing or unreadable number is reported and then read as 0, so the caller carries on and
  // may add a second fault from comparing with 0.
  size_t Value(size_t index) {
    size_t value = 0;
    if (index >= Fact.Values.size() || !Number(Fact.Values[index], value)) Bad("a number expected");
    return value;
  }
  void Compare(const std::string& what, uint64_t actual, uint64_t wanted) {
    if (actual != wanted)
      Fault(what + " " + std::to_string(actual) + ", the catalogue says " + std::to_string(wanted));
  }
  // "key value key value ...": the value after key.
  bool Keyed(const std::string& key, size_t& value, size_t from = 0) {
    // The first match decides. Callers compare only when this returns true, so a fact may give
    // just the figures it wants checked. Phase starts from 2 to step over its line range and kind.
    for (size_t i = from; i + 1 < Fact.Values.size(); ++i)
      if (Fact.Values[i] == key) return Number(Fact.Values[i + 1], value);
    return false;
  }

  void Counts() {
    size_t value = 0;
    if (Keyed("lines", value)) Compare("lines", Lines.size(), value);
    if (Keyed("distinct", value)) Compare("distinct lines", A.Distinct, value);
    if (Keyed("bytes", value)) Compare("bytes", A.Bytes, value);
    if (Keyed("longest", value)) Compare("longest line", A.Longest, value);
  }

  void Colours() {
    std::set<int> wanted;
    size_t first = 1, last = Lines.size(), from = 0;
    // A first value with a dash limits the check to those lines, as in "62-198 0 1 31"; without
    // one the whole stream counts. from then marks where the parameters start and, further down,
    // whether a range was given.
    if (!Fact.Values.empty() && Fact.Values[0].find('-') != std::string::npos) {
      if (!Range(Fact.Values[0], first, last) || first == 0 || last > Lines.size()) return Bad("lines A-B");
      from = 1;
    }
    for (size_t i = from; i < Fact.Values.size(); ++i) wanted.insert(static_cast<int>(Value(i)));
    std::set<int> used;
    // Reads the lines again because the analysis keeps no colours line by line.
    for (size_t n = first; n <= last; ++n)
      for (const StreamToken& token : TokeniseStreamLine(Lines[n - 1], n))
        if (token.TokenKind == StreamToken::Kind::Sequence && token.Final == 'm')
          used.insert(token.Parameters.begin(), token.Parameters.end());
    auto text = [](const std::set<int>& set) {
      std::string joined;
      for (int value : set) joined += (joined.empty() ? "" : " ") + std::to_string(value);
      return joined;
    };
    std::string where = from == 1 ? "of lines " + Fact.Values[0] + " " : "";
    // The sets must be equal: a listed parameter that is never used is as much a fault as a used
    // one that is not listed.
    if (used != wanted)
      Fault("the colour parameters " + where + "are " + text(used) + ", the catalogue says " + text(wanted));
    // Covers the whole stream even when the fact names a range of lines.
    if (A.MostColourParameters > 3)
      Fault("a colour sequence has " + std::to_string(A.MostColourParameters) + " parameters, at most 3 stand in one");
  }

  // Takes the two counts, then optionally "rows A-B".
  void Column80() {
    Compare("bytes drawn in column 80", A.Column80, Value(0));
    Compare("bytes in column 80 followed by a move right", A.Column80ThenRight, Value(1));
    size_t low = 0, high = 0;
    if (Fact.Values.size() > 3 && Fact.Values[2] == "rows") {
      if (!Range(Fact.Values[3], low, high)) return Bad("rows A-B");
      // The rows are bounds, not exact ends: bytes on rows 5 to 20 satisfy "rows 2-24". With no
      // byte in column 80 the top and bottom still hold their start values, so they are not
      // compared.
      if (A.Column80 > 0 && (A.Column80Top < static_cast<int>(low) || A.Column80Bottom > static_cast<int>(high)))
        Fault("bytes are drawn in column 80 on rows " + std::to_string(A.Column80Top) + " to " +
              std::to_string(A.Column80Bottom) + ", the catalogue says " + Fact.Values[3]);
    }
  }

  void Delays() {
    // Maps a number of saves to how many delay lines have it. "40:3" asks for three lines of a
    // restore and 40 saves.
    std::map<size_t, size_t> counts;
    for (const LineFacts& line : A.Lines)
      if (line.LineKind == LineFacts::Kind::Delay) ++counts[line.DelaySaves];
    std::map<size_t, size_t> wanted;
    for (const std::string& value : Fact.Values) {
      size_t colon = value.find(':'), saves = 0, lines = 0;
      if (colon == std::string::npos || !Number(value.substr(0, colon), saves) || !Number(value.substr(colon + 1), lines))
        return Bad("SAVES:LINES expected");
      wanted[saves] = lines;
    }
    auto text = [](const std::map<size_t, size_t>& map) {
      std::string joined;
      for (auto [saves, lines] : map) joined += (joined.empty() ? "" : " ") + std::to_string(saves) + ":" + std::to_string(lines);
      return joined.empty() ? std::string("none") : joined;
    };
    // The whole tables must match, so a delay length that the catalogue leaves out is a fault, and
    // a fact without values asks for no delay lines at all.
    if (counts != wanted) Fault("delay lines (saves:lines) " + text(counts) + ", the catalogue says " + text(wanted));
  }

  void Starts() {
    size_t restores = 0, ups = 0, value = 0;
    for (const LineFacts& line : A.Lines) {
      restores += line.BeginsRestore;
      ups += line.BeginsUp;
    }
    if (Keyed("restore", value)) Compare("lines that begin with a restore", restores, value);
    if (Keyed("up", value)) Compare("lines that begin with a move up", ups, value);
  }

  void Draws() {
    size_t top = 0, bottom = 0, left = 0, right = 0;
    if (Fact.Values.size() != 4 || Fact.Values[0] != "rows" || Fact.Values[2] != "columns" ||
        !Range(Fact.Values[1], top, bottom) || !Range(Fact.Values[3], left, right))
      return Bad("rows A-B columns C-D expected");
    // The drawing must stay within the ranges but need not fill them: rows 3 to 20 satisfy "rows
    // 1-24".
    if (A.DrawnTop < static_cast<int>(top) || A.DrawnBottom > static_cast<int>(bottom) ||
        A.DrawnLeft < static_cast<int>(left) || A.DrawnRight > static_cast<int>(right))
      Fault("it draws on rows " + std::to_string(A.DrawnTop) + " to " + std::to_string(A.DrawnBottom) + " and columns " +
            std::to_string(A.DrawnLeft) + " to " + std::to_string(A.DrawnRight) + ", the catalogue says rows " +
            Fact.Values[1] + " and columns " + Fact.Values[3]);
  }

  // Checks a run of lines as drawing, typing or scrolling. All the tallies are made in one pass,
  // and the kind then decides which of them matter.
  void Phase() {
    size_t first = 0, last = 0;
    if (Fact.Values.size() < 2 || !Range(Fact.Values[0], first, last) || first == 0) return Bad("lines A-B and a kind");
    // The catalogue line is readable here and the stream too short, so this is a Fault and not
    // Bad. It also keeps the index into A.Lines in range.
    if (last > A.Lines.size()) return Fault("lines " + Fact.Values[0] + ": the stream has " + std::to_string(A.Lines.size()));
    const std::string& kind = Fact.Values[1];
    std::string where = "lines " + Fact.Values[0] + ": ";
    size_t one = 0, two = 0, delays = 0, others = 0, outside = 0, inside = 0;
    uint64_t scrolls = 0;
    // The limits that hold when the fact gives no "saves A-B".
    size_t low = 0, high = 999;
    for (size_t i = 2; i + 1 < Fact.Values.size(); ++i)
      if (Fact.Values[i] == "saves" && !Range(Fact.Values[i + 1], low, high)) return Bad("saves A-B");
    for (size_t n = first; n <= last; ++n) {
      const LineFacts& line = A.Lines[n - 1];
      scrolls += line.Scrolls;
      // The kind is tested too, because a restore with one save, or one typed character with its
      // saves, can pause without a save that SaveInside counts.
      inside += line.SaveInside || line.LineKind != LineFacts::Kind::Other;
      if (line.LineKind == LineFacts::Kind::Delay) {
        ++delays;
      } else if (line.LineKind == LineFacts::Kind::Typed && line.Characters <= 2) {
        (line.Characters == 1 ? one : two) += 1;
        // The limits apply only to lines of one character; the runs in lines of two are not
        // tested. With "saves 3-6", a run of 7 counts as outside.
        if (line.Characters == 1) outside += line.RunSaves[0] < low || line.RunSaves[0] > high;
      } else {
        ++others;
      }
    }
    if (kind == "drawing") {
      if (inside > 0) Fault(where + std::to_string(inside) + " lines of the drawing pause (saves that end no line)");
    } else if (kind == "typing") {
      size_t value = 0;
      if (Keyed("one", value, 2)) Compare(where + "lines of one typed character", one, value);
      if (Keyed("two", value, 2)) Compare(where + "lines of two typed characters", two, value);
      if (Keyed("delays", value, 2)) Compare(where + "delay lines", delays, value);
      if (outside > 0)
        Fault(where + std::to_string(outside) + " lines of one typed character hold saves outside " +
              std::to_string(low) + " to " + std::to_string(high));
    } else if (kind == "scrolling") {
      Compare(where + "rows scrolled", scrolls, Value(2));
    } else {
      Bad("a phase is drawing, typing or scrolling");
    }
  }

  void Copies() {
    size_t first = 0, last = 0, otherFirst = 0, otherLast = 0;
    if (Fact.Values.size() != 3 || !Range(Fact.Values[0], first, last) || !Range(Fact.Values[2], otherFirst, otherLast) ||
        first == 0 || otherFirst == 0 || last - first != otherLast - otherFirst)
      return Bad("lines A-B STREAM C-D, as many lines each");
    auto other = Streams.find(Fact.Values[1]);
    if (other == Streams.end()) return Fault("the stream " + Fact.Values[1] + " is not among those checked");
    // Both ends are checked before the loop, which indexes the two lists without further tests.
    if (last > Lines.size() || otherLast > other->second.size()) return Fault("the lines are not there");
    for (size_t k = 0; k <= last - first; ++k)
      if (Lines[first - 1 + k] != other->second[otherFirst - 1 + k])
        return Fault("line " + std::to_string(first + k) + " is not line " + std::to_string(otherFirst + k) + " of " +
                     Fact.Values[1]);
  }

  // Walks the catalogue's words and the first line's tokens side by side, with at as the next
  // token to match. Only the beginning is described; tokens after the last word are free.
  void Begins() {
    if (Lines.empty()) return Fault("there is no first line");
    std::vector<StreamToken> tokens = TokeniseStreamLine(Lines.front(), 1);
    size_t at = 0;
    auto fail = [&](const std::string& what) { Fault("the first line does not begin with " + what); };
    for (size_t i = 0; i < Fact.Values.size(); ++i) {
      const std::string& word = Fact.Values[i];
      if (word == "restore") {
        if (at >= tokens.size() || !tokens[at].Is('u')) return fail("a restore where the catalogue has one");
        ++at;
      } else if (word == "position") {
        if (at >= tokens.size() || tokens[at].TokenKind != StreamToken::Kind::Sequence || tokens[at].Final != 'H')
          return fail("a cursor position where the catalogue has one");
        size_t row = 0, column = 0;
        // The two numbers are optional. "position 3 10" checks them and steps over both; "position
        // right 5" only asks for some cursor position, since "right" is not a number.
        if (i + 2 < Fact.Values.size() && Number(Fact.Values[i + 1], row) && Number(Fact.Values[i + 2], column)) {
          const std::vector<int>& p = tokens[at].Parameters;
          // A parameter left out, or held as negative, counts as 1, the terminal's own default for
          // a cursor position.
          int r = p.empty() || p[0] < 0 ? 1 : p[0];
          int c = p.size() < 2 || p[1] < 0 ? 1 : p[1];
          if (r != static_cast<int>(row) || c != static_cast<int>(column))
            return fail("the position row " + Fact.Values[i + 1] + ", column " + Fact.Values[i + 2]);
          i += 2;
        }
        ++at;
      } else if (word == "right") {
        // The number is a value of its own, so i steps over it or the loop would take it for the
        // next word. A move without a parameter counts as 1.
        size_t count = Value(i + 1);
        ++i;
        if (at >= tokens.size() || tokens[at].TokenKind != StreamToken::Kind::Sequence || tokens[at].Final != 'C' ||
            (tokens[at].Parameters.empty() ? 1 : tokens[at].Parameters[0]) != static_cast<int>(count))
          return fail("a move right by " + std::to_string(count));
        ++at;
      } else if (word == "text") {
        size_t count = Value(i + 1);
        ++i;
        // at moves along with k, so the text tokens must follow one another with no sequence in
        // between.
        for (size_t k = 0; k < count; ++k, ++at)
          if (at >= tokens.size() || tokens[at].TokenKind != StreamToken::Kind::Text)
            return fail(std::to_string(count) + " drawn bytes there");
      } else {
        return Bad("begins takes restore, position [R C], right N and text N");
      }
    }
  }

  void Ends() {
    if (Lines.empty()) return Fault("there is no last line");
    const std::string& last = Lines.back();
    std::string end = Fact.Values.empty() ? "" : Fact.Values[0];
    // An unknown word leaves wanted empty, which is caught below before ends_with, since every
    // line ends with an empty string.
    std::string wanted = end == "save" ? "\x1b[s" : end == "0m" ? StreamClosing : "";
    if (wanted.empty()) return Bad("ends is save or 0m");
    if (!last.ends_with(wanted))
      Fault("the last line does not end with \"" + QuoteStreamBytes(wanted) + "\"");
  }

  void Cursor() {
    // The stream's last line end has been played by then, so the row and column are those the next
    // stream would start from.
    size_t row = Value(0), column = Value(1);
    if (A.EndRow != static_cast<int>(row) || A.EndColumn != static_cast<int>(column))
      Fault("the cursor ends in row " + std::to_string(A.EndRow) + ", column " + std::to_string(A.EndColumn) +
            ", the catalogue says row " + std::to_string(row) + ", column " + std::to_string(column));
  }

  const BuiltInFact& Fact;
  const Analysis& A;
  const std::vector<std::string>& Lines;
  const std::map<std::string, std::vector<std::string>>& Streams;
  std::vector<std::string>& Faults;
};

}  // namespace

bool BuiltInCatalogue::Has(const std::string& stream) const {
  return std::any_of(Facts.begin(), Facts.end(), [&](const BuiltInFact& fact) { return fact.Stream == stream; });
}

// Names the stream that must be played before this one; an empty result means it starts from a
// blank screen. The first "after" with a value wins.
std::string BuiltInCatalogue::After(const std::string& stream) const {
  for (const BuiltInFact& fact : Facts)
    if (fact.Stream == stream && fact.Name == "after" && !fact.Values.empty()) return fact.Values[0];
  return "";
}

// Lists the other streams a check of this one will look up, from its "after" and "copies" facts.
// It goes one step only: what those streams in turn go on after is not followed, and a name may
// appear twice.
std::vector<std::string> BuiltInCatalogue::Named(const std::string& stream) const {
  std::vector<std::string> names;
  for (const BuiltInFact& fact : Facts) {
    if (fact.Stream != stream) continue;
    if (fact.Name == "after" && !fact.Values.empty()) names.push_back(fact.Values[0]);
    if (fact.Name == "copies" && fact.Values.size() > 1) names.push_back(fact.Values[1]);
  }
  return names;
}

// Reads one fact a line: stream, fact name, then values, parted by white space. A bad line is
// noted in Errors and reading goes on. Fact names and values are not judged here but when the
// stream is checked.
BuiltInCatalogue ReadBuiltInCatalogue(const std::string& path) {
  BuiltInCatalogue catalogue;
  std::ifstream file(path);
  if (!file) {
    catalogue.Errors.push_back(path + ": cannot be read");
    return catalogue;
  }
  std::string line;
  int number = 0;
  while (std::getline(file, line)) {
    // Counted before blank and comment lines are skipped, so that messages give the line as an
    // editor shows it.
    ++number;
    // A # starts a comment anywhere in the line, so no name or value can contain one.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    BuiltInFact fact;
    fact.Line = number;
    if (!(words >> fact.Stream)) continue;
    if (!(words >> fact.Name)) {
      catalogue.Errors.push_back(path + ": line " + std::to_string(number) + ": expected: stream fact values");
      continue;
    }
    for (std::string value; words >> value;) fact.Values.push_back(value);
    catalogue.Facts.push_back(fact);
  }
  return catalogue;
}

// An empty result means that no disagreement was found. Without facts for the stream only the
// erase check applies, and Has tells whether there are any. When the stream or one it goes on
// after cannot be found, that single fault is returned alone, as nothing can be measured.
std::vector<std::string> CheckBuiltInStream(const BuiltInCatalogue& catalogue, const std::string& name,
                                            const std::map<std::string, std::vector<std::string>>& streams) {
  std::vector<std::string> faults;
  auto own = streams.find(name);
  if (own == streams.end()) return {name + " is not among the streams checked"};
  // The streams it goes on after, oldest first, played from a blank screen.
  std::vector<std::string> chain;
  for (std::string before = catalogue.After(name); !before.empty(); before = catalogue.After(before)) {
    // The chain does not hold name itself, so a circle through it shows one step later: for A
    // after B after A, the chain takes B, then A, and stops at the second B. The size limit ends
    // the walk in any case.
    if (chain.size() > 8 || std::find(chain.begin(), chain.end(), before) != chain.end())
      return {"after: the streams it goes on after go round in a circle"};
    // Put in front because the walk goes backwards: for C after B after A, B goes in first, then A
    // before it, and A is played first.
    chain.insert(chain.begin(), before);
  }
  StreamScreen screen;
  for (const std::string& before : chain) {
    auto found = streams.find(before);
    if (found == streams.end()) return {"after: the stream " + before + " is not among those checked"};
    PlayLines(screen, found->second);
  }
  Analysis analysis = Analyse(own->second, screen);
  // Holds for every stream, with or without a fact about it. Erases in the streams played before
  // it are not counted.
  if (analysis.Erases > 0) faults.push_back("it erases the screen " + std::to_string(analysis.Erases) + " times, never once");
  // Faults come in the catalogue's order, since each checker appends to the same list.
  for (const BuiltInFact& fact : catalogue.Facts)
    if (fact.Stream == name) FactChecker(fact, analysis, own->second, streams, faults).Check();
  return faults;
}
