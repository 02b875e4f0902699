/*
 * Turns a song's text into a SongSource, one line at a time. SongReader cuts each line into words;
 * an unindented line sets something for the song or opens an instrument, phrase or pattern, and
 * the indented lines after it fill the entry opened last. Faults are collected with their line
 * numbers and reading goes on, so one pass can report many. Phrase, pattern and instrument
 * references are checked for their form but not looked up, so a name may be used before the line
 * that defines it.
 */
#include "tools/song/song_source.h"

#include <charconv>
#include <cstdio>
#include <cmath>
#include <map>
#include <set>

#include "tools/common/source_text.h"

std::string FormatSongError(const SongError& error) {
  if (error.Line == 0) return error.Path + ": " + error.Message;
  return error.Path + ": line " + std::to_string(error.Line) + ": " + error.Message;
}

// Takes a lower-case letter, an optional # or b, and one octave digit from 0 to 8; c4 is 60. For
// bb2 the letter gives 11, the flat makes it 10 and the octave adds 36, so 46. The accidental can
// cross the octave: cb4 is 59, the same as b3.
std::optional<int> ReadNoteName(std::string_view word) {
  static constexpr int StepOfLetter[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  if (word.size() < 2 || word.size() > 3 || word[0] < 'a' || word[0] > 'g') return std::nullopt;
  int pitch = StepOfLetter[word[0] - 'a'];
  size_t at = 1;
  if (word.size() == 3) {
    if (word[1] == '#') pitch += 1;
    else if (word[1] == 'b') pitch -= 1;
    else return std::nullopt;
    at = 2;
  }
  if (word[at] < '0' || word[at] > '8') return std::nullopt;
  return pitch + 12 * (word[at] - '0' + 1);
}

// Black keys come back as sharps, so bb2 read by ReadNoteName returns as a#2: 46 / 12 - 1 is 2,
// and 46 % 12 is 10.
std::string NoteNameOf(int pitch) {
  static const char* const Names[] = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
  int octave = pitch / 12 - 1;
  return std::string(Names[((pitch % 12) + 12) % 12]) + std::to_string(octave);
}

int PhraseSource::Rows() const {
  int rows = 0;
  for (const NoteEvent& event : Events) rows += event.Rows;
  return rows;
}

namespace {

// One word of a line and where it stands; a quoted word keeps its text without the quotes.
struct Word {
  std::string Text;
  int Column = 0;
  bool Quoted = false;
};

// The words of a line up to its comment, a '#' at the start of a word (inside one it is a sharp:
// c#4); false when a quote is not closed.
bool SplitWords(std::string_view line, std::vector<Word>& words) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    if (c == '#') break;
    Word word;
    word.Column = static_cast<int>(i) + 1;
    // A quote opens a quoted word only at a word's start. The closing quote ends the word even
    // with no space after it, so "a"b gives two words.
    if (c == '"') {
      word.Quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          word.Text += line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          ++i;
          closed = true;
          break;
        } else {
          word.Text += line[i++];
        }
      }
      if (!closed) return false;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word.Text += line[i++];
    }
    words.push_back(std::move(word));
  }
  return true;
}

std::optional<double> ReadDecimal(std::string_view text) {
  // from_chars takes no leading plus, so one is removed here. It stops at the first character it
  // cannot use, hence the check that the end was reached: 1.5x is refused. It also reads inf and
  // nan, which isfinite turns away.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (fault != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// An empty text, trailing characters and a number too large for int all give nullopt, so callers
// check just their own range.
std::optional<int> ReadWhole(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  int value = 0;
  auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (fault != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Bytes above 0x7E fail whether char is signed or not: as negative values they fall under 0x20. An
// empty text passes, so callers that need content check for it.
bool IsPrintableAscii(std::string_view text) {
  for (char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// Reads one text and is then used up, since Read moves Song out. Its state carries over from line
// to line: Open says what indented lines belong to, LineNumber is the line that faults are
// reported for, and NextRows is the length a phrase's next event takes when it gives none.
class SongReader {
 public:
  SongReader(const std::string& path, std::vector<SongError>& errors) : Errors(errors) { Song.Path = path; }

  SongSource Read(std::string_view text) {
    for (const SourceLine& line : SplitLines(text)) ReadLine(line);
    // TitleLine is set by a title line even when its title is refused, so such a song gets one
    // fault and not two.
    if (Song.Title.empty() && Song.TitleLine == 0) Fault(0, "the song has no title (a line song \"Title\")");
    if (Song.Order.empty()) Fault(0, "the song has no order (a line order with the patterns it plays)");
    return std::move(Song);
  }

 private:
  // A value other than None is set in the same branch that adds the entry, so the readers of
  // indented lines can take back() of their list without testing for an empty one.
  enum class Block { None, Instrument, Phrase, Pattern };

  void Fault(int line, const std::string& message) { Errors.push_back({Song.Path, line, message}); }

  void ReadLine(const SourceLine& line) {
    LineNumber = line.Number;
    std::vector<Word> words;
    if (!SplitWords(line.Text, words)) {
      Fault(LineNumber, "a quote is not closed");
      return;
    }
    // Blank lines and lines holding just a comment leave the open block as it is, so they may
    // stand inside an instrument, phrase or pattern. Past this point the text has a first
    // character to look at.
    if (words.empty()) return;
    bool indented = line.Text[0] == ' ' || line.Text[0] == '\t';
    if (!indented) {
      Open = Block::None;
      ReadHeadLine(words);
      return;
    }
    switch (Open) {
      case Block::None: Fault(LineNumber, "an indented line outside an instrument, a phrase or a pattern"); break;
      case Block::Instrument: ReadInstrumentLine(words); break;
      case Block::Phrase: ReadPhraseLine(words); break;
      case Block::Pattern: ReadPatternLine(words); break;
    }
  }

  // A name that phrases, patterns and the order can refer to; noun says of what.
  bool CheckName(const Word& word, const std::string& noun, std::set<std::string>& taken) {
    const std::string article = noun[0] == 'i' ? "an " : "a ";
    // Words that mean something else in phrase and pattern lines are refused: a hit named c4 would
    // be read as the note, and a phrase named echo as an echo.
    if (word.Quoted || !IsIdentifier(word.Text) || ReadNoteName(word.Text) || word.Text == "r" || word.Text == "echo") {
      Fault(LineNumber, "\"" + word.Text + "\" cannot name " + article + noun +
                            " (letters, digits and _, not a note name, r or echo)");
      return false;
    }
    // taken belongs to one kind of name, so a phrase and a pattern may share one.
    if (!taken.insert(word.Text).second) {
      Fault(LineNumber, "a second " + noun + " named " + word.Text);
      return false;
    }
    return true;
  }

  // Reports the fault itself and returns nullopt, so callers supply a fallback with value_or and
  // go on without a second message. Both ends of the range are allowed.
  std::optional<int> WholeIn(const Word& word, int low, int high, const std::string& what) {
    std::optional<int> value = word.Quoted ? std::nullopt : ReadWhole(word.Text);
    if (!value || *value < low || *value > high) {
      Fault(LineNumber, what + " is a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                            ", not \"" + word.Text + "\"");
      return std::nullopt;
    }
    return value;
  }

  std::optional<double> DecimalIn(const Word& word, double low, double high, const std::string& what) {
    std::optional<double> value = word.Quoted ? std::nullopt : ReadDecimal(word.Text);
    if (!value || *value < low || *value > high) {
      char range[64];
      std::snprintf(range, sizeof range, "%g to %g", low, high);
      Fault(LineNumber, what + " is a number from " + range + ", not \"" + word.Text + "\"");
      return std::nullopt;
    }
    return value;
  }

  bool Count(const std::vector<Word>& words, size_t low, size_t high, const char* usage) {
    if (words.size() < low || words.size() > high) {
      Fault(LineNumber, std::string("usage: ") + usage);
      return false;
    }
    return true;
  }

  void ReadHeadLine(const std::vector<Word>& words) {
    const std::string& keyword = words[0].Text;
    if (keyword == "song") {
      if (!Count(words, 2, 2, "song \"Title\"")) return;
      if (Song.TitleLine != 0) return Fault(LineNumber, "a second title");
      Song.TitleLine = LineNumber;
      if (!words[1].Quoted || words[1].Text.empty() || words[1].Text.size() > 20 || !IsPrintableAscii(words[1].Text))
        return Fault(LineNumber, "the title is 1 to 20 printable ASCII characters in quotes");
      Song.Title = words[1].Text;
    } else if (keyword == "speed") {
      // A refused value leaves the speed as it was. Speed ends at 31 and tempo begins at 32, the
      // same split by which ProTracker's set-speed effect tells them apart.
      if (Count(words, 2, 2, "speed TICKS")) Song.Speed = WholeIn(words[1], 1, 31, "the speed").value_or(Song.Speed);
    } else if (keyword == "tempo") {
      if (Count(words, 2, 2, "tempo BPM")) Song.Tempo = WholeIn(words[1], 32, 255, "the tempo").value_or(Song.Tempo);
    } else if (keyword == "bar") {
      if (Count(words, 2, 2, "bar ROWS")) Song.Bar = WholeIn(words[1], 1, 64, "a bar").value_or(0);
    } else if (keyword == "text") {
      if (!Count(words, 2, 2, "text \"up to 22 characters\"")) return;
      if (!words[1].Quoted || words[1].Text.size() > 22 || !IsPrintableAscii(words[1].Text))
        return Fault(LineNumber, "a text is up to 22 printable ASCII characters in quotes");
      Song.Texts.push_back(words[1].Text);
    } else if (keyword == "instrument") {
      if (!Count(words, 2, 3, "instrument NAME [\"label\"]")) return;
      // Opened before the name is checked: with a refused name the entry stays, unnamed, and its
      // indented lines are still read and checked instead of each being reported as outside a
      // block.
      Open = Block::Instrument;
      Song.Instruments.emplace_back();
      InstrumentSource& instrument = Song.Instruments.back();
      instrument.Line = LineNumber;
      if (CheckName(words[1], "instrument", InstrumentNames)) instrument.Name = words[1].Text;
      instrument.Label = words.size() == 3 ? words[2].Text : words[1].Text;
      // Without a label the name serves as one, so a name longer than 22 characters is refused
      // here unless the line gives a label.
      if ((words.size() == 3 && !words[2].Quoted) || instrument.Label.size() > 22 || !IsPrintableAscii(instrument.Label))
        Fault(LineNumber, "an instrument's label is up to 22 printable ASCII characters in quotes");
    } else if (keyword == "phrase") {
      if (!Count(words, 2, 3, "phrase NAME [INSTRUMENT]")) return;
      Open = Block::Phrase;
      Song.Phrases.emplace_back();
      PhraseSource& phrase = Song.Phrases.back();
      phrase.Line = LineNumber;
      if (CheckName(words[1], "phrase", PhraseNames)) phrase.Name = words[1].Text;
      if (words.size() == 3) phrase.Instrument = words[2].Text;
      NextRows = 1;
    } else if (keyword == "pattern") {
      // Two words or four: pattern verse, or pattern verse rows 32. A line with a wrong shape
      // opens nothing, so its indented lines are reported too.
      if (words.size() != 2 && !(words.size() == 4 && words[2].Text == "rows"))
        return Fault(LineNumber, "usage: pattern NAME [rows N]");
      Open = Block::Pattern;
      Song.Patterns.emplace_back();
      PatternSource& pattern = Song.Patterns.back();
      pattern.Line = LineNumber;
      if (CheckName(words[1], "pattern", PatternNames)) pattern.Name = words[1].Text;
      if (words.size() == 4) pattern.Rows = WholeIn(words[3], 1, 64, "a pattern's rows").value_or(64);
    } else if (keyword == "order") {
      if (!Count(words, 2, 1000, "order PATTERN[*N] ...")) return;
      for (size_t i = 1; i < words.size(); ++i) ReadOrderItem(words[i]);
    } else {
      Fault(LineNumber, "unknown line \"" + keyword + "\"");
    }
  }

  void ReadOrderItem(const Word& word) {
    std::string name = word.Text;
    int repeat = 1;
    size_t star = name.find('*');
    if (star != std::string::npos) {
      // verse*3 gives the name verse and 3 entries in Order, each with this line's number. A star
      // with nothing after it reads as no number and is refused.
      std::optional<int> count = ReadWhole(std::string_view(name).substr(star + 1));
      if (!count || *count < 1 || *count > 128) return Fault(LineNumber, "a repeat is *1 to *128: \"" + word.Text + "\"");
      repeat = *count;
      name.resize(star);
    }
    if (!IsIdentifier(name)) return Fault(LineNumber, "\"" + word.Text + "\" is not a pattern name");
    for (int i = 0; i < repeat; ++i) Song.Order.push_back({name, LineNumber});
  }

  // --- instruments ---

  void ReadInstrumentLine(const std::vector<Word>& words) {
    InstrumentSource& instrument = Song.Instruments.back();
    const std::string& key = words[0].Text;
    // Reads the one number of a setting; when it is refused, into keeps the value it had. A
    // setting given twice takes the later value, while osc and filter lines add up.
    auto one = [&](const char* usage, double low, double high, double& into) {
      if (Count(words, 2, 2, usage)) into = DecimalIn(words[1], low, high, "the " + key).value_or(into);
    };
    if (key == "tone") {
      if (!Count(words, 2, 2, "tone NOTE")) return;
      std::optional<int> pitch = ReadNoteName(words[1].Text);
      if (!pitch) return Fault(LineNumber, "\"" + words[1].Text + "\" is not a note (c4, f#3, bb2)");
      instrument.Tone = *pitch;
    } else if (key == "volume") {
      if (Count(words, 2, 2, "volume 0..64")) instrument.Volume = WholeIn(words[1], 0, 64, "the volume").value_or(64);
    } else if (key == "osc") {
      ReadOscillator(words, instrument);
    } else if (key == "filter") {
      ReadFilter(words, instrument);
    } else if (key == "pitch") {
      if (!Count(words, 3, 3, "pitch SEMITONES MS")) return;
      instrument.PitchStart = DecimalIn(words[1], -48, 48, "the pitch's start").value_or(0);
      instrument.PitchTime = DecimalIn(words[2], 1, 5000, "the pitch's time").value_or(0);
    } else if (key == "attack") {
      one("attack MS", 0, 10000, instrument.Attack);
    } else if (key == "hold") {
      one("hold MS", 0, 10000, instrument.Hold);
    } else if (key == "decay") {
      one("decay MS", 0, 10000, instrument.Decay);
    } else if (key == "sustain") {
      one("sustain PERCENT", 0, 100, instrument.Sustain);
    } else if (key == "release") {
      one("release MS", 0, 10000, instrument.Release);
      instrument.ReleaseGiven = true;
    } else if (key == "length") {
      one("length MS", 1, 8000, instrument.Length);
    } else if (key == "loop") {
      one("loop MS", 2, 4000, instrument.Loop);
    } else if (key == "drive") {
      one("drive AMOUNT", 0, 20, instrument.Drive);
    } else if (key == "seed") {
      if (Count(words, 2, 2, "seed N"))
        instrument.Seed = static_cast<uint32_t>(WholeIn(words[1], 1, 1000000000, "the seed").value_or(0));
    } else {
      Fault(LineNumber, "unknown instrument line \"" + key + "\"");
    }
  }

  void ReadOscillator(const std::vector<Word>& words, InstrumentSource& instrument) {
    static const std::map<std::string, Waveform> Waves = {
        {"sine", Waveform::Sine},     {"triangle", Waveform::Triangle}, {"saw", Waveform::Saw},
        {"square", Waveform::Square}, {"pulse", Waveform::Pulse},       {"noise", Waveform::Noise},
        {"string", Waveform::String}};
    // osc and the wave make two words and settings come in pairs, so the count is even: osc saw
    // detune 7 has 4. An unknown wave adds no layer, but a refused value still adds one, with a
    // fallback in its place.
    if (words.size() < 2 || words.size() % 2 != 0)
      return Fault(LineNumber, "usage: osc WAVE [level X] [interval SEMITONES] [detune CENTS] [width PERCENT] "
                               "[bright X] [ring MS]");
    OscillatorLayer layer;
    auto wave = Waves.find(words[1].Text);
    if (wave == Waves.end())
      return Fault(LineNumber, "\"" + words[1].Text + "\" is not a wave (sine, triangle, saw, square, pulse, noise, string)");
    layer.Wave = wave->second;
    for (size_t i = 2; i + 1 < words.size(); i += 2) {
      const std::string& key = words[i].Text;
      const Word& value = words[i + 1];
      if (key == "level") layer.Level = DecimalIn(value, 0, 4, "a level").value_or(1);
      else if (key == "interval") layer.Interval = DecimalIn(value, -36, 36, "an interval").value_or(0);
      else if (key == "detune") layer.Detune = DecimalIn(value, -100, 100, "a detune").value_or(0);
      else if (key == "width") layer.Width = DecimalIn(value, 1, 99, "a width").value_or(50);
      else if (key == "bright") layer.Bright = DecimalIn(value, 0, 1, "a brightness").value_or(0.5);
      else if (key == "ring") layer.Ring = DecimalIn(value, 10, 8000, "a ring").value_or(1000);
      else Fault(LineNumber, "unknown oscillator setting \"" + key + "\"");
    }
    instrument.Layers.push_back(layer);
  }

  void ReadFilter(const std::vector<Word>& words, InstrumentSource& instrument) {
    static const char* const Usage = "usage: filter lowpass|highpass|bandpass HZ [to HZ over MS] [q Q]";
    if (words.size() < 3) return Fault(LineNumber, Usage);
    FilterStage stage;
    if (words[1].Text == "lowpass") stage.Kind = FilterKind::Lowpass;
    else if (words[1].Text == "highpass") stage.Kind = FilterKind::Highpass;
    else if (words[1].Text == "bandpass") stage.Kind = FilterKind::Bandpass;
    else return Fault(LineNumber, Usage);
    stage.From = DecimalIn(words[2], 10, 8000, "a filter's frequency").value_or(1000);
    // i walks over the optional parts, which must come in this order. In filter lowpass 4000 to
    // 500 over 300 q 2, i is 3 at to, moves on by 4 to q at 7, and 7 + 2 equals the 9 words; a
    // word left over gives the usage fault.
    size_t i = 3;
    if (i < words.size() && words[i].Text == "to") {
      if (i + 3 >= words.size() || words[i + 2].Text != "over") return Fault(LineNumber, Usage);
      stage.To = DecimalIn(words[i + 1], 10, 8000, "a filter's frequency").value_or(0);
      stage.Over = DecimalIn(words[i + 3], 1, 10000, "a filter's glide").value_or(0);
      i += 4;
    }
    if (i < words.size()) {
      if (words[i].Text != "q" || i + 2 != words.size()) return Fault(LineNumber, Usage);
      stage.Q = DecimalIn(words[i + 1], 0.5, 20, "a filter's q").value_or(0.707);
    }
    instrument.Filters.push_back(stage);
  }

  // --- phrases ---

  void ReadPhraseLine(const std::vector<Word>& words) {
    PhraseSource& phrase = Song.Phrases.back();
    for (const Word& word : words) {
      if (word.Quoted) {
        Fault(LineNumber, "a phrase holds notes, not quoted text");
      } else if (word.Text == "|") {
        phrase.BarLines.push_back({phrase.Rows(), LineNumber});
      } else if (word.Text.find('=') != std::string::npos) {
        if (phrase.Events.empty() || phrase.Events.back().Line == 0) {
          Fault(LineNumber, "\"" + word.Text + "\" follows no note");
          continue;
        }
        ReadModifier(word.Text, phrase.Events.back());
      } else {
        ReadEvent(word, phrase);
      }
    }
  }

  void ReadEvent(const Word& word, PhraseSource& phrase) {
    NoteEvent event;
    event.Line = LineNumber;
    event.Column = word.Column;
    std::string head = word.Text;
    // The length is taken off first, then the instrument: c4@bass:4 is pitch 60 on bass for 4
    // rows.
    size_t colon = head.find(':');
    if (colon != std::string::npos) {
      std::optional<int> rows = ReadWhole(std::string_view(head).substr(colon + 1));
      if (!rows || *rows < 1 || *rows > 64) {
        Fault(LineNumber, "a length is :1 to :64 rows: \"" + word.Text + "\"");
        phrase.Events.push_back(NoteEvent{});  // keeps later modifiers from landing on the note before
        return;
      }
      // Stays in force for the events that follow, across lines: c4:4 e4 g4:2 lasts 4, 4 and 2
      // rows.
      NextRows = *rows;
      head.resize(colon);
    }
    event.Rows = NextRows;
    size_t at = head.find('@');
    std::string pitchPart = head.substr(0, at);
    if (at != std::string::npos) event.Instrument = head.substr(at + 1);
    if (pitchPart == "r" && at == std::string::npos) {
      event.What = NoteEvent::Kind::Rest;
    } else if (pitchPart == "-" && at == std::string::npos) {
      event.What = NoteEvent::Kind::Hold;
    } else if (std::optional<int> pitch = ReadNoteName(pitchPart)) {
      // Note names are tried before identifiers because c4 has the form of both; CheckName keeps
      // instruments from bearing such names.
      event.What = NoteEvent::Kind::Note;
      event.Pitch = *pitch;
      if (at != std::string::npos && !IsIdentifier(event.Instrument)) {
        Fault(LineNumber, "\"" + word.Text + "\": after @ comes an instrument's name");
      }
    } else if (at == std::string::npos && IsIdentifier(pitchPart)) {
      event.What = NoteEvent::Kind::Hit;
      event.Instrument = pitchPart;
    } else {
      Fault(LineNumber, "\"" + word.Text + "\" is not a note, a hit, r or -");
      // Pushed all the same with its rows, so that bar lines after it keep their place, but marked
      // as refused for the modifiers.
      event.Line = 0;
    }
    phrase.Events.push_back(event);
  }

  // The rules allow a note one effect on its first row and one lasting effect. v, cut, delay and
  // slide claim the first row, so one of them at most; vib, arp, fade, swell, up and down are
  // lasting, again one at most. One of each can go together, as in v=32 vib=4,2, but slide claims
  // both places and bars the others.
  void ReadModifier(const std::string& text, NoteEvent& event) {
    size_t equals = text.find('=');
    std::string key = text.substr(0, equals);
    std::string value = text.substr(equals + 1);
    auto number = [&](int low, int high) -> std::optional<int> {
      std::optional<int> n = ReadWhole(value);
      if (!n || *n < low || *n > high) {
        Fault(LineNumber, key + "= takes " + std::to_string(low) + " to " + std::to_string(high) + ", not \"" + value + "\"");
        return std::nullopt;
      }
      return n;
    };
    auto pair = [&](int low, int& x, int& y) -> bool {
      size_t comma = value.find(',');
      std::optional<int> a = ReadWhole(std::string_view(value).substr(0, comma));
      std::optional<int> b = comma == std::string::npos ? std::nullopt : ReadWhole(std::string_view(value).substr(comma + 1));
      if (!a || !b || *a < low || *a > 15 || *b < low || *b > 15) {
        Fault(LineNumber, key + "= takes two numbers X,Y from " + std::to_string(low) + " to 15, not \"" + value + "\"");
        return false;
      }
      x = *a;
      y = *b;
      return true;
    };
    using Kind = NoteEvent::Kind;
    auto firstRowTaken = [&] { return event.Volume || event.Slide || event.Cut || event.Delay; };
    auto takeFirstRow = [&](std::optional<int>& slot, std::optional<int> valueRead) {
      if (!valueRead) return;
      if (firstRowTaken()) return Fault(LineNumber, key + "= and another effect both want the note's first row");
      slot = valueRead;
    };
    auto takeLasting = [&](LastingEffect effect, int x, int y) {
      // Slide is tested here and Lasting in the slide branch, so the two are refused together
      // whichever is written first.
      if (event.Lasting != LastingEffect::None || event.Slide)
        return Fault(LineNumber, key + "= is a second lasting effect on one note");
      event.Lasting = effect;
      event.LastingX = x;
      event.LastingY = y;
    };
    if (event.What == Kind::Rest) return Fault(LineNumber, "a rest takes no effects");
    if (key == "v") {
      takeFirstRow(event.Volume, number(0, 64));
    } else if (key == "cut") {
      takeFirstRow(event.Cut, number(0, 15));
    } else if (key == "delay") {
      if (event.What == Kind::Hold) return Fault(LineNumber, "delay= needs a note or a hit");
      takeFirstRow(event.Delay, number(1, 15));
    } else if (key == "slide") {
      if (event.What != Kind::Note) return Fault(LineNumber, "slide= needs a note to slide to");
      if (event.Lasting != LastingEffect::None) return Fault(LineNumber, "slide= takes every row of its note");
      takeFirstRow(event.Slide, number(1, 255));
    } else if (key == "vib") {
      int x = 0, y = 0;
      if (pair(1, x, y)) takeLasting(LastingEffect::Vibrato, x, y);
    } else if (key == "arp") {
      int x = 0, y = 0;
      // arp allows a 0 on one side, as in arp=0,7, while both at 0 are refused; vib needs at least
      // 1 in each.
      if (!pair(0, x, y)) return;
      if (x == 0 && y == 0) return Fault(LineNumber, "arp=0,0 plays nothing");
      takeLasting(LastingEffect::Arpeggio, x, y);
    } else if (key == "fade") {
      // Fade keeps its number in the second place and swell in the first: fade=3 is stored as 0,3
      // and swell=3 as 3,0.
      if (std::optional<int> n = number(1, 15)) takeLasting(LastingEffect::Fade, 0, *n);
    } else if (key == "swell") {
      if (std::optional<int> n = number(1, 15)) takeLasting(LastingEffect::Swell, *n, 0);
    } else if (key == "up") {
      // One number up to 255 is split into two digits of 0 to 15: up=37 gives 2 and 5.
      if (std::optional<int> n = number(1, 255)) takeLasting(LastingEffect::SlideUp, *n >> 4, *n & 15);
    } else if (key == "down") {
      if (std::optional<int> n = number(1, 255)) takeLasting(LastingEffect::SlideDown, *n >> 4, *n & 15);
    } else {
      Fault(LineNumber, "unknown effect \"" + key + "=\"");
    }
  }

  // --- patterns ---

  void ReadPatternLine(const std::vector<Word>& words) {
    PatternSource& pattern = Song.Patterns.back();
    std::optional<int> channel = words[0].Quoted ? std::nullopt : ReadWhole(words[0].Text);
    if (!channel || *channel < 1 || *channel > 4) return Fault(LineNumber, "a pattern's line begins with its channel, 1 to 4");
    int index = *channel - 1;
    // 0 means the channel has not been written. The line is noted before its content is read, so a
    // faulty line also counts and the channel cannot be given again.
    if (pattern.ChannelLines[index] != 0) return Fault(LineNumber, "channel " + std::to_string(*channel) + " a second time");
    pattern.ChannelLines[index] = LineNumber;
    if (words.size() < 2) return Fault(LineNumber, "channel " + std::to_string(*channel) + " has nothing (write - for silence)");
    std::vector<ChannelItem>& items = pattern.Channels[index];
    if (words[1].Text == "echo") return ReadEcho(words, items);
    // A lone - leaves the list empty; ChannelLines then shows that the channel was written as
    // silent.
    if (words.size() == 2 && words[1].Text == "-") return;
    for (size_t i = 1; i < words.size(); ++i) {
      const std::string& text = words[i].Text;
      ChannelItem item;
      if (text.rfind("-:", 0) == 0) {
        std::optional<int> rows = ReadWhole(std::string_view(text).substr(2));
        if (!rows || *rows < 1 || *rows > 64) {
          Fault(LineNumber, "a silence is -:1 to -:64 rows: \"" + text + "\"");
          continue;
        }
        item.What = ChannelItem::Kind::Silence;
        item.Rows = *rows;
      } else if (!ReadPhraseReference(text, item)) {
        Fault(LineNumber, "\"" + text + "\" is not a phrase (NAME[@INSTRUMENT][+N|-N][*N]) or a silence -:N");
        continue;
      }
      items.push_back(item);
    }
  }

  // Reads the parts from left to right in their fixed order, at standing on the sign that begins
  // the next. In riff@bass+12*2 it stands at 4, 9 and 12, giving bass, a transposition of 12 and 2
  // repeats. When no further sign is found, at is npos, which skips the remaining steps. On false
  // the item may be half filled and must be dropped.
  static bool ReadPhraseReference(const std::string& text, ChannelItem& item) {
    item.What = ChannelItem::Kind::Phrase;
    size_t end = text.find_first_of("@+-*");
    item.Name = text.substr(0, end);
    if (!IsIdentifier(item.Name)) return false;
    size_t at = end;
    if (at < text.size() && text[at] == '@') {
      size_t next = text.find_first_of("+-*", at + 1);
      item.Instrument = text.substr(at + 1, next - at - 1);
      if (!IsIdentifier(item.Instrument)) return false;
      at = next;
    }
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      size_t next = text.find('*', at);
      std::optional<int> shift = ReadWhole(std::string_view(text).substr(at + 1, next - at - 1));
      if (!shift || *shift > 48) return false;
      item.Transpose = text[at] == '-' ? -*shift : *shift;
      at = next;
    }
    if (at < text.size() && text[at] == '*') {
      std::optional<int> repeat = ReadWhole(std::string_view(text).substr(at + 1));
      if (!repeat || *repeat < 1 || *repeat > 64) return false;
      item.Repeat = *repeat;
      at = text.size();
    }
    return at >= text.size();
  }

  void ReadEcho(const std::vector<Word>& words, std::vector<ChannelItem>& items) {
    static const char* const Usage = "usage: CHANNEL echo SOURCE ROWS [PERCENT%] [+N|-N] [@INSTRUMENT]";
    if (words.size() < 4) return Fault(LineNumber, Usage);
    ChannelItem item;
    item.What = ChannelItem::Kind::Echo;
    std::optional<int> source = WholeIn(words[2], 1, 4, "an echo's channel");
    std::optional<int> rows = WholeIn(words[3], 1, 64, "an echo's delay");
    if (!source || !rows) return;
    item.EchoChannel = *source - 1;
    item.EchoRows = *rows;
    for (size_t i = 4; i < words.size(); ++i) {
      const std::string& text = words[i].Text;
      // The optional parts may come in any order, each known by its last or first character; the
      // later of two alike wins. The percent sign is tested first, so +50% is a volume. A refused
      // part drops the echo as a whole.
      if (!text.empty() && text.back() == '%') {
        std::optional<int> percent = ReadWhole(std::string_view(text).substr(0, text.size() - 1));
        if (!percent || *percent < 1 || *percent > 100) return Fault(LineNumber, "an echo's volume is 1% to 100%");
        item.EchoPercent = *percent;
      } else if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        std::optional<int> shift = ReadWhole(std::string_view(text).substr(1));
        if (!shift || *shift > 48) return Fault(LineNumber, Usage);
        item.Transpose = text[0] == '-' ? -*shift : *shift;
      } else if (!text.empty() && text[0] == '@' && IsIdentifier(std::string_view(text).substr(1))) {
        item.Instrument = text.substr(1);
      } else {
        return Fault(LineNumber, Usage);
      }
    }
    items.push_back(item);
  }

  std::vector<SongError>& Errors;
  SongSource Song;
  Block Open = Block::None;
  int LineNumber = 0;
  int NextRows = 1;
  std::set<std::string> InstrumentNames, PhraseNames, PatternNames;
};

}  // namespace

// The faults in errors, not the returned value, tell whether the text was read in full: a source
// comes back either way, with fallbacks where values were refused.
SongSource ReadSongSource(const std::string& path, std::string_view text, std::vector<SongError>& errors) {
  return SongReader(path, errors).Read(text);
}
