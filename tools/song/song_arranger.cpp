/*
 * Turns a parsed song into a module. Names become indexes and the source is checked; then each
 * entry of the order gets rows of its own, into which the phrases are played, the echoes copied
 * and the speed, tempo and pattern breaks set. The instruments are synthesized after that, and
 * positions whose cells came out alike share one module pattern. Faults gather in a list the
 * caller passes in, and later stages rely on the names the earlier ones checked. BuildSongModule
 * runs the path from text to file bytes; a result counts only while that list is empty.
 */
#include "tools/song/song_arranger.h"

#include <cmath>
#include <map>
#include <set>
#include <span>

#include "platform/music/module_format.h"

namespace {

// A cell while the song is played out, with what the echoes need to know of it.
struct PlayedCell {
  ModuleCell Cell;
  int Pitch = -1;       // the note's pitch as written and transposed; -1: no note, or a hit
  // Counts from 0, while Cell.Instrument counts from 1 and stays 0 for a slide.
  int Instrument = -1;  // the index of the instrument the note plays (also for a slide)
};
using PlayedRows = std::vector<std::array<PlayedCell, 4>>;

// One entry of the order. A pattern played twice gets two of these, because an echo can reach back
// into whatever came before and so fill the two differently.
struct Position {
  int Pattern = 0;  // index into the song's patterns
  int Line = 0;     // of the order
  PlayedRows Rows;
};

// Does the work of one ArrangeSong call. It keeps references to the song and the error list, so
// both must outlive it, and the used marks and index maps are shared by its steps.
class SongArranger {
 public:
  SongArranger(const SongSource& song, std::vector<SongError>& errors) : Song(song), Errors(errors) {}

  ModuleContent Arrange() {
    IndexNames();
    CheckPhrases();
    CheckPatterns();
    std::vector<Position> positions = LayOutOrder();
    // Comes after the other checks, since they are what marks instruments, phrases and patterns as
    // used.
    CheckUnused();
    // The steps below look names up with at(), which throws on an unknown one; stopping here keeps
    // them from meeting a name that failed its check. Errors already in the list before the call
    // stop the work too.
    if (!Errors.empty()) return {};
    for (Position& position : positions) PlayPosition(position);
    if (!Errors.empty()) return {};
    // Echoes come before the song's effects: otherwise they would copy speed, tempo and break
    // commands, and FreeChannel could pick a cell that an echo then overwrites.
    PlayEchoes(positions);
    PlaceSongEffects(positions);
    ModuleContent module;
    module.Title = Song.Title;
    MakeInstruments(module);
    // Faults from the echoes, the song effects and the instruments are gathered up to here, so one
    // run reports them together.
    if (!Errors.empty()) return {};
    ShareAlikePatterns(positions, module);
    return module;
  }

 private:
  void Fault(int line, const std::string& message) {
    // A phrase played in many places would say the same many times.
    if (Said.insert(std::to_string(line) + ":" + message).second) Errors.push_back({Song.Path, line, message});
  }

  // Fills the name maps and sizes the used marks, which the lookups need, so it runs first. If a
  // name occurs twice, the later index replaces the earlier one.
  void IndexNames() {
    for (size_t i = 0; i < Song.Instruments.size(); ++i) Instruments[Song.Instruments[i].Name] = static_cast<int>(i);
    for (size_t i = 0; i < Song.Phrases.size(); ++i) Phrases[Song.Phrases[i].Name] = static_cast<int>(i);
    for (size_t i = 0; i < Song.Patterns.size(); ++i) Patterns[Song.Patterns[i].Name] = static_cast<int>(i);
    if (Song.Instruments.size() > 31) Fault(Song.Instruments[31].Line, "a module holds 31 instruments; this is the 32nd");
    InstrumentUsed.assign(Song.Instruments.size(), false);
    PhraseUsed.assign(Song.Phrases.size(), false);
    PatternUsed.assign(Song.Patterns.size(), false);
  }

  // The index of a named instrument, marked as used; -1 (and a fault) when there is none.
  int FindInstrument(const std::string& name, int line) {
    auto found = Instruments.find(name);
    if (found == Instruments.end()) {
      Fault(line, "no instrument named " + name);
      return -1;
    }
    InstrumentUsed[found->second] = true;
    return found->second;
  }

  void CheckPhrases() {
    for (const PhraseSource& phrase : Song.Phrases) {
      // A phrase's instrument counts as used even if the phrase is not; CheckUnused then names the
      // phrase alone.
      if (!phrase.Instrument.empty()) FindInstrument(phrase.Instrument, phrase.Line);
      for (const NoteEvent& event : phrase.Events)
        if (!event.Instrument.empty() && event.Line != 0) FindInstrument(event.Instrument, event.Line);
      if (phrase.Events.empty()) Fault(phrase.Line, "the phrase " + phrase.Name + " has no notes");
      if (Song.Bar > 0) {
        // With bars of 16 rows, a bar line after 32 rows passes and one after 24 is a fault. A Bar
        // of 0 turns the check off.
        for (auto [row, line] : phrase.BarLines)
          if (row % Song.Bar != 0)
            Fault(line, "a bar line after " + std::to_string(row) + " rows, not on a bar of " + std::to_string(Song.Bar));
      }
    }
  }

  // Adds up the rows of each channel's items and compares the sum with the pattern's length,
  // marking phrases and instruments as used on the way. Patterns missing from the order are
  // checked as well.
  void CheckPatterns() {
    for (const PatternSource& pattern : Song.Patterns) {
      for (int channel = 0; channel < 4; ++channel) {
        const std::vector<ChannelItem>& items = pattern.Channels[channel];
        const int line = pattern.ChannelLines[channel];
        int rows = 0;
        for (const ChannelItem& item : items) {
          if (!item.Instrument.empty()) FindInstrument(item.Instrument, line);
          if (item.What == ChannelItem::Kind::Echo) {
            if (item.EchoChannel == channel) Fault(line, "a channel cannot echo itself");
            else if (!pattern.Channels[item.EchoChannel].empty() &&
                     pattern.Channels[item.EchoChannel][0].What == ChannelItem::Kind::Echo)
              Fault(line, "an echo follows a channel that plays phrases, not another echo");
            // An echo fills the whole channel, whatever the pattern's length.
            rows = pattern.Rows;
          } else if (item.What == ChannelItem::Kind::Silence) {
            rows += item.Rows;
          } else {
            auto found = Phrases.find(item.Name);
            if (found == Phrases.end()) {
              Fault(line, "no phrase named " + item.Name);
              // The length is unknown without the phrase, so the sum is pushed below zero to hold
              // back a second, misleading fault about the row count: a 48-row phrase after it
              // gives -952.
              rows = -1000;
              continue;
            }
            PhraseUsed[found->second] = true;
            rows += item.Repeat * Song.Phrases[found->second].Rows();
          }
        }
        // A channel without items is allowed and stays empty.
        if (!items.empty() && rows >= 0 && rows != pattern.Rows)
          Fault(line, "channel " + std::to_string(channel + 1) + " of pattern " + pattern.Name + " has " +
                          std::to_string(rows) + " rows, the pattern " + std::to_string(pattern.Rows));
      }
    }
  }

  // Makes one Position per entry of the order, its rows still empty until PlayPosition sizes them.
  // An unknown pattern is reported and skipped.
  std::vector<Position> LayOutOrder() {
    std::vector<Position> positions;
    for (const OrderEntry& entry : Song.Order) {
      auto found = Patterns.find(entry.Pattern);
      if (found == Patterns.end()) {
        Fault(entry.Line, "no pattern named " + entry.Pattern);
        continue;
      }
      PatternUsed[found->second] = true;
      positions.push_back({found->second, entry.Line, {}});
    }
    // Positions cannot outnumber the order's entries, so Order[128], the 129th entry, exists
    // whenever this holds.
    if (positions.size() > static_cast<size_t>(MostPositions))
      Fault(Song.Order[MostPositions].Line, "a module plays 128 positions at most; this is position 129");
    return positions;
  }

  void CheckUnused() {
    for (size_t i = 0; i < Song.Instruments.size(); ++i)
      if (!InstrumentUsed[i]) Fault(Song.Instruments[i].Line, "the instrument " + Song.Instruments[i].Name + " is never played");
    for (size_t i = 0; i < Song.Phrases.size(); ++i)
      if (!PhraseUsed[i]) Fault(Song.Phrases[i].Line, "the phrase " + Song.Phrases[i].Name + " is never played");
    for (size_t i = 0; i < Song.Patterns.size(); ++i)
      if (!PatternUsed[i]) Fault(Song.Patterns[i].Line, "the pattern " + Song.Patterns[i].Name + " is not in the order");
  }

  // --- playing the phrases out ---

  void PlayPosition(Position& position) {
    const PatternSource& pattern = Song.Patterns[position.Pattern];
    // Starts from blank cells. Silence leaves them so, and an echo channel stays blank until
    // PlayEchoes, which needs the phrases of the other positions in place first.
    position.Rows.assign(pattern.Rows, {});
    for (int channel = 0; channel < 4; ++channel) {
      int row = 0;
      for (const ChannelItem& item : pattern.Channels[channel]) {
        if (item.What == ChannelItem::Kind::Silence) {
          row += item.Rows;
        } else if (item.What == ChannelItem::Kind::Phrase) {
          const PhraseSource& phrase = Song.Phrases[Phrases.at(item.Name)];
          for (int repeat = 0; repeat < item.Repeat; ++repeat) {
            for (const NoteEvent& event : phrase.Events) {
              PlayEvent(event, phrase, item, pattern, position.Rows, row, channel);
              row += event.Rows;
            }
          }
        }
      }
    }
  }

  // Writes one event into its channel: note, instrument and single effects on the first row, then
  // the lasting effect over the event's rows. A cell has one effect column, so each Set replaces
  // what was there and the order of the calls decides which effect stays.
  void PlayEvent(const NoteEvent& event, const PhraseSource& phrase, const ChannelItem& item,
                 const PatternSource& pattern, PlayedRows& rows, int row, int channel) {
    if (row >= static_cast<int>(rows.size())) return;
    PlayedCell& first = rows[row][channel];
    ModuleCell& cell = first.Cell;
    using Kind = NoteEvent::Kind;
    if (event.What == Kind::Note || event.What == Kind::Hit) {
      std::string name = event.Instrument;
      // A note's own instrument comes first, then the one the pattern gives for this item, then
      // the phrase's. A hit takes its own alone.
      if (event.What == Kind::Note && name.empty()) name = item.Instrument.empty() ? phrase.Instrument : item.Instrument;
      if (name.empty()) {
        Fault(event.Line, "the note " + NoteNameOf(event.Pitch) + " has no instrument: give the phrase one, or write " +
                              NoteNameOf(event.Pitch) + "@INSTRUMENT");
        return;
      }
      int instrument = Instruments.at(name);
      const InstrumentSource& source = Song.Instruments[instrument];
      first.Instrument = instrument;
      if (event.What == Kind::Hit) {
        // A hit sounds at the rate its sample was made at. It ignores the transposition, and its
        // Pitch stays -1 so that an echo does not transpose it either.
        cell.Note = NoteOfSampleRate;
      } else {
        int pitch = event.Pitch + item.Transpose;
        cell.Note = NoteOfPitch(pitch, instrument);
        if (cell.Note < 0) {
          std::string played = item.Transpose ? " (played " + std::string(item.Transpose > 0 ? "+" : "-") +
                                                    std::to_string(std::abs(item.Transpose)) + " in pattern " +
                                                    pattern.Name + ")"
                                              : "";
          Fault(event.Line, NoteNameOf(pitch) + played + " is out of " + source.Name + "'s range, " +
                                NoteNameOf(source.Tone - 24) + " to " + NoteNameOf(source.Tone + 11));
          cell.Note = -1;
          return;
        }
        first.Pitch = pitch;
      }
      // A slide glides the note that sounds, at the volume it has: no new instrument.
      cell.Instrument = event.Slide ? 0 : static_cast<uint8_t>(instrument + 1);
    } else if (event.What == Kind::Rest) {
      // A rest silences the channel by setting its volume to 0; the cell has no note.
      cell.Effect = SetVolumeEffect;
      cell.Parameter = 0;
    }
    // The last of these four to be given wins: volume 32 with a delay of 3 ticks ends as effect
    // 0xE, parameter 0xD3.
    if (event.Volume) Set(cell, SetVolumeEffect, *event.Volume);
    if (event.Cut) Set(cell, ExtendedEffect, 0xC0 | *event.Cut);
    if (event.Delay) Set(cell, ExtendedEffect, 0xD0 | *event.Delay);
    if (event.Slide) Set(cell, TonePortamentoEffect, *event.Slide);
    for (int r = row; r < row + event.Rows && r < static_cast<int>(rows.size()); ++r) {
      ModuleCell& at = rows[r][channel].Cell;
      // Tone portamento with parameter 0 goes on at the speed set before, so the glide lasts as
      // long as the event. A lasting effect set below takes its place.
      if (r > row && event.Slide) Set(at, TonePortamentoEffect, 0);
      // An effect already on the first row is kept, and the lasting one then begins a row later.
      if (event.Lasting == LastingEffect::None || (r == row && at.HasEffect())) continue;
      // Two nibbles in one parameter: 4 and 6 make 0x46.
      const int x = event.LastingX, y = event.LastingY, both = (x << 4) | y;
      switch (event.Lasting) {
        case LastingEffect::Vibrato: Set(at, VibratoEffect, both); break;
        case LastingEffect::Arpeggio: Set(at, ArpeggioEffect, both); break;
        // Both directions share one effect; which nibble is filled tells up from down.
        case LastingEffect::Fade:
        case LastingEffect::Swell: Set(at, VolumeSlideEffect, both); break;
        case LastingEffect::SlideUp: Set(at, SlideUpEffect, both); break;
        case LastingEffect::SlideDown: Set(at, SlideDownEffect, both); break;
        case LastingEffect::None: break;
      }
    }
  }

  static void Set(ModuleCell& cell, uint8_t effect, int parameter) {
    cell.Effect = effect;
    cell.Parameter = static_cast<uint8_t>(parameter);
  }

  // The module's note for a pitch on an instrument: its tone is C-3; -1 outside C-1 .. B-3.
  int NoteOfPitch(int pitch, int instrument) const {
    // With a tone of 60, pitch 64 gives 64 - 60 + 24 = 28, E-3. The pitches 36 to 71 fit, which is
    // the range of tone - 24 to tone + 11 that the fault messages name.
    int note = pitch - Song.Instruments[instrument].Tone + NoteOfSampleRate;
    return note >= 0 && note < NoteCount ? note : -1;
  }

  // --- echoes ---

  void PlayEchoes(std::vector<Position>& positions) {
    // Where each position starts in the song's rows, and which position holds a row.
    std::vector<int> starts;
    std::vector<int> positionOfRow;
    // Positions of 64 and 32 rows start at 0 and 64 and make 96 rows in total; song row 70 is then
    // row 6 of the second position.
    for (size_t p = 0; p < positions.size(); ++p) {
      starts.push_back(static_cast<int>(positionOfRow.size()));
      positionOfRow.insert(positionOfRow.end(), positions[p].Rows.size(), static_cast<int>(p));
    }
    const int total = static_cast<int>(positionOfRow.size());
    // The first item decides, as in CheckPatterns.
    auto isEcho = [&](const Position& position, int channel) {
      const auto& items = Song.Patterns[position.Pattern].Channels[channel];
      return !items.empty() && items[0].What == ChannelItem::Kind::Echo;
    };
    // The instrument that sounds on each channel at each row, for the echo of a slide, which
    // names none: the song repeats, so the rows before the first follow the last.
    std::vector<std::array<int, 4>> sounding(total);
    std::array<int, 4> last{-1, -1, -1, -1};
    // The first pass finds out what still sounds at the song's end; the second starts from that
    // and overwrites the table, so rows before a channel's first note get the right instrument.
    for (int pass = 0; pass < 2; ++pass) {
      for (int g = 0; g < total; ++g) {
        const Position& position = positions[positionOfRow[g]];
        for (int channel = 0; channel < 4; ++channel) {
          const PlayedCell& played = position.Rows[g - starts[positionOfRow[g]]][channel];
          // Echo channels are passed over, so the table holds what phrases last played there. A
          // slide counts, as its Instrument is set although its cell names none.
          if (!isEcho(position, channel) && played.Instrument >= 0) last[channel] = played.Instrument;
          sounding[g][channel] = last[channel];
        }
      }
    }
    // Echoes are written in place, yet no echo reads a cell written here, since echo channels are
    // refused as a source. The order of positions and channels therefore does not matter.
    for (size_t p = 0; p < positions.size(); ++p) {
      const PatternSource& pattern = Song.Patterns[positions[p].Pattern];
      for (int channel = 0; channel < 4; ++channel) {
        if (!isEcho(positions[p], channel)) continue;
        const ChannelItem& echo = pattern.Channels[channel][0];
        const int echoInstrument = echo.Instrument.empty() ? -1 : Instruments.at(echo.Instrument);
        for (size_t r = 0; r < positions[p].Rows.size(); ++r) {
          // The % of a negative number is negative in C++, hence the added total: in a song of 128
          // rows, row 2 with an echo of 6 rows gives -4, then 124, a row near the song's end.
          int g = ((starts[p] + static_cast<int>(r) - echo.EchoRows) % total + total) % total;
          const Position& from = positions[positionOfRow[g]];
          // The source channel plays phrases in this pattern but may be an echo in the earlier
          // one; the cell then stays empty.
          if (isEcho(from, echo.EchoChannel)) continue;
          const PlayedCell& source = from.Rows[g - starts[positionOfRow[g]]][echo.EchoChannel];
          // The copy brings effects and rests along, so the echo falls silent as its source did.
          PlayedCell copy = source;
          ModuleCell& cell = copy.Cell;
          if (cell.Note >= 0) {
            // The echo's own instrument if it names one, otherwise the one sounding at the source
            // row.
            int instrument = echoInstrument >= 0 ? echoInstrument : sounding[g][echo.EchoChannel];
            if (source.Pitch >= 0 && instrument >= 0) {
              int pitch = source.Pitch + echo.Transpose;
              // The note is worked out anew, since instruments may differ in tone: pitch 67 is
              // note 31 on a tone of 60 and note 19 on a tone of 72.
              cell.Note = NoteOfPitch(pitch, instrument);
              if (cell.Note < 0) {
                const InstrumentSource& played = Song.Instruments[instrument];
                Fault(pattern.ChannelLines[channel], "the echo plays " + NoteNameOf(pitch) + ", out of " + played.Name +
                                                         "'s range, " + NoteNameOf(played.Tone - 24) + " to " +
                                                         NoteNameOf(played.Tone + 11));
                continue;
              }
            }
            // A slide's 0 is kept, so the echo glides too and does not start a new note.
            if (cell.Instrument != 0 && instrument >= 0) cell.Instrument = static_cast<uint8_t>(instrument + 1);
          }
          // A volume of the source is the echo's, scaled. A new note starts at its instrument's
          // volume, so the echo gives it its own on its first row, in place of a lasting effect
          // there (which goes on from the next row); a cut or a delay keeps the row.
          if (echo.EchoPercent < 100 && cell.Effect == SetVolumeEffect && cell.Parameter > 0)
            cell.Parameter = static_cast<uint8_t>(Scaled(cell.Parameter, echo.EchoPercent));
          else if (echo.EchoPercent < 100 && cell.Note >= 0 && cell.Instrument != 0 && cell.Effect != ExtendedEffect)
            Set(cell, SetVolumeEffect, Scaled(Song.Instruments[cell.Instrument - 1].Volume, echo.EchoPercent));
          positions[p].Rows[r][channel] = copy;
        }
      }
    }
  }

  // Rounds to the nearest and never goes below 1, so a faint echo is not turned into silence: 64
  // at 40 percent is 26, 1 at 30 percent is 1. The caller leaves a rest's volume of 0 out.
  static int Scaled(int volume, int percent) { return std::max(1, static_cast<int>(std::lround(volume * percent / 100.0))); }

  // --- the song's own effects ---

  // A channel of the row without an effect, from the last; -1 when every one has one.
  static int FreeChannel(const std::array<PlayedCell, 4>& row) {
    for (int channel = 3; channel >= 0; --channel)
      if (!row[channel].Cell.HasEffect()) return channel;
    return -1;
  }

  void PlaceSongEffects(std::vector<Position>& positions) {
    if (positions.empty()) return;
    // The speed and the tempo on the song's first row, so that they hold again each time the
    // song starts over.
    auto& first = positions[0].Rows[0];
    const PatternSource& opening = Song.Patterns[positions[0].Pattern];
    // Both values use the same effect, told apart by size, so they need two cells. The first Set
    // makes its channel count as taken: on a row without effects the tempo goes to channel 4 and
    // the speed to channel 3.
    for (int value : {Song.Tempo, Song.Speed}) {
      int channel = FreeChannel(first);
      if (channel < 0) {
        Fault(opening.Line, "the first row of pattern " + opening.Name +
                                " needs two channels without an effect, for the speed and the tempo");
        break;
      }
      Set(first[channel].Cell, SpeedEffect, value);
    }
    for (Position& position : positions) {
      const PatternSource& pattern = Song.Patterns[position.Pattern];
      // A full 64-row pattern runs on to the next position by itself. A shorter one, say of 48
      // rows, needs a break on its last row.
      if (pattern.Rows == PatternRows) continue;
      int channel = FreeChannel(position.Rows.back());
      if (channel < 0) {
        Fault(pattern.Line, "the last row of pattern " + pattern.Name + " needs a channel without an effect, for its break");
        continue;
      }
      // Parameter 0 enters the next position at its first row.
      Set(position.Rows.back()[channel].Cell, PatternBreakEffect, 0);
    }
  }

  // Instrument i of the song must land in slot i, because the cells already refer to it as i + 1.
  // Leftover slots carry the song's texts as names.
  void MakeInstruments(ModuleContent& module) {
    const size_t count = std::min<size_t>(Song.Instruments.size(), 31);
    for (size_t i = 0; i < count; ++i) {
      const InstrumentSource& source = Song.Instruments[i];
      std::vector<std::string> faults = InstrumentFaults(source);
      for (const std::string& fault : faults) Fault(source.Line, "instrument " + source.Name + ": " + fault);
      // SynthesizeInstrument requires an instrument without faults.
      if (!faults.empty()) continue;
      ModuleInstrument& instrument = module.Instruments[i];
      instrument.Name = source.Label;
      instrument.Volume = source.Volume;
      instrument.Sample = SynthesizeInstrument(source);
      if (instrument.Sample.Data.size() > LargestSampleBytes)
        Fault(source.Line, "instrument " + source.Name + " makes " + std::to_string(instrument.Sample.Data.size()) +
                               " sample bytes; an instrument holds " + std::to_string(LargestSampleBytes));
    }
    const size_t free = 31 - count;
    if (Song.Texts.size() > free)
      Fault(0, std::to_string(Song.Texts.size()) + " texts, but the instruments leave " + std::to_string(free) + " names free");
    // With 5 instruments, 26 names are free and the first text goes to the sixth slot.
    for (size_t i = 0; i < Song.Texts.size() && count + i < 31; ++i) module.Instruments[count + i].Name = Song.Texts[i];
  }

  // Stores each distinct grid of cells once and builds the order from their numbers. It compares
  // finished cells, not pattern names: echoes or the opening's speed and tempo can make one source
  // pattern come out as two, and differently named patterns can turn out the same.
  void ShareAlikePatterns(const std::vector<Position>& positions, ModuleContent& module) {
    std::map<std::vector<uint8_t>, int> known;
    for (const Position& position : positions) {
      // Rows beyond a short pattern's end stay blank.
      ModulePattern pattern{};
      for (size_t r = 0; r < position.Rows.size(); ++r)
        for (int channel = 0; channel < 4; ++channel) pattern[r][channel] = position.Rows[r][channel].Cell;
      std::vector<uint8_t> key;
      // Adding 1 turns the -1 of an empty note into 0, so that it fits a byte.
      for (const auto& row : pattern)
        for (const ModuleCell& cell : row)
          key.insert(key.end(), {static_cast<uint8_t>(cell.Note + 1), cell.Instrument, cell.Effect, cell.Parameter});
      // An equal key keeps its old entry and number; a new one gets the next free number. Three
      // positions of which the first and third are alike give the order 0, 1, 0.
      auto [at, added] = known.emplace(key, static_cast<int>(module.Patterns.size()));
      if (added) {
        if (module.Patterns.size() == static_cast<size_t>(MostPatterns)) {
          Fault(position.Line, "the order needs more than 64 different patterns");
          // The order is left incomplete here, and the fault tells the caller not to use the
          // module.
          return;
        }
        module.Patterns.push_back(pattern);
      }
      module.Order.push_back(at->second);
    }
  }

  const SongSource& Song;
  std::vector<SongError>& Errors;
  // Line and message of each fault already reported, for Fault to skip repeats.
  std::set<std::string> Said;
  std::map<std::string, int> Instruments, Phrases, Patterns;
  std::vector<bool> InstrumentUsed, PhraseUsed, PatternUsed;
};

}  // namespace

// The module may be empty or partly filled when errors is not empty on return, so check that
// first.
ModuleContent ArrangeSong(const SongSource& song, std::vector<SongError>& errors) {
  return SongArranger(song, errors).Arrange();
}

// Expects errors to be empty on entry: an old entry makes it return false. After a failed format
// check, bytes already holds the rejected module.
bool BuildSongModule(const std::string& path, std::string_view text, std::vector<uint8_t>& bytes,
                     std::vector<SongError>& errors) {
  SongSource song = ReadSongSource(path, text, errors);
  if (!errors.empty()) return false;
  ModuleContent module = ArrangeSong(song, errors);
  if (!errors.empty()) return false;
  bytes = WriteModuleBytes(module);
  ModuleLayout layout;
  if (!CheckModuleFormat(bytes, layout)) {
    errors.push_back({path, 0, "the module made of it fails the music kit's format check"});
    return false;
  }
  return true;
}

// A tick lasts 2.5 / tempo seconds and a row lasts Speed ticks: 128 rows at speed 6 and tempo 125
// take 128 * 6 * 2.5 / 125 = 15.36 s. Unknown patterns count as no rows, and Tempo must not be 0.
double SongSeconds(const SongSource& song) {
  std::map<std::string, int> rowsOf;
  for (const PatternSource& pattern : song.Patterns) rowsOf[pattern.Name] = pattern.Rows;
  long rows = 0;
  for (const OrderEntry& entry : song.Order) rows += rowsOf.count(entry.Pattern) ? rowsOf[entry.Pattern] : 0;
  return rows * song.Speed * 2.5 / song.Tempo;
}
